// Registering and editing goods and customers, on both engines.

#include "foundation/untDbConnect.h"
#include "journal/untDbCreate.h"
#include "records/untCdeType.h"
#include "support/TestSupport.h"

#include <chrono>
#include <future>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Takes 64 bits because keys such as 2412251030 and the higher goods numbers do not fit an int.
Currency whole(qint64 v) { return Currency::fromWhole(v); }

// Fixture for registering and editing. The edit buffers GdsCodeEdBuf and CstCodeEdBuf carry data
// both ways: a test fills them, and the insert writes the number, key and stamps it assigned back
// into them.
class Register : public MainDbTest {
protected:
    void SetUp() override
    {
        if (!openMain({u"GdsCode"_s, u"GdsAbcd"_s, u"BssCode"_s, u"BarCode"_s, u"CstCode"_s}))
            return;
        giDbOnLine = 1;
        giSetKibRbar = 0;
        // New keys are built from this date and time as yymmddhhmm without the seconds, so
        // 20241225 and 103015 give 2412251030. A fixed clock makes the expected keys predictable.
        gsWorkDate = QStringLiteral("20241225");
        gsWorkTime = QStringLiteral("103015");
    }
    void TearDown() override
    {
        goMainConn.close();
        giDbOnLine = 0;
        gsWorkDate.clear();
        gsWorkTime.clear();
    }

    // What the goods registration window fills before "확인".
    static void newGoods(const QString& barcode, const QString& name)
    {
        ClearGdsCodeEd();
        GdsCodeEdBuf.GsGcdBarcode = barcode;
        GdsCodeEdBuf.GsGcdName = name;
        GdsCodeEdBuf.GcGcdMech = Currency(1500);
        // Only a preset: InsertGdsCode works out the number again from the rows in the table, so a
        // second registration gets 10010002 although the buffer starts the same.
        GdsCodeEdBuf.GcGcdNo = whole(GdsNoFirst);
    }
    static void newCustomer(const QString& name)
    {
        ClearCstCodeEd();
        CstCodeEdBuf.GsCcdName = name;
        CstCodeEdBuf.GsCcdHp = QStringLiteral("010-1234-5678");
        // Preset in the same way; the second customer is still stored under number 2.
        CstCodeEdBuf.GcCcdNo = Currency(1);
    }
    // Writes a goods row directly, past InsertGdsCode, so that a test can choose any key and
    // number. It adds no BarCode row, and the name 기존 marks the row as one that the clean-up in
    // the race test keeps.
    static void existingGoods(qint64 key, qint64 no)
    {
        goMainConn.execute(QStringLiteral("INSERT INTO GdsCode (GcdKey, GcdNo, GcdName) VALUES (?, ?, ?)"),
                           {key, no, QStringLiteral("기존")});
    }
    static int count(const char* table)
    {
        return goMainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table)).toInt();
    }
};

// A goods number is read from the right as four digits, three digits and the rest, and neither of
// the first two groups may be all zero. 10020000 therefore moves up to 10020001, and 20000000,
// with both groups zero, moves to 20010001. Anything below the base, such as 5, moves up to
// 10010001.
TEST(GoodsNumbers, AllZeroPartsAreSkipped)
{
    struct Case {
        qint64 from;
        qint64 valid;
    };
    const Case cases[] = {
        {10010001, 10010001},         {10019999, 10019999},         {10020000, 10020001}, {10999999, 10999999},
        {11000000, 11000001},         {19999999, 19999999},         {20000000, 20010001}, {3000000000LL, 3000010001LL},
        {3001000001LL, 3001000001LL}, {9999999999LL, 9999999999LL}, {5, 10010001},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValidGdsNoFrom(whole(c.from)), whole(c.valid)) << c.from;
        EXPECT_TRUE(IsValidGdsNo(whole(c.valid))) << c.valid;
        // The two functions must agree: a number is valid exactly when ValidGdsNoFrom returns it
        // unchanged.
        EXPECT_EQ(IsValidGdsNo(whole(c.from)), c.from == c.valid) << c.from;
    }
    // Past the last number there is nothing to move up to, so the result lies above GdsNoLast and
    // a caller can recognise the end by that comparison.
    EXPECT_GT(ValidGdsNoFrom(whole(10000000000LL)), whole(GdsNoLast));
    EXPECT_FALSE(IsValidGdsNo(whole(10000000000LL)));
}

