/*
 * Checks how the company row and the staff rows are read into the global buffers ComCodeBuf and
 * PsnCodeBuf, and how the shop line is built from the company buffer. The fixture puts a temporary
 * database behind goMainConn and another behind goPosConn and creates the same two tables in both,
 * so a test can give the connections different rows and tell from the buffer which one was read.
 * Buffers and connections are globals, so SetUp empties the first and replaces the second before a
 * test runs. The business number text needs no database and is tested outside the fixture.
 */
#include "foundation/untDbConnect.h"
#include "journal/untDbCreate.h"
#include "records/untCdeType.h"
#include "support/TestSupport.h"

namespace {

class CompanyStaff : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip raised in the base SetUp ends only that function, so this one has to return by
        // itself before it opens databases.
        if (IsSkipped())
            return;
        mainDb_ = std::make_unique<testsupport::TempDatabase>(GetParam());
        posDb_ = std::make_unique<testsupport::TempDatabase>(GetParam());
        goMainConn = mainDb_->connect();
        goPosConn = posDb_->connect();
        for (db::Connection* c : {&goMainConn, &goPosConn}) {
            CreateTable(*c, *FindTableDef(QStringLiteral("ComCode")));
            CreateTable(*c, *FindTableDef(QStringLiteral("PsnCode")));
        }
        ComCodeBuf = {};
        PsnCodeBuf = {};
    }
    void TearDown() override
    {
        // googletest calls TearDown before it destroys the fixture, so the connections close while
        // the temporary databases they lead to still exist.
        goMainConn.close();
        goPosConn.close();
    }

    // The fixed person and address end in blanks and ComBigo2 is Null, so one row covers both
    // trimming and Null columns.
    static void addCompany(db::Connection& c, const QString& name, const QString& saupNo)
    {
        c.execute(QStringLiteral(
                      "INSERT INTO ComCode (ComNo, ComName, ComPsn, ComSaupNo, ComTel, ComAddr, ComPrtName, ComBigo2) "
                      "VALUES (1, ?, ?, ?, ?, ?, ?, NULL)"),
                  {name, QStringLiteral("홍길동   "), saupNo, QStringLiteral("02-123-4567"),
                   QStringLiteral("서울시 중구 1  "), QString()});
    }
    // Key and number are QVariants so that a test can also store a number that does not fit an
    // int.
    static void addPerson(const QVariant& key, const QVariant& no, const QString& name)
    {
        goMainConn.execute(
            QStringLiteral("INSERT INTO PsnCode (PcdKey, PcdNo, PcdName, PcdFamily, PcdSangcha, PcdGrubKey, PcdSss10) "
                           "VALUES (?, ?, ?, 3, ?, 2501011200, 9)"),
            {key, no, name, 1});
    }

    std::unique_ptr<testsupport::TempDatabase> mainDb_;
    std::unique_ptr<testsupport::TempDatabase> posDb_;
};

TEST_P(CompanyStaff, CompanyRowAndShopLineByConnection)
{
    addCompany(goMainConn, QStringLiteral("한빛마트    "), QStringLiteral("1234567890"));
    addCompany(goPosConn, QStringLiteral("포스사본"), QStringLiteral("9876543210"));

    ClearComCode();
    ReadComCode(0);
    EXPECT_EQ(ComCodeBuf.GsComName, QStringLiteral("한빛마트"));  // trimmed
    EXPECT_EQ(ComCodeBuf.GsComPsn, QStringLiteral("홍길동"));
    EXPECT_EQ(ComCodeBuf.GsComPrtName, QString());
    EXPECT_EQ(ComCodeBuf.GsComBigo2, QString());  // Null
    EXPECT_EQ(ComShopLine(), QStringLiteral(" * 한빛마트, 123-45-67890, 홍길동, 02-123-4567, 서울시 중구 1"));

    for (int conn : {1, 2, -1}) {  // any value but 0 is the POS connection
        // Without the clear, the name read in the previous turn would pass for a fresh read.
        ClearComCode();
        ReadComCode(conn);
        EXPECT_EQ(ComCodeBuf.GsComName, QStringLiteral("포스사본")) << conn;
    }
}

