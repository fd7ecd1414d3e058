#include "records/untChtType_Closing.h"

#include "foundation/untDbConnect.h"
#include "journal/untDbCreate.h"
#include "records/untChtType.h"
#include "support/TestSupport.h"

#include <QThread>

#include <future>
#include <thread>

namespace {

class ClosingRows : public MainDbTest {
protected:
    void SetUp() override
    {
        if (!openMain({QStringLiteral("TemData")}))
            return;
        giDbOnLine = 1;
        giKibMultiTable = 0;
        TemDataRdBuf = {};
        TemDataWrBuf = {};
    }
    void TearDown() override
    {
        goMainConn.close();
        giDbOnLine = 0;
        giKibMultiTable = 0;
    }

    // A closing of that date and counter with every column set (numbers differ per column).
    static TTemDataCs closing(int year, int mon, int day, int posNo)
    {
        TTemDataCs r;
        int k = 0;
        for (const auto& f : TTemDataCs::fields()) {
            ++k;
            std::visit(
                [&](auto m) {
                    using T = std::remove_cvref_t<decltype(r.*m)>;
                    if constexpr (std::is_same_v<T, int> || std::is_same_v<T, qint64>)
                        r.*m = k;
                    else if constexpr (std::is_same_v<T, Currency>)
                        r.*m = Currency::fromRaw(-123456789LL * k - 5);  // four decimals, negative
                    else
                        r.*m = f.column.type == db::ColumnType::Text ? QStringLiteral("카드 %1\n합계 '%1'").arg(k)
                                                                     : QStringLiteral("t%1").arg(k);
                },
                f.member);
        }
        r.GiTemYear = year;
        r.GiTemMon = mon;
        r.GiTemDay = day;
        r.GsTemDate = QStringLiteral("%1%2%3")
                          .arg(year, 4, 10, QChar(u'0'))
                          .arg(mon, 2, 10, QChar(u'0'))
                          .arg(day, 2, 10, QChar(u'0'));
        r.GiTemPosNo = posNo;
        r.GcTemPsnKey = Currency::fromWhole(9999999999LL);
        r.GoTemChtNo = 77;  // the number of the local journal: never carried over
        return r;
    }

    // The closing writer's order: clear, copy, number 0, insert.
    static int write(const TTemDataCs& r)
    {
        ClearTemDataWr();
        TemDataWrBuf = r;
        TemDataWrBuf.GoTemChtNo = 0;
        InsertTemData();
        return TemDataWrBuf.GoTemChtNo;
    }