TEST_P(Register, GoodsNumbersKeysStampsAndBarcodeRow)
{
    // 10009999 has the middle group 000. Had it counted as the highest number, the new goods would
    // not start at 10010001.
    existingGoods(5, 10009999);  // below the base: ignored
    newGoods(QStringLiteral("8801234567890"), QStringLiteral("새 상품"));
    ASSERT_TRUE(InsertGdsCode());
    EXPECT_EQ(GdsCodeEdBuf.GcGcdNo, whole(10010001));
    EXPECT_EQ(GdsCodeEdBuf.GcGcdKey, whole(2412251030LL));
    EXPECT_EQ(GdsCodeEdBuf.GsGcdInDate, QStringLiteral("20241225"));
    EXPECT_EQ(GdsCodeEdBuf.GsGcdWrtDate, QStringLiteral("20241225"));
    EXPECT_EQ(GdsCodeEdBuf.GsGcdWrtTime, QStringLiteral("103015"));
    EXPECT_TRUE(gsCdeRefusal.isEmpty());
    // The insert must close its own transaction on success too, or later work on this connection
    // would run inside it.
    EXPECT_EQ(goMainConn.transDepth(), 0);

    // Read back through the look-ups: the scan finds it through BarCode.
    FindGdsKeyByBarcode(QStringLiteral("8801234567890"), 0);
    ASSERT_EQ(giFoundCount, 1);
    // Emptying the read buffer first makes sure that the values checked below come from the table.
    ClearGdsCode();
    ASSERT_TRUE(ReadGdsCode(gcFoundKey, Currency()));
    EXPECT_EQ(GdsCodeBuf.GsGcdName, QStringLiteral("새 상품"));
    EXPECT_EQ(GdsCodeBuf.GcGcdMech, Currency(1500));
    EXPECT_EQ(GdsCodeBuf.GsGcdInDate, QStringLiteral("20241225"));
    EXPECT_EQ(goMainConn.scalar(QStringLiteral("SELECT BarGubun FROM BarCode WHERE BarGdsKey = 2412251030")).toInt(),
              0);
    // Fields the window did not fill go in as 0 and empty text, not as Null.
    EXPECT_EQ(goMainConn
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM GdsCode WHERE GcdLabel = '' AND GcdSss5 = 0"
                                         " AND GcdMech3 = 0 AND GcdBoxBarcode = ''"))
                  .toInt(),
              1);

    // Same minute: key + 1; next minute, whose key is now taken: one more.
    newGoods(QStringLiteral("8801234567891"), QStringLiteral("둘째"));
    ASSERT_TRUE(InsertGdsCode());
    EXPECT_EQ(GdsCodeEdBuf.GcGcdNo, whole(10010002));
    EXPECT_EQ(GdsCodeEdBuf.GcGcdKey, whole(2412251031LL));
    // At 10:31 the plain key would be 2412251031, which the second goods took, so the third gets
    // 2412251032.
    gsWorkTime = QStringLiteral("103100");
    newGoods(QStringLiteral("8801234567892"), QStringLiteral("셋째"));
    ASSERT_TRUE(InsertGdsCode());
    EXPECT_EQ(GdsCodeEdBuf.GcGcdKey, whole(2412251032LL));
    // One row from existingGoods and three registered. BarCode has one row fewer because
    // existingGoods writes none there.
    EXPECT_EQ(count("GdsCode"), 4);
    EXPECT_EQ(count("BarCode"), 3);
}