TEST_P(CompanyStaff, EmptyCompanyTableLeavesTheBufferAsItWas)
{
    ComCodeBuf.GsComName = QStringLiteral("이전");
    ReadComCode(0);
    EXPECT_EQ(ComCodeBuf.GsComName, QStringLiteral("이전"));
    ClearComCode();
    ReadComCode(0);
    // std::get throws when the member is not a QString, so the loop also requires that TComCode
    // holds text fields only.
    for (const auto& f : TComCode::fields())
        EXPECT_TRUE((ComCodeBuf.*std::get<QString TComCode::*>(f.member)).isEmpty());
    // Empty fields keep their separators: the commas stay, and the empty business number still
    // gives its two dashes.
    EXPECT_EQ(ComShopLine(), QStringLiteral(" * , --, , , "));
}

TEST(CompanyStaffText, BusinessNumberAsThreeTwoFive)
{
    EXPECT_EQ(SaupNoText(QStringLiteral("1234567890")), QStringLiteral("123-45-67890"));
    EXPECT_EQ(SaupNoText(QStringLiteral("1234")), QStringLiteral("123-4-"));
    EXPECT_EQ(SaupNoText(QString()), QStringLiteral("--"));
}

TEST_P(CompanyStaff, StaffByKeyOrNumber)
{
    addPerson(QVariant(qlonglong(2501011200)), 7, QStringLiteral("김계산   "));
    addPerson(QVariant(qlonglong(2501011201)), 8, QStringLiteral("이점원"));
    addPerson(QVariant(qlonglong(2501011202)), QVariant(qlonglong(9999999999)), QStringLiteral("큰번호"));

    struct Case {
        qlonglong key;
        int no;
        bool found;
        const char16_t* name;  // PsnCodeBuf's name afterwards
        int bufNo;
    };
    // The order of the cases matters, because the buffer is not cleared between them: both misses
    // expect the person 7 loaded by the case before them.
    const Case cases[] = {
        {2501011200, 0, true, u"김계산", 7},  {2501011201, 7, true, u"이점원", 8},  // the key wins over the number
        {0, 7, true, u"김계산", 7},                                                 // key 0: by number
        {2501019999, 8, false, u"김계산", 7},  // unknown key: number ignored, previous person kept
        {0, 0, false, u"김계산", 7},           // nobody numbered 0
        {2501011202, 0, true, u"큰번호", 0},   // a staff number beyond 32 bits reads 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadPsnCode(Currency::fromWhole(c.key), c.no), c.found) << c.key << "/" << c.no;
        EXPECT_EQ(PsnCodeBuf.GsPcdName, QString::fromUtf16(c.name)) << c.key << "/" << c.no;
        EXPECT_EQ(PsnCodeBuf.GoPcdNo, c.bufNo) << c.key << "/" << c.no;
    }
    ASSERT_TRUE(ReadPsnCode(Currency::fromWhole(2501011200LL), 0));
    EXPECT_EQ(PsnCodeBuf.GcPcdKey, Currency::fromWhole(2501011200LL));
    EXPECT_EQ(PsnCodeBuf.GiPcdFamily, 3);
    EXPECT_EQ(PsnCodeBuf.GiPcdSangcha, 1);
    EXPECT_EQ(PsnCodeBuf.GcPcdGrubKey, Currency::fromWhole(2501011200LL));
    EXPECT_EQ(PsnCodeBuf.GoPcdSss10, 9);
    EXPECT_EQ(PsnCodeBuf.GsPcdJuso, QString());  // Null
}

TEST_P(CompanyStaff, StaffReadUsesTheMainConnection)
{
    // Key 5 exists in the POS database only, so a read that went there would return true.
    goPosConn.execute(QStringLiteral("INSERT INTO PsnCode (PcdKey, PcdNo, PcdName) VALUES (5, 5, 'pos')"));
    EXPECT_FALSE(ReadPsnCode(Currency(5), 0));
    EXPECT_TRUE(PsnCodeBuf.GsPcdName.isEmpty());
}

}  // namespace

KORVANE_INSTANTIATE_ENGINES(CompanyStaff);
