#pragma once
// The closing tests' shop: counter 1, cashier key 7 (number 3, "김계산", log-on IDs "kim" and
// "kim2") and key 8 (number 4, "이판매"), the POS database on the engine under test (offline
// by default: the main connection shares it), a main database of its own after goOnline(), the
// work date 2026-12-12 18:30:00, the KICC network (BC = company 26) and the receipt printer on
// LPT1, a capture file read back through the decoder.

#include "EscPosDecode.h"
#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "foundation/untValues.h"
#include "journal/untDbCreate.h"
#include "journal/untDbPanme.h"
#include "platform/Clock.h"
#include "platform/db/FaultPoint.h"
#include "printing/untPrinter.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace closingtest {

inline const QStringList kPosTables{
    QStringLiteral("PsnCode"),     QStringLiteral("CstCode"),   QStringLiteral("TrsCode"),
    QStringLiteral("LogOn"),       QStringLiteral("PanChitCs"), QStringLiteral("PanGodsCs"),
    QStringLiteral("WatChitCs"),   QStringLiteral("WatGodsCs"), QStringLiteral("TemDataCs"),
    QStringLiteral("TemDepsCs"),   QStringLiteral("TemData"),   QStringLiteral("PosLogs"),
    QStringLiteral("KibRegistry"), QStringLiteral("PanChit"),   QStringLiteral("PanGods"),
    QStringLiteral("PanList"),     QStringLiteral("PanCard"),   QStringLiteral("PanMoney"),
    QStringLiteral("DlvChit"),     QStringLiteral("PanBack"),   QStringLiteral("WatCloseCs"),
    QStringLiteral("PanAttempt"),  QStringLiteral("DepAddCs"),  QStringLiteral("AtqRowCs")};
inline const QStringList kMainTables{
    QStringLiteral("PsnCode"), QStringLiteral("TemData"),     QStringLiteral("TemChit"),   QStringLiteral("TemGods"),
    QStringLiteral("PosLogs"), QStringLiteral("KibRegistry"), QStringLiteral("PanAttempt")};

using Row = std::map<QString, QVariant>;

// Where the closing's store is interrupted: the commit on the main database, or the commit on
// the POS database that follows a main commit which went through.
enum class CommitOf { Main, PosAfterMain };

// Arms the fault point of `phase` (the closing's "closing-commit" unless named) at that commit of
// its next run, with `action`. The commit is found as it comes: the database layer's observer sees
// it just before the fault point counts it.
inline void armAtCommit(CommitOf which, db::fault::Action action,
                        const QString& phase = QStringLiteral("closing-commit"))
{
    auto mainCommitted = std::make_shared<bool>(false);
    auto armed = std::make_shared<bool>(false);
    db::setFaultHook([=](const db::Connection& c, db::FaultStep step, const QString&) {
        const bool main = c.isAliasOf(goMainConn) && !c.isAliasOf(goPosConn);
        if (step == db::FaultStep::Committed && main)
            *mainCommitted = true;
        if (step != db::FaultStep::Commit || *armed)
            return;
        if (which == CommitOf::Main ? main : (!main && *mainCommitted)) {
            *armed = true;
            db::fault::arm(phase, db::fault::stepsOf(phase) + 1, action);
        }
    });
}