// Each case plants a highest number and registers one more goods. The pair around 2147483647
// checks that numbering goes on beyond 32 bits, and 9999999999 leaves no number to give.
TEST_P(Register, GoodsNumberingPastTheEndsOfItsParts)
{
    struct Case {
        qint64 highest;
        qint64 next;  // 0: refused, nothing written
    };
    const Case cases[] = {
        {10019999, 10020001},  // the all-zero last part is skipped, not a dead end
        {19999999, 20010001},         {2147483647LL, 2147483648LL},
        {3000000000LL, 3000010001LL},  // 3000000001 has an all-zero middle part
        {3001009999LL, 3001010001LL}, {9999999999LL, 0},
    };
    qint64 key = 1;
    for (const Case& c : cases) {
        // The planted rows stay from case to case, so the cases must be listed in rising order for
        // each to be the highest in its turn.
        existingGoods(key++, c.highest);
        newGoods(QStringLiteral("99%1").arg(key), QStringLiteral("x"));
        // Counted again in every case, since planted goods and barcode rows of earlier cases
        // remain.
        const int before = count("GdsCode");
        const int barsBefore = count("BarCode");
        const bool ok = InsertGdsCode();
        EXPECT_EQ(ok, c.next != 0) << c.highest;
        EXPECT_EQ(goMainConn.transDepth(), 0);
        if (c.next != 0) {
            EXPECT_EQ(GdsCodeEdBuf.GcGcdNo, whole(c.next)) << c.highest;
            EXPECT_EQ(count("GdsCode"), before + 1);
            // Takes the new goods out again, so the next case is measured against planted rows
            // alone.
            goMainConn.execute(QStringLiteral("DELETE FROM GdsCode WHERE GcdNo = ?"), {c.next});
        } else {
            EXPECT_EQ(gsCdeRefusal, QStringLiteral("* 등록 가능한 상품번호가 없습니다 !"));
            EXPECT_EQ(count("GdsCode"), before);
            EXPECT_EQ(count("BarCode"), barsBefore);
        }
    }
}

TEST_P(Register, NothingIsWrittenWithoutAWorkDateOrAfterAnError)
{
    // Without a work date no key can be formed, so both inserts must return false with a refusal
    // text instead of throwing.
    gsWorkDate.clear();
    newGoods(QStringLiteral("8801"), QStringLiteral("x"));
    EXPECT_FALSE(InsertGdsCode());
    EXPECT_FALSE(gsCdeRefusal.isEmpty());
    newCustomer(QStringLiteral("x"));
    EXPECT_FALSE(InsertCstCode());
    EXPECT_EQ(count("GdsCode") + count("CstCode"), 0);

    // The barcode row fails: the goods row goes too, and no transaction stays open.
    gsWorkDate = QStringLiteral("20241225");
    // The goods row is written before the barcode row, so dropping this table makes the insert
    // fail halfway and shows that the first half is rolled back.
    goMainConn.execute(QStringLiteral("DROP TABLE BarCode"));
    newGoods(QStringLiteral("8801"), QStringLiteral("x"));
    EXPECT_THROW(InsertGdsCode(), db::DbError);
    EXPECT_EQ(goMainConn.transDepth(), 0);
    EXPECT_EQ(count("GdsCode"), 0);

    goMainConn.execute(QStringLiteral("DROP TABLE CstCode"));
    // A database error is thrown on to the caller, unlike a refusal, which comes back as false;
    // the transaction has to be closed in both cases.
    EXPECT_THROW(UpdateCstCode(), db::DbError);
    EXPECT_EQ(goMainConn.transDepth(), 0);
}

