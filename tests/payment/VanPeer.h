/*
 * Runs the simulated agent as a child process and gives each test the same starting VAN state. The
 * peer announces its port on its first output line and later reports each request it got as a "req
 * " line. A test hands that port to the code it drives, then reads the requests back as text or
 * JSON. The fixture's hooks collect journal details, error texts and pauses in lists for the test
 * to check.
 */
#pragma once
// The simulated card-network agents and signature pad (tests/peers/van_agent.cpp) as started
// programs, and a clean VAN state for every test.

#include "foundation/untSetup.h"
#include "payment/untVanAgents.h"
#include "payment/untVanCommons.h"
#include "platform/SystemTestSupport.h"
#include "sale/untPanme.h"
#include "support/EventWait.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Test messages may name the case by its text.
inline std::ostream& operator<<(std::ostream& out, const QString& text) { return out << text.toStdString(); }

namespace vantest {

class VanPeer {
public:
    explicit VanPeer(const QStringList& args)
    {
        process_.start(platformtest::peerPath(QStringLiteral("van_agent")), args);
        // Both waits block, so port_ is set once the constructor returns. If the start or the
        // first output fails, it stays 0.
        if (!process_.waitForStarted(testsupport::kEventWaitMs) ||
            !process_.waitForReadyRead(testsupport::kEventWaitMs))
            return;
        // "port 5001" gives 5001: the mark and its space take five characters.
        const QString line = QString::fromUtf8(process_.readLine()).trimmed();
        if (line.startsWith(QStringLiteral("port ")))
            port_ = line.mid(5).toInt();
    }
    ~VanPeer()
    {
        // End of input is the peer's cue to finish; kill() comes only after three seconds without
        // an exit.
        process_.closeWriteChannel();
        if (!process_.waitForFinished(3000))
            process_.kill();
        process_.waitForFinished(3000);
    }
    VanPeer(const VanPeer&) = delete;
    VanPeer& operator=(const VanPeer&) = delete;

    int port() const { return port_; }
    // The requests the peer reported, without the "req " mark.
    QStringList requests()
    {
        // Waits at most 100 ms for new output, so a request still on its way can be missing from
        // this call and appear in a later one.
        process_.waitForReadyRead(100);
        while (process_.canReadLine()) {
            const QString line = QString::fromUtf8(process_.readLine()).trimmed();
            if (line.startsWith(QStringLiteral("req ")))
                requests_ << line.mid(4);
        }
        // The list grows over the peer's life, so earlier requests keep their index.
        return requests_;
    }
    // Request n as a JSON object.
    QJsonObject request(int n)
    {
        const QStringList all = requests();
        // n counts from 0; a request not yet reported gives an empty object.
        return n < all.size() ? QJsonDocument::fromJson(all[n].toUtf8()).object() : QJsonObject();
    }

private:
    QProcess process_;
    int port_ = 0;
    QStringList requests_;
};

// A port where nothing listens.
inline int closedPort()
{
    VanPeer peer({QStringLiteral("kis"), QStringLiteral("approve")});
    // The port is read before peer is destroyed, and the destructor then ends the process that
    // listened there.
    return peer.port();
}

// Clean blocks, short waits and recording seams.
class VanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The VAN blocks are globals, so values left by one test would reach the next.
        ClearVanCardBlock();
        giSetVanCardExecute = giSetVanMoneyExecute = 0;
        giSetVanKaKaoZero = 0;
        giSetVanKakaoZeroBar.clear();
        giSetVanKakaoZeroSelt.clear();
        giSetVanKakaoZeroDc = Currency();
        giSetVanMoneyNo.clear();
        giSetVanMoneyHab = giSetVanMoneyBuga = Currency();
        giSetVanMoneySaupChk = giSetVanMoneyCancelChk = 0;
        giSetVanMoneyDanID.clear();
        giSetVanMoneyCmitNo.clear();
        giSetVanMoneyCmitDate.clear();
        giSetVanMoneyOrgCmitNo.clear();
        giSetVanMoneyOrgCmitDate.clear();
        giSetVanMoneyMsg1.clear();
        giSetVanMoneyMsg2.clear();
        giSetVanMoneyMsg3.clear();
        giSetVanSupyoMsg1.clear();
        giSetVanSupyoMsg2.clear();
        giSetVanSupyoMsg3.clear();
        giDspSignPlz = 0;
        SelectSignOnOff = 0;
        giSetVanDan = 0;
        giSetSign0 = 0;
        giSetSignPortNo = 3;
        gsVanSignFolder = folder_.path();
        vanConnectTimeoutMs = 1000;
        vanPadTimeoutMs = 1500;
        gVanAgentHooks = {};
        gVanAgentHooks.journal = [this](const QString&, const QString& detail) { journal_ << detail; };
        gVanAgentHooks.showError = [this](const QString& text) { errors_ << text; };
        // Pauses are recorded, not slept.
        gVanAgentHooks.pause = [this](int ms) { pauses_ << ms; };
    }
    // The hooks capture this fixture and must not outlive it.
    void TearDown() override { gVanAgentHooks = {}; }

    // The pad's agent for COM port giSetSignPortNo.
    static void setPadPort(int port)
    {
        // With giSetSignPortNo at 3 the key is SIGN3; port 0 stores an empty text.
        SaveSetting(KibPanme, QStringLiteral("Agents"), QStringLiteral("SIGN%1").arg(giSetSignPortNo),
                    port ? QString::number(port) : QString());
    }

    QTemporaryDir folder_;
    QStringList journal_;
    QStringList errors_;
    QList<int> pauses_;
};

}  // namespace vantest