    // The data exchange's query: key columns under their x names.
    static QString exchangeSelect()
    {
        QStringList cols;
        for (const QString& c : db::columnNamesOf<TTemDataCs>()) {
            if (c == u"TemYear" || c == u"TemMon" || c == u"TemDay" || c == u"TemChtNo")
                cols << c + QStringLiteral(" AS x") + c;
            else
                cols << c;
        }
        return QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM TemData");
    }
};

TEST_P(ClosingRows, NumbersPerDateAcrossCountersAndNeverMonthly)
{
    // Monthly tables on: TemData still has no suffix (no TemData2503 exists here).
    giKibMultiTable = 1;
    EXPECT_EQ(write(closing(2025, 3, 7, 1)), 1);
    EXPECT_EQ(write(closing(2025, 3, 7, 2)), 2);  // another counter, same date
    EXPECT_EQ(write(closing(2025, 3, 8, 1)), 1);  // the next day starts again
    EXPECT_EQ(write(closing(2025, 4, 7, 2)), 1);  // same day of another month
    EXPECT_EQ(write(closing(2025, 3, 7, 1)), 3);
    EXPECT_EQ(goMainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM TemData WHERE TemDate = '20250307'")).toInt(), 3);
    EXPECT_EQ(gsChtSql.left(20), QStringLiteral("INSERT INTO TemData "));
}

TEST_P(ClosingRows, EveryColumnRoundTripsThroughTheExchangeQuery)
{
    TTemDataCs sent = closing(2024, 12, 31, 3);
    write(sent);
    sent.GoTemChtNo = 1;  // the number is the main database's own
    db::Recordset rs = goMainConn.query(exchangeSelect());
    ASSERT_EQ(rs.RecordCount(), 1);
    TemDataRdBuf.GoTemPsnNo = 12;
    TemDataRdBuf.GsTemPsnName = QStringLiteral("김계산");
    FillTemData(rs);
    EXPECT_EQ(rs.position(), 0);  // the fill does not move
    const auto fields = TTemDataCs::fields();
    ASSERT_EQ(fields.size(), 130u);
    for (const auto& f : fields) {
        std::visit([&](auto m) { EXPECT_EQ(TemDataRdBuf.*m, sent.*m) << f.column.qname().toStdString(); }, f.member);
    }
    // The display fields are no columns.
    EXPECT_EQ(TemDataRdBuf.GoTemPsnNo, 12);
    EXPECT_EQ(TemDataRdBuf.GsTemPsnName, QStringLiteral("김계산"));
}

TEST_P(ClosingRows, QueuedRowIsRenumberedAndTrimmedWhenSent)
{
    // A closing queued in the POS database (number 5 there, texts with trailing blanks, Nulls)
    // moves to the main database under the next free number of its date.
    testsupport::TempDatabase posDb(GetParam());
    goPosConn = posDb.connect();
    CreateTable(goPosConn, *FindTableDef(QStringLiteral("TemData")));
    goPosConn.execute(
        QStringLiteral("INSERT INTO TemData (TemYear, TemMon, TemDay, TemDate, TemChtNo, TemPosNo, TemBigo, TemText1) "
                       "VALUES (2025, 3, 7, '20250307', 5, 2, 'AB   ', ?)"),
        {QStringLiteral("합계  ")});
    write(closing(2025, 3, 7, 1));

    db::Recordset queued = goPosConn.query(exchangeSelect());
    ClearTemDataRd();
    FillTemData(queued);
    EXPECT_EQ(TemDataRdBuf.GoTemChtNo, 5);
    EXPECT_EQ(TemDataRdBuf.GsTemBigo, QStringLiteral("AB"));
    EXPECT_EQ(TemDataRdBuf.GsTemText1, QStringLiteral("합계"));
    EXPECT_EQ(TemDataRdBuf.GcTemHab, Currency());  // Null reads 0
    TemDataWrBuf = TemDataRdBuf;
    InsertTemData();
    EXPECT_EQ(TemDataWrBuf.GoTemChtNo, 2);
    EXPECT_EQ(goMainConn.scalar(QStringLiteral("SELECT TemBigo FROM TemData WHERE TemChtNo = 2")).toString().trimmed(),
              QStringLiteral("AB"));
    EXPECT_EQ(goMainConn.scalar(QStringLiteral("SELECT TemText1 FROM TemData WHERE TemChtNo = 2")).toString(),
              QStringLiteral("합계"));
    goPosConn.close();
}

TEST_P(ClosingRows, ClearsEmptyTheColumnsOfOneBufferOnly)
{
    TemDataRdBuf = closing(2025, 3, 7, 1);
    TemDataRdBuf.GoTemPsnNo = 7;
    TemDataRdBuf.GsTemPsnName = QStringLiteral("이름");
    TemDataWrBuf = TemDataRdBuf;
    ClearTemDataRd();
    TTemDataCs expected;
    expected.GoTemPsnNo = 7;
    expected.GsTemPsnName = QStringLiteral("이름");
    for (const auto& f : TTemDataCs::fields())
        std::visit([&](auto m) { EXPECT_EQ(TemDataRdBuf.*m, expected.*m); }, f.member);
    EXPECT_EQ(TemDataRdBuf.GoTemPsnNo, 7);
    EXPECT_EQ(TemDataRdBuf.GsTemPsnName, QStringLiteral("이름"));
    EXPECT_EQ(TemDataWrBuf.GiTemYear, 2025);  // the write buffer is not touched
    ClearTemDataWr();
    EXPECT_EQ(TemDataWrBuf.GiTemYear, 0);
    EXPECT_TRUE(TemDataWrBuf.GsTemText1.isEmpty());
    EXPECT_EQ(TemDataWrBuf.GoTemPsnNo, 7);
}

TEST_P(ClosingRows, ClosingWithoutDateIsRefusedNotDropped)
{
    for (int part = 0; part < 3; ++part) {
        TTemDataCs r = closing(2025, 3, 7, 1);
        (part == 0 ? r.GiTemYear : part == 1 ? r.GiTemMon : r.GiTemDay) = 0;
        EXPECT_THROW(write(r), db::DbError) << part;
    }
    EXPECT_EQ(goMainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM TemData")).toInt(), 0);
}

TEST_P(ClosingRows, FillFailsOnAMissingColumn)
{
    write(closing(2025, 3, 7, 1));
    // Without the x names the key columns are still found under their own names.
    db::Recordset plain = goMainConn.query(QStringLiteral("SELECT * FROM TemData"));
    FillTemData(plain);
    EXPECT_EQ(TemDataRdBuf.GoTemChtNo, 1);
    db::Recordset partial = goMainConn.query(QStringLiteral("SELECT TemYear, TemMon FROM TemData"));
    EXPECT_THROW(FillTemData(partial), db::DbError);
}

TEST_P(ClosingRows, TwoCountersClosingTheSameDateAtOnceGetTwoNumbers)
{
    // Counter B holds an uncommitted closing numbered 1 while counter A numbers its own: A
    // reads the same highest number, meets B's key once B commits, and takes the next number.
    std::promise<void> bInserted;
    std::promise<void> aStarted;
    auto aStartedFuture = aStarted.get_future();
    std::jthread counterB([&] {  // joined on the way out, also when the write fails
        db::Connection b = db_->connect();
        b.beginTrans();
        b.execute(QStringLiteral("INSERT INTO TemData (TemYear, TemMon, TemDay, TemDate, TemChtNo, TemPosNo) "
                                 "VALUES (2025, 3, 7, '20250307', 1, 2)"));
        bInserted.set_value();
        aStartedFuture.wait();
        QThread::msleep(300);
        b.commitTrans();
        b.close();
    });
    bInserted.get_future().wait();
    int number = 0;
    {
        aStarted.set_value();
        db::Transaction t(goMainConn);
        number = write(closing(2025, 3, 7, 1));
        t.commit();
    }
    counterB.join();
    EXPECT_EQ(number, 2);
    const db::Recordset rs =
        goMainConn.query(QStringLiteral("SELECT TemChtNo, TemPosNo FROM TemData ORDER BY TemChtNo"));
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.rows()[0][1].toInt(), 2);
    EXPECT_EQ(rs.rows()[1][1].toInt(), 1);
}

}  // namespace

KORVANE_INSTANTIATE_ENGINES(ClosingRows);
