// The pending row of a sale in payment and the snapshot text of a completed sale.

#include "sale/untPanSnapshot.h"

#include "counter/SaleWriteFixture.h"
#include "foundation/untDbConnect.h"
#include "journal/untDbPanme.h"
#include "sale/untEventLog.h"
#include "sale/untPanWrite.h"
#include "sale/untPanme.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

using namespace salewrite;

namespace {

// Checks two ways of keeping a sale besides its final slip rows: as text in the event log once it
// is completed, and as a pending row while it is being paid. PanChitToText turns the header and
// line buffers into text, WritePosLog stores it, and ReadPanSlip with the snapshot source fills
// the same buffers from it again. SavePendingSale and ResumePendingSale make a similar round trip
// through the POS database.
class Snapshot : public TwoDatabaseTest {
protected:
    // A slip with goods in lines 1, 2 and 5 and texts that hold separators.
    static void fillSlip()
    {
        ResetJournal();
        TPanChitCs& h = PanChitCsBuf;
        testsupport::setSlipDate(h, 2026, 12, 12);
        h.GoPctChtNo = 142530;
        h.GcPctHab = Currency(1500);
        h.GcPctRGum = Currency::fromRaw(5000);  // 0.5
        h.GcPctCstAddGum = Currency(-1200);
        h.GsPctCstName = QStringLiteral("O'Brien 『A{B}C』");
        int seq = 0;
        for (int line : {1, 2, 5}) {
            TPanGodsCs& g = PanGodsCsBuf[line];
            testsupport::setSlipDate(g, 2026, 12, 12);
            g.GoPcgChtNo = h.GoPctChtNo;
            g.GiPcgSeqNo = line;
            g.GcPcgGdsKey = Currency(100 + line);
            g.GsPcgGdsName = QStringLiteral("A{B}C");
            // The first line gets 1000 and the others 250 each, which adds up to the header's
            // 1500; ReadPanSlip refuses a slip whose lines do not match its total.
            g.GcPcgHab = Currency(++seq == 1 ? 1000 : 250);
        }
    }
    // Logs the completed-sale row with that snapshot.
    static void logSnapshot(const QString& text)
    {
        // The reader looks the row up by this date and number, so both must agree with what
        // fillSlip writes.
        WritePosLog(9, QStringLiteral("계산완결"), QString(), kToday, 142530, 0, text);
    }
};

}  // namespace

TEST_P(Snapshot, RoundTripThroughTheEventLog)
{
    fillSlip();
    const QString text = PanChitToText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("2026}12}12}20261212}142530}0}0}0}0}0}1500}")));
    // One brace opens each of the three goods lines. Braces inside the names are not counted
    // because they are written as square brackets.
    EXPECT_EQ(text.count(u'{'), 3);
    EXPECT_TRUE(text.contains(QStringLiteral("}0.5}")));
    EXPECT_TRUE(text.contains(QStringLiteral("}-1200}")));
    EXPECT_TRUE(text.contains(QStringLiteral("}{2026}12}12}20261212}142530}1}")));  // empty last header field
    logSnapshot(QStringLiteral("stale"));
    logSnapshot(text);  // the slip completed twice: the last row wins

    ASSERT_EQ(ReadPanSlip(kToday, 142530, PanSlipSnapshot, PanChitCsFilter::All), 1);
    // The replaced braces are not turned back, so the name returns with square brackets; the quote
    // and the other brackets survive.
    EXPECT_EQ(PanChitCsBuf.GsPctCstName, QStringLiteral("O'Brien 『A[B]C』"));
    EXPECT_EQ(PanChitCsBuf.GcPctRGum, Currency::fromRaw(5000));
    EXPECT_EQ(PanChitCsBuf.GcPctCstAddGum, Currency(-1200));
    EXPECT_EQ(PanGodsCsBuf[3].GiPcgSeqNo, 5);  // lines 1, 2, 5 land in 1, 2, 3
    EXPECT_EQ(PanGodsCsBuf[3].GsPcgGdsName, QStringLiteral("A[B]C"));
    EXPECT_TRUE(PanGodsCsBuf[4].GcPcgGdsKey.isZero());

    // A picker's filter: a returned slip is not offered, whatever the filter.
    PanChitCsBuf.GiPctSss6 = 7;
    logSnapshot(PanChitToText());
    EXPECT_EQ(ReadPanSlip(kToday, 142530, PanSlipSnapshot, PanChitCsFilter::NoCustomer), 0);
    // All still reads the returned slip that NoCustomer has just refused.
    EXPECT_EQ(ReadPanSlip(kToday, 142530, PanSlipSnapshot, PanChitCsFilter::All), 1);
    EXPECT_EQ(ReadPanSlip(kToday, 999, PanSlipSnapshot, PanChitCsFilter::All), 0);

    // A slip this counter did not sell, returned here: the return slip in the journal points at
    // it, so it is not offered for a second return.
    fillSlip();
    logSnapshot(PanChitToText());
    ASSERT_EQ(ReadPanSlip(kToday, 142530, PanSlipSnapshot, PanChitCsFilter::Returnable), 1);
    // The link is made by PctSss6 and PctSss7, the number and date of the returned slip; the
    // return has its own number and a later date.
    testsupport::addRow(goPosConn, QStringLiteral("PanChitCs"),
                        {{QStringLiteral("PctYear"), 2026},
                         {QStringLiteral("PctMon"), 12},
                         {QStringLiteral("PctDay"), 13},
                         {QStringLiteral("PctDate"), QStringLiteral("20261213")},
                         {QStringLiteral("PctChtNo"), 90100},
                         {QStringLiteral("PctHab"), -1500},
                         {QStringLiteral("PctSss6"), 142530},
                         {QStringLiteral("PctSss7"), 20261212}});
    EXPECT_EQ(ReadPanSlip(kToday, 142530, PanSlipSnapshot, PanChitCsFilter::Returnable), 0);
    EXPECT_EQ(ReadPanSlip(kToday, 142530, PanSlipSnapshot, PanChitCsFilter::All), 1);
}