TEST_P(Register, EditsWriteTheirFieldsAndTheWorkStamp)
{
    newGoods(QStringLiteral("8801234567890"), QStringLiteral("원래 이름"));
    GdsCodeEdBuf.GcGcdDanga = Currency(700);
    ASSERT_TRUE(InsertGdsCode());
    // Copied now because ClearGdsCodeEd empties the buffer that holds the assigned key.
    const Currency key = GdsCodeEdBuf.GcGcdKey;

    // The edit window copies the goods into the buffer; stamps left from elsewhere are stale.
    ClearGdsCodeEd();
    GdsCodeEdBuf.GcGcdKey = key;
    // The quote, the percent sign and the underscore mean something in SQL and must come back as
    // plain characters of the name.
    GdsCodeEdBuf.GsGcdName = QStringLiteral("O'Neil『특가』 100%_");
    GdsCodeEdBuf.GsGcdKyg = QStringLiteral("500g");
    GdsCodeEdBuf.GcGcdBoxSu = Currency(24);
    GdsCodeEdBuf.GcGcdMech = Currency(2000);
    GdsCodeEdBuf.GcGcdMech2 = Currency(1800);
    GdsCodeEdBuf.GiGcdSaleSel = 1;
    GdsCodeEdBuf.GsGcdStDtSale = QStringLiteral("20241201");
    GdsCodeEdBuf.GsGcdEdDtSale = QStringLiteral("20241231");
    GdsCodeEdBuf.GcGcdSalega = *Currency::parse(u"1699.5");
    GdsCodeEdBuf.GsGcdWrtDate = QStringLiteral("19990101");
    GdsCodeEdBuf.GcGcdDanga = Currency(1);  // not an edited field
    GdsCodeEdBuf.GsGcdBarcode = QStringLiteral("changed");
    // A later date and time than at registration lets the checks tell the change stamp, which must
    // move, from the registration date, which must stay.
    gsWorkDate = QStringLiteral("20241226");
    gsWorkTime = QStringLiteral("090000");
    EXPECT_TRUE(UpdateGdsCode());
    EXPECT_EQ(goMainConn.transDepth(), 0);

    ClearGdsCode();
    ASSERT_TRUE(ReadGdsCode(key, Currency()));
    EXPECT_EQ(GdsCodeBuf.GsGcdName, QStringLiteral("O'Neil『특가』 100%_"));
    EXPECT_EQ(GdsCodeBuf.GsGcdKyg, QStringLiteral("500g"));
    EXPECT_EQ(GdsCodeBuf.GcGcdBoxSu, Currency(24));
    EXPECT_EQ(GdsCodeBuf.GcGcdMech, Currency(2000));
    EXPECT_EQ(GdsCodeBuf.GcGcdMech2, Currency(1800));
    EXPECT_EQ(GdsCodeBuf.GiGcdSaleSel, 1);
    EXPECT_EQ(GdsCodeBuf.GsGcdStDtSale, QStringLiteral("20241201"));
    EXPECT_EQ(GdsCodeBuf.GsGcdEdDtSale, QStringLiteral("20241231"));
    EXPECT_EQ(GdsCodeBuf.GcGcdSalega, *Currency::parse(u"1699.5"));
    EXPECT_EQ(GdsCodeBuf.GsGcdWrtDate, QStringLiteral("20241226"));
    EXPECT_EQ(GdsCodeBuf.GsGcdWrtTime, QStringLiteral("090000"));
    // The buffer held 1 here and another barcode, but the update does not write those fields, so
    // the values from registration remain.
    EXPECT_EQ(GdsCodeBuf.GcGcdDanga, Currency(700));
    EXPECT_EQ(GdsCodeBuf.GsGcdBarcode, QStringLiteral("8801234567890"));
    EXPECT_EQ(GdsCodeBuf.GsGcdInDate, QStringLiteral("20241225"));

    // A key that matches no row: True, nothing changes.
    GdsCodeEdBuf.GcGcdKey = Currency(1);
    // True means that the statement ran, not that a row was changed; a caller cannot use it to
    // find out whether the goods exist.
    EXPECT_TRUE(UpdateGdsCode());
    EXPECT_EQ(count("GdsCode"), 1);

    // Customers.
    newCustomer(QStringLiteral("홍길동"));
    CstCodeEdBuf.GsCcdBarcode = QStringLiteral("2900000000011");
    ASSERT_TRUE(InsertCstCode());
    const Currency cstKey = CstCodeEdBuf.GcCcdKey;
    ClearCstCodeEd();
    CstCodeEdBuf.GcCcdKey = cstKey;
    CstCodeEdBuf.GsCcdName = QStringLiteral("홍길순");
    CstCodeEdBuf.GsCcdEmail = QStringLiteral("길순상회");
    CstCodeEdBuf.GsCcdTel = QStringLiteral("02-1");
    CstCodeEdBuf.GsCcdHp = QStringLiteral("010-2");
    CstCodeEdBuf.GsCcdJuso = QStringLiteral("부산");
    CstCodeEdBuf.GiCcdSss5 = 2;
    CstCodeEdBuf.GcCcdJumsu = Currency(999);  // not an edited field
    // The customer was registered on the 26th, after the date was moved above, so moving on to the
    // 27th separates CcdUpDate from CcdInDate.
    gsWorkDate = QStringLiteral("20241227");
    EXPECT_TRUE(UpdateCstCode());
    ClearCstCode();
    ASSERT_TRUE(ReadCstCode(cstKey, Currency()));
    EXPECT_EQ(CstCodeBuf.GsCcdName, QStringLiteral("홍길순"));
    EXPECT_EQ(CstCodeBuf.GsCcdEmail, QStringLiteral("길순상회"));
    EXPECT_EQ(CstCodeBuf.GsCcdTel, QStringLiteral("02-1"));
    EXPECT_EQ(CstCodeBuf.GsCcdHp, QStringLiteral("010-2"));
    EXPECT_EQ(CstCodeBuf.GsCcdJuso, QStringLiteral("부산"));
    EXPECT_EQ(CstCodeBuf.GiCcdSss5, 2);
    EXPECT_EQ(CstCodeBuf.GsCcdUpDate, QStringLiteral("20241227"));
    EXPECT_EQ(CstCodeBuf.GsCcdInDate, QStringLiteral("20241226"));
    // 0 is what the registration stored; the 999 in the edit buffer is ignored.
    EXPECT_EQ(CstCodeBuf.GcCcdJumsu, Currency());
    EXPECT_EQ(CstCodeBuf.GsCcdBarcode, QStringLiteral("2900000000011"));
    CstCodeEdBuf.GcCcdKey = Currency(1);
    EXPECT_TRUE(UpdateCstCode());
    EXPECT_EQ(count("CstCode"), 1);
}