class ClosingDb : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        posDb_ = std::make_unique<testsupport::TempDatabase>(GetParam());
        goPosConn = posDb_->connect();
        for (const QString& t : kPosTables)
            CreateTable(goPosConn, *FindTableDef(t));
        goMainConn.aliasOf(goPosConn);
        giDbOnLine = 2;
        ResetJournal();
        staff(goPosConn);
        add(QStringLiteral("LogOn"),
            {{QStringLiteral("LogID"), QStringLiteral("kim2")}, {QStringLiteral("LogPsnKey"), 7}});
        add(QStringLiteral("LogOn"),
            {{QStringLiteral("LogID"), QStringLiteral("kim")}, {QStringLiteral("LogPsnKey"), 7}});
        add(QStringLiteral("LogOn"),
            {{QStringLiteral("LogID"), QStringLiteral("lee")}, {QStringLiteral("LogPsnKey"), 8}});
        add(QStringLiteral("TrsCode"), {{QStringLiteral("TcdKey"), 41},
                                        {QStringLiteral("TcdNo"), 12},
                                        {QStringLiteral("TcdName"), QStringLiteral("한빛상사")}});
        giSetPosNo = 1;
        gcLogPsnKey = Currency(7);
        giPcdNo = 3;
        gsPcdName = QStringLiteral("김계산");
        giSetVan = 1;
        // The working day and the clock agree (the closing window's timer reads the clock).
        clock_ = std::make_unique<platform::FixedClockScope>(QDateTime(QDate(2026, 12, 12), QTime(18, 30)));
        gsWorkDate = QStringLiteral("20261212");
        gsWorkTime = QStringLiteral("183000");
        giWorkYear = 2026;
        giWorkMon = 12;
        giWorkDay = 12;

        PrnCodesInit();
        ASSERT_TRUE(dir_.isValid());
        capture_ = dir_.filePath(QStringLiteral("receipt.prn"));
        clearCapture();
        SaveSetting(KibPanme, QStringLiteral("Devices"), QStringLiteral("LPT1"), capture_);
        gsSetPrnPort = QStringLiteral("LPT1");
        giSetPrint = 4;
    }
    void TearDown() override
    {
        db::setFaultHook({});
        db::fault::disarm();
        goMainConn.close();
        goPosConn.close();
        giDbOnLine = 0;
        giSetPrint = 0;
        giSetVan = 0;
        gsSetPrnPort.clear();
        gcLogPsnKey = Currency();
        ResetJournal();
    }

    // The main database on a server of its own.
    void goOnline()
    {
        mainDb_ = std::make_unique<testsupport::TempDatabase>(GetParam());
        goMainConn = mainDb_->connect();
        for (const QString& t : kMainTables)
            CreateTable(goMainConn, *FindTableDef(t));
        staff(goMainConn);
        giDbOnLine = 1;
    }

    // The main database out of reach: the main connection is the POS database again.
    void goOffline()
    {
        goMainConn.aliasOf(goPosConn);
        giDbOnLine = 2;
    }
    // The main database of goOnline() answers again.
    void goBackOnline()
    {
        goMainConn = mainDb_->connect();
        giDbOnLine = 1;
    }

    // Closings stored in a table (an unfinished closing's zero-key row not counted).
    static int closings(db::Connection& c, const QString& table)
    {
        return count(c, table, QStringLiteral("TemChtNo > 0"));
    }

    static void staff(db::Connection& c)
    {
        testsupport::addRow(c, QStringLiteral("PsnCode"),
                            {{QStringLiteral("PcdKey"), 7},
                             {QStringLiteral("PcdNo"), 3},
                             {QStringLiteral("PcdName"), QStringLiteral("김계산")}});
        testsupport::addRow(c, QStringLiteral("PsnCode"),
                            {{QStringLiteral("PcdKey"), 8},
                             {QStringLiteral("PcdNo"), 4},
                             {QStringLiteral("PcdName"), QStringLiteral("이판매")}});
    }

    void add(const QString& table, const Row& row) { testsupport::addRow(goPosConn, table, row); }

    // A sale slip of the cashier on day `day` of December 2026; `more` adds or overrides columns.
    void addSlip(int psnKey, int day, int chtNo, int hab, Row more = {})
    {
        Row r{{QStringLiteral("PctYear"), 2026},     {QStringLiteral("PctMon"), 12},
              {QStringLiteral("PctDay"), day},       {QStringLiteral("PctDate"), YmdToStr8(2026, 12, day)},
              {QStringLiteral("PctChtNo"), chtNo},   {QStringLiteral("PctPosNo"), 1},
              {QStringLiteral("PctPsnKey"), psnKey}, {QStringLiteral("PctHab"), hab},
              {QStringLiteral("PctSss3"), 0}};
        for (const auto& [k, v] : more)
            r[k] = v;
        add(QStringLiteral("PanChitCs"), r);
    }
    void addLine(int day, int chtNo, int seq, int gdsNo, const QString& name, const QString& kyg, int su, int hab)
    {
        add(QStringLiteral("PanGodsCs"), {{QStringLiteral("PcgYear"), 2026},
                                          {QStringLiteral("PcgMon"), 12},
                                          {QStringLiteral("PcgDay"), day},
                                          {QStringLiteral("PcgDate"), YmdToStr8(2026, 12, day)},
                                          {QStringLiteral("PcgChtNo"), chtNo},
                                          {QStringLiteral("PcgSeqNo"), seq},
                                          {QStringLiteral("PcgGdsKey"), 1000 + gdsNo},
                                          {QStringLiteral("PcgGdsNo"), gdsNo},
                                          {QStringLiteral("PcgGdsName"), name},
                                          {QStringLiteral("PcgGdsKyg"), kyg},
                                          {QStringLiteral("PcgSu"), su},
                                          {QStringLiteral("PcgHab"), hab}});
    }
    // A held slip of the cashier with two lines (goods keys 501 and 502).
    void addHeld(int psnKey, int chtNo, int state)
    {
        const QString date = QStringLiteral("20261212");
        add(QStringLiteral("WatChitCs"), {{QStringLiteral("WctYear"), 2026},
                                          {QStringLiteral("WctMon"), 12},
                                          {QStringLiteral("WctDay"), 12},
                                          {QStringLiteral("WctDate"), date},
                                          {QStringLiteral("WctChtNo"), chtNo},
                                          {QStringLiteral("WctPsnKey"), psnKey},
                                          {QStringLiteral("WctSss9"), state}});
        for (int seq = 1; seq <= 2; ++seq)
            add(QStringLiteral("WatGodsCs"), {{QStringLiteral("WcgYear"), 2026},
                                              {QStringLiteral("WcgMon"), 12},
                                              {QStringLiteral("WcgDay"), 12},
                                              {QStringLiteral("WcgDate"), date},
                                              {QStringLiteral("WcgChtNo"), chtNo},
                                              {QStringLiteral("WcgSeqNo"), seq},
                                              {QStringLiteral("WcgGdsKey"), 500 + seq},
                                              {QStringLiteral("WcgSu"), seq},
                                              {QStringLiteral("WcgDanga"), 1500},
                                              {QStringLiteral("WcgHab"), 1500 * seq}});
    }

    static int count(db::Connection& c, const QString& table, const QString& where = {})
    {
        return db::fieldInt(c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table +
                                     (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where)));
    }
    // The journal's rows of an event code on the main database: their details in order.
    static QStringList journal(int code)
    {
        QStringList out;
        const db::Recordset rs = goMainConn.query(
            QStringLiteral("SELECT PlgText1 FROM PosLogs WHERE PlgSel = ? ORDER BY PlgChtNo, PlgSeq"), {code});
        for (const QVariantList& r : rs.rows())
            out << db::fieldText(r[0]);
        return out;
    }

    void clearCapture()
    {
        QFile f(capture_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    // What the printer printed, as decoded text.
    QString printedText() const
    {
        QFile f(capture_);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const escpos::Result r = escpos::decode(f.readAll());
        EXPECT_TRUE(r.ok()) << r.error.toStdString();
        return escpos::render(r);
    }

    std::unique_ptr<testsupport::TempDatabase> posDb_;
    std::unique_ptr<platform::FixedClockScope> clock_;
    std::unique_ptr<testsupport::TempDatabase> mainDb_;
    QTemporaryDir dir_;
    QString capture_;
};

}  // namespace closingtest
