// The sale-slip picker's reprint by date and number: field checks, the journal first, then
// (online) the main database's event-log snapshot, the journal line, the sale left untouched.

#include "backoffice/PickerTestSupport.h"
#include "backoffice/untPanHelp.h"
#include "foundation/untRegistry.h"
#include "printing/untPrinter.h"
#include "sale/untMainPanRead.h"
#include "sale/untPanme.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using pickertest::addChit;
using pickertest::addLine;
using pickertest::Day;

namespace {

// The work date, which an empty date field stands for. The journal slip 42 lies on another day, so
// looking up 42 with an empty date must miss.
const Day kReprintDay{2026, 1, 5};

class PanReprintTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        dbs_ = std::make_unique<pickertest::PickerDatabases>(GetParam(), kReprintDay);
        ASSERT_TRUE(dir_.isValid());
        // The LPT1 setting below points at this file, so what is sent to the printer port lands
        // here and its size tells whether anything was printed.
        capture_ = dir_.filePath(QStringLiteral("receipt.prn"));
        QFile f(capture_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        SaveSetting(KibPanme, QStringLiteral("Devices"), QStringLiteral("LPT1"), capture_);
        gsSetPrnPort = QStringLiteral("LPT1");
        giSetPrint = 4;
        PrnCodesInit();
        // A sale of 3,000 on the 31st of December, in the journal.
        const Day d{2025, 12, 31};
        // The slip and its goods line share date and number 42, and their amounts agree, so the
        // reprint finds a complete sale.
        addChit(goPosConn, QStringLiteral("PanChitCs"), QStringLiteral("Pct"), d, 42,
                {{QStringLiteral("PctHab"), 3000}, {QStringLiteral("PctMoney"), 3000}});
        addLine(goPosConn, QStringLiteral("PanGodsCs"), QStringLiteral("Pcg"), d, 42, 1, 11,
                QStringLiteral("8801234567890"), {{QStringLiteral("PcgHab"), 3000}, {QStringLiteral("PcgSu"), 1}});
    }
    void TearDown() override
    {
        dbs_.reset();
        giSetPrint = 0;
        gsSetPrnPort.clear();
        // The online test installs a lambda that holds a reference to a local list. Left in place,
        // the hook would refer to a destroyed object.
        TextToPanChit = nullptr;
    }

    // A new QFileInfo on each call avoids a cached size, so values taken before and after a
    // reprint can be compared.
    qint64 printed() const { return QFileInfo(capture_).size(); }
    // Each entry is joined as kind, PlgText2, PlgText1, so the title comes before the slip number
    // although the query reads the texts the other way round.
    static QStringList logTitles()
    {
        QStringList out;
        const db::Recordset rs =
            goMainConn.query(QStringLiteral("SELECT PlgSel, PlgText1, PlgText2 FROM PosLogs ORDER BY PlgSeq"));
        for (const QVariantList& row : rs.rows())
            out << row[0].toString() + u' ' + row[2].toString() + u' ' + row[1].toString();
        return out;
    }

    std::unique_ptr<pickertest::PickerDatabases> dbs_;
    QTemporaryDir dir_;
    QString capture_;
};

}  // namespace

TEST_P(PanReprintTest, FieldsAreCheckedBeforeAnythingIsRead)
{
    struct Case {
        const char* date;
        const char* number;
        PanReprint result;
    };
    // Each case has one bad field beside a good one, so the result must name the right field. The
    // dates are too short, eight digits long, in month 13 and on the 30th of February; the numbers
    // are empty, zero and seven digits long.
    const Case cases[] = {
        {"2512", "42", PanReprint::BadDate},          {"20251231", "42", PanReprint::BadDate},
        {"251331", "42", PanReprint::BadDate},        {"250230", "42", PanReprint::BadDate},
        {"251231", "", PanReprint::BadNumber},        {"251231", "0000", PanReprint::BadNumber},
        {"251231", "1234567", PanReprint::BadNumber},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PanHelpReprint(QString::fromLatin1(c.date), QString::fromLatin1(c.number)), c.result) << c.date;
    EXPECT_EQ(printed(), 0);
    EXPECT_TRUE(logTitles().isEmpty());
}

TEST_P(PanReprintTest, JournalSlipIsPrintedAndLoggedAndTheSaleStaysAsItWas)
{
    // The reprint deals with the same kind of data as the sale on the screen, so these two marks
    // show whether the shared buffers come through unchanged.
    PanChitCsBuf.GoPctChtNo = 777;  // the sale in progress
    PanGodsCsBuf[1].GsPcgGdsName = QStringLiteral("on the screen");

    // A six-digit date of a year later than the work date's ("25" > "26" is false: this century).
    EXPECT_EQ(PanHelpReprint(QStringLiteral(" 251231 "), QStringLiteral("42")), PanReprint::Printed);
    EXPECT_GT(printed(), 0);
    // The spaces around the typed date are ignored, and the log line carries the full eight-digit
    // date with the number unpadded.
    EXPECT_EQ(logTitles(), QStringList{QStringLiteral("903 영수증출력 전표번호:20251231-42")});
    EXPECT_EQ(PanChitCsBuf.GoPctChtNo, 777);
    EXPECT_EQ(PanGodsCsBuf[1].GsPcgGdsName, QStringLiteral("on the screen"));

    // An empty date is the work date, where there is no slip 42: offline nothing more.
    const qint64 before = printed();
    EXPECT_EQ(PanHelpReprint(QString(), QStringLiteral("42")), PanReprint::NotFound);
    EXPECT_EQ(printed(), before);
}

TEST_P(PanReprintTest, OnlineAMissingSlipComesFromTheMainDatabasesLog)
{
    dbs_->goOnline();
    QList<int> asked;
    // Stands in for the main database reader: it fills the shared buffers for slip 8 only and
    // otherwise returns without touching them.
    TextToPanChit = [&asked](int year, int mon, int day, int chtNo, PanChitCsFilter) {
        asked << year << mon << day << chtNo;
        if (chtNo != 8)
            return;
        PanChitCsBuf.GoPctChtNo = chtNo;
        PanChitCsBuf.GcPctHab = Currency(500);
        PanGodsCsBuf[1].GcPcgGdsKey = Currency(1);
        PanGodsCsBuf[1].GcPcgHab = Currency(500);
        PanChitCsCount = 1;
        PanGodsCsCount = 1;
    };
    EXPECT_EQ(PanHelpReprint(QString(), QStringLiteral("8")), PanReprint::PrintedMain);
    // Four values mean exactly one call, with the empty date already replaced by the work date.
    EXPECT_EQ(asked, (QList<int>{2026, 1, 5, 8}));
    EXPECT_GT(printed(), 0);
    EXPECT_EQ(logTitles(), QStringList{QStringLiteral("903 영수증출력M 전표번호:20260105-8")});
    // Slip 9 follows a successful slip 8, so data left from the previous read must not pass for a
    // hit. A miss also adds no log line.
    EXPECT_EQ(PanHelpReprint(QString(), QStringLiteral("9")), PanReprint::NotFound);
    EXPECT_EQ(logTitles().size(), 1);
}

// Runs the reprint tests above for the engines; without it none of them would be executed.
KORVANE_INSTANTIATE_ENGINES(PanReprintTest);