TEST_P(Register, CustomerNumbersAndKeys)
{
    newCustomer(QStringLiteral("첫 고객"));
    ASSERT_TRUE(InsertCstCode());
    EXPECT_EQ(CstCodeEdBuf.GcCcdNo, Currency(1));
    EXPECT_EQ(CstCodeEdBuf.GcCcdKey, whole(2412251030LL));
    EXPECT_EQ(CstCodeEdBuf.GsCcdInDate, QStringLiteral("20241225"));
    EXPECT_EQ(CstCodeEdBuf.GsCcdUpDate, QStringLiteral("20241225"));
    newCustomer(QStringLiteral("둘째 고객"));
    ASSERT_TRUE(InsertCstCode());
    EXPECT_EQ(CstCodeEdBuf.GcCcdNo, Currency(2));
    // Same minute as the first customer, so the key moves up by one just as it does for goods.
    EXPECT_EQ(CstCodeEdBuf.GcCcdKey, whole(2412251031LL));
    EXPECT_EQ(goMainConn
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM CstCode WHERE CcdJuso = '' AND CcdSss5 = 0"
                                         " AND CcdJumsu = 0 AND CcdLpDate = ''"))
                  .toInt(),
              2);
    ClearCstCode();
    ASSERT_TRUE(ReadCstCode(Currency(), Currency(2)));
    EXPECT_EQ(CstCodeBuf.GsCcdName, QStringLiteral("둘째 고객"));
    EXPECT_EQ(CstCodeBuf.GsCcdHp, QStringLiteral("010-1234-5678"));

    // 999999999 is the last customer number. The next would be 1000000000, which is refused, and
    // the count below stays at the two customers plus this row.
    goMainConn.execute(QStringLiteral("INSERT INTO CstCode (CcdKey, CcdNo, CcdName) VALUES (5, 999999999, 'last')"));
    newCustomer(QStringLiteral("넘침"));
    EXPECT_FALSE(InsertCstCode());
    EXPECT_EQ(CstCodeEdBuf.GcCcdNo, whole(1000000000LL));  // the number computed stays
    EXPECT_EQ(gsCdeRefusal, QStringLiteral("* 등록 가능한 고객번호가 없습니다 !"));
    EXPECT_EQ(count("CstCode"), 3);
}

