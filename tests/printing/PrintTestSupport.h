#pragma once
// Helpers of the printing tests: the warnings the program logs, and printer bytes read back
// through the independent decoder.

#include "EscPosDecode.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <string>

namespace printtest {

// Collects the warnings logged while it lives.
class WarningLog {
public:
    WarningLog() : previous_(qInstallMessageHandler(&WarningLog::handler)) { sink() = this; }
    ~WarningLog()
    {
        qInstallMessageHandler(previous_);
        sink() = nullptr;
    }
    WarningLog(const WarningLog&) = delete;
    WarningLog& operator=(const WarningLog&) = delete;

    const QStringList& warnings() const { return warnings_; }
    bool contains(const QString& part) const
    {
        for (const QString& w : warnings_)
            if (w.contains(part))
                return true;
        return false;
    }
    void clear() { warnings_.clear(); }

private:
    static WarningLog*& sink()
    {
        static WarningLog* current = nullptr;
        return current;
    }
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (sink() && type == QtWarningMsg)
            sink()->warnings_ << text;
    }

    QtMessageHandler previous_;
    QStringList warnings_;
};

// The text form of printer bytes (UTF-8, readable in failure messages); a decoding error
// fails the test.
inline std::string printed(const QByteArray& bytes)
{
    const escpos::Result r = escpos::decode(bytes);
    EXPECT_TRUE(r.ok()) << r.error.toStdString() << " at byte " << r.errorOffset;
    return escpos::render(r).toStdString();
}

// Compares a printed text with its golden text tests/printing/golden/<name>.txt. With
// KORVANE_UPDATE_GOLDEN set the golden text is written instead (to be read over before it is
// committed).
inline void expectGolden(const QString& name, const std::string& text)
{
    const QString path = testsupport::sourcePath(QStringLiteral("tests/printing/golden/")) + name + QStringLiteral(".txt");
    if (qEnvironmentVariableIsSet("KORVANE_UPDATE_GOLDEN")) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        f.write(QByteArray::fromStdString(text));
        return;
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "no golden text " << path.toStdString();
    EXPECT_EQ(text, f.readAll().toStdString()) << "golden text " << path.toStdString();
}

}  // namespace printtest