TEST_P(Snapshot, MalformedTextsNeverWritePastTheLastLine)
{
    fillSlip();
    // Section 0 of the text is the header and section 1 the first goods line, which is repeated
    // below.
    const QString line = PanChitToText().section(u'{', 1, 1);
    QString text = PanChitToText().section(u'{', 0, 0);
    for (int i = 0; i < 260; ++i)
        text += u'{' + line;
    ClearPanChitCs();
    ClearPanGodsCs();
    ASSERT_TRUE(SnapshotToPanChit(text));
    // Of the 260 lines the first 210 fill the buffer; the rest are dropped and the text is still
    // accepted.
    EXPECT_FALSE(PanGodsCsBuf[210].GcPcgGdsKey.isZero());

    EXPECT_FALSE(SnapshotToPanChit(QStringLiteral("2026}12")));  // no line: never used
    // The fixed seed gives the same junk texts on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    const QString alphabet = QStringLiteral("{}0123456789.-a ");
    for (int i = 0; i < 300; ++i) {
        QString junk;
        const int n = static_cast<int>(rng() % 400);
        for (int k = 0; k < n; ++k)
            junk += alphabet.at(static_cast<qsizetype>(rng() % static_cast<unsigned>(alphabet.size())));
        ClearPanChitCs();
        ClearPanGodsCs();
        SnapshotToPanChit(junk);  // short records leave fields 0 or empty; nothing throws
    }
    ClearPanChitCs();
    ClearPanGodsCs();
    // Fields are taken by position: the header's second is the month, the line's third is the day,
    // and the missing date stays empty.
    ASSERT_TRUE(SnapshotToPanChit(QStringLiteral("1}2{1}2}3")));
    EXPECT_EQ(PanChitCsBuf.GiPctMon, 2);
    EXPECT_EQ(PanGodsCsBuf[1].GiPcgDay, 3);
    EXPECT_TRUE(PanGodsCsBuf[1].GsPcgDate.isEmpty());
}

TEST_P(Snapshot, PendingRowIsOneRowWithTheCardsApproved)
{
    buildSale(QStringLiteral("150000"), 2);
    giCashMode = 0;
    SavePendingSale(1, 1, 0);
    // Saving again after the second card replaces the pending row instead of adding one.
    SavePendingSale(1, 1, 1);
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("PanChitCs")), 1);
    EXPECT_EQ(PendingSaleCommit(), 11);
    // Pending lines are stored under slip number 0, apart from those of finished slips.
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("PanGodsCs"), QStringLiteral("PcgChtNo = 0")), 2);
    EXPECT_EQ(PanChitCsBuf.GoPctChtNo, 150030);  // the buffers are as before
    EXPECT_EQ(PanGodsCsBuf[2].GoPcgChtNo, 150030);

    ASSERT_EQ(ResumePendingSale(), 1);
    // The resume brings back the real number although the rows were stored under 0.
    EXPECT_EQ(PanChitCsBuf.GoPctChtNo, 150030);
    EXPECT_EQ(PanChitCsBuf.GsPctDate, kToday);
    EXPECT_EQ(PanGodsCsBuf[2].GiPcgDay, 12);
    EXPECT_EQ(giCashCard1Done, 1);
    EXPECT_EQ(giCashCard2Done, 1);
    // The stored commit mark of 11 is not left in the header; the approvals are now in the two
    // card flags.
    EXPECT_EQ(PanChitCsBuf.GiPctCommit, 0);

    // A first argument of 0 removes the pending sale, header and lines, so there is nothing left
    // to resume.
    SavePendingSale(0, 0, 0);
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("PanChitCs")), 0);
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("PanGodsCs")), 0);
    EXPECT_EQ(ResumePendingSale(), 0);
}

KORVANE_INSTANTIATE_ENGINES(Snapshot);