// Another counter registers at the same moment: it holds an uncommitted row with the number (or
// the key) this counter is about to take, and commits a moment later. SQLite queues the second
// writer behind the first; PostgreSQL lets both number alike, and the insert that meets the
// unique key numbers again.
TEST_P(Register, TwoCountersRegisteringAtOnce)
{
    struct Race {
        qint64 otherKey;
        qint64 otherNo;
        qint64 myKey;
        qint64 myNo;
    };
    // In the first race the other counter takes number 10010001, so this one ends with 10010002.
    // In the second it takes key 2412251031, so this one moves on to 2412251032, while number 5
    // does not affect the numbering.
    const Race races[] = {
        {777, 10010001, 2412251031LL, 10010002},    // same number
        {2412251031LL, 5, 2412251032LL, 10010001},  // same key (its number below the base)
    };
    // Makes 2412251031 the key this counter tries first in both races, which is the key the other
    // counter holds in the second.
    existingGoods(2412251030LL, 10000001);  // takes the minute's first key, below the base
    for (const Race& r : races) {
        // Signals that the other counter's row is inserted but not yet committed. Without the wait
        // this counter might finish first and no conflict would arise.
        std::promise<void> holding;
        auto held = holding.get_future();
        const QString text = db_->connectionText();
        // The thread opens a connection of its own, because two transactions can only compete from
        // separate connections. It uses locals by reference, so it has to be joined within the
        // same pass.
        std::thread other([&] {
            db::Connection c;
            c.open(text);
            c.beginTrans();
            c.execute(QStringLiteral("INSERT INTO GdsCode (GcdKey, GcdNo, GcdName) VALUES (?, ?, ?)"),
                      {r.otherKey, r.otherNo, QStringLiteral("other counter")});
            holding.set_value();
            // Keeps the transaction open long enough for InsertGdsCode to start while the row is
            // still uncommitted.
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            c.commitTrans();
            c.close();
        });
        held.wait();
        newGoods(QStringLiteral("88%1").arg(r.otherKey), QStringLiteral("mine"));
        bool ok = false;
        // The non-fatal check lets the test reach the join even if the insert throws; destroying a
        // thread that is still joinable would end the whole program.
        EXPECT_NO_THROW(ok = InsertGdsCode());
        other.join();
        EXPECT_TRUE(ok);
        EXPECT_EQ(GdsCodeEdBuf.GcGcdKey, whole(r.myKey));
        EXPECT_EQ(GdsCodeEdBuf.GcGcdNo, whole(r.myNo));
        EXPECT_EQ(goMainConn.transDepth(), 0);
        EXPECT_EQ(goMainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM GdsCode WHERE GcdName = 'mine'")).toInt(), 1);
        // Removes the rows of both counters but keeps the planted one, so the second race again
        // finds the minute's first key taken.
        goMainConn.execute(QStringLiteral("DELETE FROM GdsCode WHERE GcdName <> '기존'"));
        goMainConn.execute(QStringLiteral("DELETE FROM BarCode"));
    }
}

KORVANE_INSTANTIATE_ENGINES(Register);

}  // namespace
