// The setup dialog's work without the window: connection texts, field normalising, the copies of
// a counter's settings on the main database, the card-company list and the tool connections.

#include "foundation/untSetupTools.h"

#include "foundation/untCommons.h"
#include "foundation/untDbConnect.h"
#include "foundation/untLogOn.h"
#include "foundation/untSetup.h"
#include "journal/untDbCreate.h"
#include "platform/Clock.h"
#include "support/TestSupport.h"

#include <QMap>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <variant>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// ---------------------------------------------------------------- pure helpers

TEST(untSetupTools, MakeTrimsThePartsAndTheLogonReadsThemBack)
{
    struct Case {
        SetupDbParts parts;
        QString text;
    };
    // The parts are given in the order driver, server, database, user, password, which differs
    // from their order in the text.
    const Case cases[] = {
        {{u"{PostgreSQL}"_s, u" db1:5432 "_s, u"\tmart "_s, u" pos"_s, u" s=cret "_s},
         u"server=db1:5432;driver={PostgreSQL};uid=pos;pwd=s=cret;database=mart"_s},
        {{u"{SQLite}"_s, {}, u" /var/lib/korvane/pos.db"_s, {}, {}},
         u"server=;driver={SQLite};uid=;pwd=;database=/var/lib/korvane/pos.db"_s},
        // Four empty parts still make a five-field text.
        {{u"{SQLite}"_s, {}, {}, {}, {}}, u"server=;driver={SQLite};uid=;pwd=;database="_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString text = MakeDbText(c.parts);
        EXPECT_EQ(text, c.text);
        // Splitting must give the trimmed parts, not the typed ones. The password "s=cret" shows
        // that an "=" inside a value does not end it.
        const DbSettingParts back = SplitDbSetting(text);
        EXPECT_EQ(back.server, StrTrim(c.parts.server));
        EXPECT_EQ(back.database, StrTrim(c.parts.database));
        EXPECT_EQ(back.user, StrTrim(c.parts.user));
        EXPECT_EQ(back.password, StrTrim(c.parts.password));
        // The SQLite driver alone marks the database as a file.
        EXPECT_EQ(back.fileDatabase, c.parts.driver == gsDriverSQLite);
        // The database layer reads the same text by name.
        const db::ConnectionText parsed = db::ConnectionText::parse(text);
        EXPECT_EQ(parsed.database, back.database);
        EXPECT_EQ(parsed.pwd, back.password);
    }
}

TEST(untSetupTools, FieldNormalising)
{
    struct Case {
        QString typed;
        QString emptyDefault;
        bool upper;
        QString expected;
    };
    // Outer blanks go first, and only a text that is then empty takes the default. Quotes of both
    // kinds become a backtick, and upper-casing leaves Hangul as it is.
    const Case cases[] = {
        {u" com3 "_s, u"LPT1"_s, true, u"COM3"_s}, {u"  9600,n,8,1\t"_s, u"9600,N,8,1"_s, true, u"9600,N,8,1"_s},
        {u"   "_s, u"LPT1"_s, true, u"LPT1"_s},    {QString(), u"1"_s, false, u"1"_s},
        {u"abc"_s, QString(), false, u"abc"_s},    {u"it's \"x\""_s, QString(), false, u"it`s `x`"_s},
        {u"  "_s, QString(), false, QString()},    {u"가b"_s, QString(), true, u"가B"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(SetupFieldText(c.typed, c.emptyDefault, c.upper), c.expected);
    }
    // Fields are separated by ";", so a part holding one would spill into the next field; "=" and
    // quotes do no such harm.
    EXPECT_TRUE(SetupDbPartAllowed(u"p@ss=word'"_s));
    EXPECT_FALSE(SetupDbPartAllowed(u"pa;ss"_s));
}

TEST(untSetupTools, CopiesTheThirtyFiveSettingsInOrder)
{
    // These are the 39 machine settings without giSetKibHome, giSetKibSave, giSetKibWdel and
    // giSetKibRbar, which stay local to a counter.
    const QStringList expected{
        u"gsSetMainDB"_s,     u"gsSetPosDB"_s,      u"giSetPosNo"_s,      u"gsSetID"_s,        u"gsSetPWD"_s,
        u"gsSetScan"_s,       u"giSetScanPort"_s,   u"giSetHandScaner"_s, u"giSetVan"_s,       u"giSetVanDan"_s,
        u"giSetSignPortNo"_s, u"giSetSign0"_s,      u"giSetPos"_s,        u"giSetKey"_s,       u"giSetPrint"_s,
        u"gsSetPrnPort"_s,    u"giSetPrnBarcode"_s, u"giSetDisp"_s,       u"giSetCoin"_s,      u"giSetCoinPortNo"_s,
        u"giSetDraw"_s,       u"gsSaupNo"_s,        u"gsSetDanId"_s,      u"giSetCcNot"_s,     u"giSetVb6Ic"_s,
        u"giSetPanmeLimit"_s, u"giSetGdsAddNot"_s,  u"giSetDrawAuto"_s,   u"giSetPrintMenu"_s, u"giSetSoundOff"_s,
        u"giBadalPrintSu"_s,  u"giSetOiPrnSu"_s,    u"giSetTrsSel"_s,     u"giSetTrsTps"_s,    u"giSetTrsPrs"_s};
    EXPECT_EQ(SetupCopyNames(), expected);
}

TEST(untSetupTools, CardListsPerNetwork)
{
    struct Case {
        int van;
        std::size_t rows;
        int firstCode;
        QString firstName;
        int lastCode;
        QString lastName;
    };
    const Case cases[] = {
        {1, 14, 6, u"하나카드"_s, 50, u"해외VISA"_s},    {4, 24, 1, u"비씨"_s, 76, u"제로페이"_s},
        {5, 41, 170, u"국민카드"_s, 9400, u"KTF"_s},     {9, 108, 100, u"비씨"_s, 9900, u"출입QR"_s},
        {10, 20, 1, u"비씨카드"_s, 7700, u"제로페이"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.van);
        const auto list = CardCompanyList(c.van);
        // Must stop the test here on a mismatch, because front() and back() are undefined on an
        // empty list.
        ASSERT_EQ(list.size(), c.rows);
        EXPECT_EQ(list.front().code, c.firstCode);
        EXPECT_EQ(QString::fromUtf16(list.front().name), c.firstName);
        EXPECT_EQ(list.back().code, c.lastCode);
        EXPECT_EQ(QString::fromUtf16(list.back().name), c.lastName);
        // (EcdIO, EcdNo) is unique and EcdName holds 30 characters.
        QSet<int> codes;
        for (const CardCompany& card : list) {
            codes.insert(card.code);
            EXPECT_LE(QString::fromUtf16(card.name).size(), 30);
        }
        // The set drops repeated codes, so its size equals the row count only when every code is
        // different.
        EXPECT_EQ(static_cast<std::size_t>(codes.size()), c.rows);
    }
    // A network number without a list gives an empty one, which MakeCardTable takes as nothing to
    // do.
    for (int van : {0, 2, 3, 6, 7, 8, 11, -1})
        EXPECT_TRUE(CardCompanyList(van).empty()) << van;
}

// ---------------------------------------------------------------- on both engines

struct ToolGlobal {
    QString name;
    std::variant<int*, QString*> ptr;
};

// Built once from the same macro list the program uses, in list order; fillGlobals relies on that
// order for its numbers.
const std::vector<ToolGlobal>& toolGlobals()
{
#define KORVANE_GLOBAL(kind, name) ToolGlobal{QStringLiteral(#name), &name},
    static const std::vector<ToolGlobal> all{KORVANE_MACHINE_SETTINGS(KORVANE_GLOBAL)};
#undef KORVANE_GLOBAL
    return all;
}

// Every machine setting: integers i + base, texts "<name>-<base>" (distinct per setting).
void fillGlobals(int base)
{
    // Counts texts as well as integers, so a number tells the setting's position: with base 7,
    // giSetKibRbar at position 3 gets 10.
    int i = 0;
    for (const ToolGlobal& g : toolGlobals()) {
        if (auto* p = std::get_if<int*>(&g.ptr))
            **p = base + i;
        else
            *std::get<QString*>(g.ptr) = g.name + u'-' + QString::number(base);
        ++i;
    }
    giSetPosNo = 1 + base % kPosNoMax;  // a number the start takes: a copy with another loads nothing
    // Set after the loop because connection settings need the real text form. The base ends up in
    // the database name, "main40" for 40, which shows which fill a loaded text came from; the
    // quote in the password has to survive storing.
    gsSetMainDB = u"server=db1;driver={PostgreSQL};uid=pos;pwd=pw'1;database=main%1"_s.arg(base);
    gsSetPosDB = u"server=;driver={SQLite};uid=;pwd=;database=/data/pos%1.db"_s.arg(base);
}

void clearGlobals()
{
    for (const ToolGlobal& g : toolGlobals()) {
        if (auto* p = std::get_if<int*>(&g.ptr))
            **p = 0;
        else
            std::get<QString*>(g.ptr)->clear();
    }
}

// Name -> value text of every machine setting.
QMap<QString, QString> snapshot()
{
    // Holds copies of the values, so a snapshot stays as taken when the globals are filled again.
    QMap<QString, QString> out;
    for (const ToolGlobal& g : toolGlobals())
        out[g.name] =
            std::holds_alternative<int*>(g.ptr) ? QString::number(*std::get<int*>(g.ptr)) : *std::get<QString*>(g.ptr);
    return out;
}

// The settings missing from SetupCopyNames(); loading a copy must leave them alone.
bool isLocalSwitch(const QString& name)
{
    return name == u"giSetKibHome" || name == u"giSetKibSave" || name == u"giSetKibWdel" || name == u"giSetKibRbar";
}

// Gives each test a temporary database of the engine under test with an empty KibKorea, and points
// goMainConn at it because the functions under test use that global. Tests needing the card table
// create it themselves.
class untSetupToolsDb : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip inside the base SetUp returns from that function only, so it has to be checked
        // here before a database is made for an engine that is not available.
        if (IsSkipped())
            return;
        tdb = std::make_unique<testsupport::TempDatabase>(GetParam());
        db::Connection c = tdb->connect();
        CreateTable(c, *FindTableDef(u"KibKorea"_s));
        goMainConn = tdb->connect();
        clearGlobals();
    }
    void TearDown() override
    {
        // The connections are closed here, before the fixture's end destroys tdb and with it their
        // database. This also runs after a skipped SetUp, when they were never opened.
        goMainConn.close();
        goPosConn.close();
        clearGlobals();
    }

    void createExtCode(const QString& extra = {})
    {
        db::Connection c = tdb->connect();
        QStringList ddl = TableDdl(GetParam(), *FindTableDef(u"ExtCode"_s));
        // Expects the first statement to be the CREATE TABLE ending in ")". That bracket is cut
        // off and put back behind the extra clause, so "...)" becomes "..., CHECK (EcdNo <>
        // 3900))".
        if (!extra.isEmpty())
            ddl[0] = ddl[0].chopped(1) + u", "_s + extra + u')';
        for (const QString& sql : ddl)
            c.execute(sql);
    }

    // A key without a row reads as empty, just like a blanked one, so tests use regRows() to tell
    // the two apart.
    QString regValue(const QString& key, const QString& column)
    {
        return FieldStr(goMainConn.scalar(u"SELECT "_s + column + u" FROM KibKorea WHERE RegKey = ?"_s, {key}));
    }
    int regRows() { return FieldInt(goMainConn.scalar(u"SELECT COUNT(*) FROM KibKorea"_s)); }

    // The card-company rows: key -> "code name date time jata", in key order.
    QStringList cardRows()
    {
        QStringList rows;
        // Restricted to list 401, so the row that a test puts under 402 does not show up here.
        db::Recordset rs = goMainConn.query(
            u"SELECT EcdKey, EcdNo, EcdName, EcdWrtDate, EcdWrtTime, EcdJata FROM ExtCode WHERE EcdIO = 401 "
            "ORDER BY EcdKey"_s);
        for (; !rs.Eof(); rs.MoveNext())
            rows << QStringList{FieldStr(rs.value(u"EcdKey"_s)),     FieldStr(rs.value(u"EcdNo"_s)),
                                FieldStr(rs.value(u"EcdName"_s)),    FieldStr(rs.value(u"EcdWrtDate"_s)),
                                FieldStr(rs.value(u"EcdWrtTime"_s)), FieldStr(rs.value(u"EcdJata"_s))}
                        .join(u' ');
        return rows;
    }

    // The connection text of a database that does not exist on the engine.
    QString missingDatabase() const
    {
        // Changes just the database name; server and login stay right, so a connection fails for
        // that one reason.
        db::ConnectionText t = db::ConnectionText::parse(tdb->connectionText());
        t.database += u"_missing"_s;
        return t.toString();
    }

    // Created in SetUp, where the engine parameter is at hand, and left empty for a skipped test.
    std::unique_ptr<testsupport::TempDatabase> tdb;
};

}  // namespace

TEST_P(untSetupToolsDb, SaveBlankAndLoadACountersCopy)
{
    // Different bases (100, 500, 900) mark where a value came from: counter 12's copy, counter 1's
    // copy, or the globals as they were before a load.
    fillGlobals(100);
    const QMap<QString, QString> saved = snapshot();
    SaveSetupToMain(u"12"_s);

    // 35 settings and the version, under name + counter number.
    EXPECT_EQ(regRows(), 36);
    EXPECT_EQ(regValue(u"giSetVan12"_s, u"RegChar"_s), saved[u"giSetVan"_s]);
    EXPECT_EQ(regValue(u"gsSetPrnPort12"_s, u"RegChar"_s), u"gsSetPrnPort-100"_s);
    EXPECT_EQ(regValue(u"gsSetPosVersion12"_s, u"RegChar"_s), u"Ver 2021.02.05"_s);
    // A local switch is not copied; the 36 rows are the 35 names and the version.
    EXPECT_EQ(regValue(u"giSetKibHome12"_s, u"RegChar"_s), QString());
    // The connection settings are kept scrambled in RegText only.
    EXPECT_EQ(regValue(u"gsSetMainDB12"_s, u"RegText"_s), ScrambleText(saved[u"gsSetMainDB"_s]));
    // Makes sure the comparison above means something: the scrambled text must differ from the
    // plain one.
    EXPECT_NE(regValue(u"gsSetMainDB12"_s, u"RegText"_s), saved[u"gsSetMainDB"_s]);
    EXPECT_EQ(regValue(u"gsSetMainDB12"_s, u"RegChar"_s), QString());

    // A second counter's copy is kept apart.
    fillGlobals(500);
    const QMap<QString, QString> savedOther = snapshot();
    // Number "1" is the start of "12", so giSetVan1 and giSetVan12 must be matched as whole keys
    // when loading and blanking.
    SaveSetupToMain(u"1"_s);
    EXPECT_EQ(regRows(), 72);

    // Loading brings back every copied setting; the four local switches stay as they are.
    fillGlobals(900);
    const QMap<QString, QString> local = snapshot();
    LoadSetupFromMain(u"12"_s);
    QMap<QString, QString> loaded = snapshot();
    for (auto it = loaded.cbegin(); it != loaded.cend(); ++it)
        EXPECT_EQ(it.value(), isLocalSwitch(it.key()) ? local[it.key()] : saved[it.key()]) << it.key().toStdString();
    LoadSetupFromMain(u"1"_s);
    EXPECT_EQ(gsSetMainDB, savedOther[u"gsSetMainDB"_s]);
    EXPECT_EQ(giSetVan, savedOther[u"giSetVan"_s].toInt());

    // Blanking empties the keys (and creates giSetPrnWait12); the rows stay.
    ClearSetupOnMain(u"12"_s);
    // Two copies of 36 rows and the newly created giSetPrnWait12.
    EXPECT_EQ(regRows(), 73);
    for (const QString& key : {u"giSetVan12"_s, u"gsSetPosVersion12"_s, u"giSetPrnWait12"_s, u"gsSetID12"_s})
        EXPECT_EQ(regValue(key, u"RegChar"_s), QString()) << key.toStdString();
    EXPECT_EQ(regValue(u"gsSetMainDB12"_s, u"RegText"_s), QString());
    // Counter 1 keeps its values while counter 12 is blanked.
    EXPECT_EQ(regValue(u"giSetVan1"_s, u"RegChar"_s), savedOther[u"giSetVan"_s]);

    // A blanked copy loads as zeros and empty texts.
    fillGlobals(900);
    LoadSetupFromMain(u"12"_s);
    loaded = snapshot();
    for (auto it = loaded.cbegin(); it != loaded.cend(); ++it)
        if (!isLocalSwitch(it.key())) {
            EXPECT_TRUE(it.value() == u"0" || it.value().isEmpty()) << it.key().toStdString();
        }
    // The default of 1 belongs to LoadSetup; loading a copy leaves the 0 as it is.
    EXPECT_EQ(giSetPosNo, 0);
}

// A copy whose counter number the start refuses (saved by an earlier version) loads nothing: the
// number is returned and every setting stays as it was.
TEST_P(untSetupToolsDb, ACopyWithACounterNumberTheStartRefusesLoadsNothing)
{
    fillGlobals(40);
    SaveSetupToMain(u"12"_s);
    // The last number is 2^32 + 1, which would wrap to an acceptable 1 in 32 bits, so the check
    // must see the text or a wider value.
    for (const QString& number : {u"100"_s, u"-3"_s, u"4294967297"_s}) {
        SCOPED_TRACE(number.toStdString());
        goMainConn.execute(u"UPDATE KibKorea SET RegChar = ? WHERE RegKey = 'giSetPosNo12'"_s, {number});
        fillGlobals(60);
        const QMap<QString, QString> before = snapshot();
        EXPECT_EQ(LoadSetupFromMain(u"12"_s), number);
        // The two connection texts come before giSetPosNo in the copy order, yet a refused number
        // must leave them unchanged too.
        EXPECT_EQ(snapshot(), before);
    }
    goMainConn.execute(u"UPDATE KibKorea SET RegChar = '0' WHERE RegKey = 'giSetPosNo12'"_s);
    // An empty result means that the copy was taken.
    EXPECT_EQ(LoadSetupFromMain(u"12"_s), QString());
    EXPECT_TRUE(gsSetMainDB.endsWith(u"database=main40"_s)) << "the copy was loaded";
    EXPECT_EQ(giSetPosNo, 0) << "an empty or zero number reads counter 1 at the start";
}

TEST_P(untSetupToolsDb, MissingCounterLoadsZerosAndBlankCreatesTheKeys)
{
    fillGlobals(7);
    LoadSetupFromMain(u"3"_s);
    EXPECT_EQ(giSetPosNo, 0);
    EXPECT_EQ(giSetVan, 0);
    EXPECT_EQ(gsSetMainDB, QString());
    EXPECT_EQ(gsSetPrnPort, QString());
    EXPECT_EQ(giSetTrsPrs, 0);
    EXPECT_EQ(giSetKibRbar, 7 + 3) << "a local switch is not loaded";
    EXPECT_EQ(regRows(), 0) << "loading writes nothing";

    ClearSetupOnMain(u"3"_s);
    // The 35 settings, the version and giSetPrnWait3, created although this counter had no copy
    // before.
    EXPECT_EQ(regRows(), 37);
    EXPECT_EQ(FieldInt(goMainConn.scalar(u"SELECT COUNT(*) FROM KibKorea WHERE RegKey = ?"_s, {u"giSetPrnWait3"_s})),
              1);
}

TEST_P(untSetupToolsDb, AFailedSaveLeavesTheOldCopy)
{
    // A settings table that refuses one value: the save fails half-way through the list.
    {
        db::Connection c = tdb->connect();
        c.execute(u"DROP TABLE KibKorea"_s);
        QStringList ddl = TableDdl(GetParam(), *FindTableDef(u"KibKorea"_s));
        // Replaces the closing bracket of the CREATE TABLE with a constraint that rejects one
        // particular RegChar value.
        ddl[0] = ddl[0].chopped(1) + u", CHECK (RegChar <> 'FAIL'))"_s;
        for (const QString& sql : ddl)
            c.execute(sql);
    }
    goMainConn = tdb->connect();
    fillGlobals(100);
    SaveSetupToMain(u"12"_s);
    QMap<QString, QString> before;
    // Joins both value columns, because the connection settings live in RegText and the others in
    // RegChar.
    for (const QString& name : SetupCopyNames())
        before[name] = regValue(name + u"12"_s, u"RegChar"_s) + u'|' + regValue(name + u"12"_s, u"RegText"_s);

    fillGlobals(200);
    // gsSetPrnPort is 16th in the copy order, so 15 settings have been written by the time the
    // constraint strikes. All of them must be rolled back to the values of base 100.
    gsSetPrnPort = u"FAIL"_s;
    EXPECT_THROW(SaveSetupToMain(u"12"_s), db::DbError);
    EXPECT_EQ(goMainConn.transDepth(), 0);
    for (const QString& name : SetupCopyNames())
        EXPECT_EQ(regValue(name + u"12"_s, u"RegChar"_s) + u'|' + regValue(name + u"12"_s, u"RegText"_s), before[name])
            << name.toStdString();
}

TEST_P(untSetupToolsDb, CardTablePerNetwork)
{
    createExtCode();
    // A row of another list is never touched.
    goMainConn.execute(u"INSERT INTO ExtCode (EcdIO, EcdKey, EcdNo, EcdName) VALUES (402, 1, 1, 'x')"_s);
    // Keys and write times come from the clock, so it is held still to make them predictable.
    platform::FixedClockScope clock(QDateTime(QDate(2025, 3, 14), QTime(15, 30, 42)));

    struct Case {
        int van;
        int rows;
    };
    // The networks run one after another on the same table, so the exact counts also show that the
    // previous list was deleted: 108 rows for network 9 are followed by 20 for network 10.
    for (const Case c : {Case{1, 14}, Case{4, 24}, Case{5, 41}, Case{9, 108}, Case{10, 20}}) {
        SCOPED_TRACE(c.van);
        giSetVan = c.van;
        MakeCardTable();
        const QStringList rows = cardRows();
        // Must stop here on a mismatch, since the loop below indexes rows up to the expected
        // count.
        ASSERT_EQ(rows.size(), c.rows);
        const auto list = CardCompanyList(c.van);
        // The first key is the time as yyMMddHHmm, 2503141530 for 2025-03-14 15:30, and each row
        // adds one, so row 13 has 2503141543. The value exceeds a 32-bit int, hence the LL.
        for (int i = 0; i < c.rows; ++i)
            EXPECT_EQ(rows[i], u"%1 %2 %3 20250314 153042 0"_s.arg(2503141530LL + i)
                                   .arg(list[static_cast<std::size_t>(i)].code)
                                   .arg(QString::fromUtf16(list[static_cast<std::size_t>(i)].name)));
    }

    // A second press in the same minute gives the same keys.
    const QStringList before = cardRows();
    {
        // Seventeen seconds later, still 15:30. Keys carry no seconds, so they repeat, and the old
        // rows must be gone before the new ones are inserted.
        platform::FixedClockScope later(QDateTime(QDate(2025, 3, 14), QTime(15, 30, 59)));
        MakeCardTable();
    }
    QStringList again = cardRows();
    // The write time is the one column that may differ, so it is set back before the lists are
    // compared.
    for (QString& row : again)
        row.replace(u" 153059 "_s, u" 153042 "_s);
    EXPECT_EQ(again, before);

    // No list for "없음": nothing deleted or written.
    giSetVan = 3;
    MakeCardTable();
    // The 20 rows of network 10 are still there.
    EXPECT_EQ(cardRows().size(), 20);
    EXPECT_EQ(FieldInt(goMainConn.scalar(u"SELECT COUNT(*) FROM ExtCode WHERE EcdIO = 402"_s)), 1);
}

TEST_P(untSetupToolsDb, AFailedRebuildLeavesThePreviousListWhole)
{
    // 3900 cannot be stored: the KiS list fails at its 19th row, after the delete.
    createExtCode(u"CHECK (EcdNo <> 3900)"_s);
    platform::FixedClockScope clock(QDateTime(QDate(2025, 3, 14), QTime(9, 5, 0)));
    giSetVan = 1;
    // Network 1's list has no code 3900 and is stored in full; it is the state the failed rebuild
    // must bring back.
    MakeCardTable();
    const QStringList kicc = cardRows();
    ASSERT_EQ(kicc.size(), 14);

    giSetVan = 10;
    // The delete and the 18 rows inserted before the refused one have to be undone together, which
    // takes one transaction around both.
    EXPECT_THROW(MakeCardTable(), db::DbError);
    EXPECT_EQ(goMainConn.transDepth(), 0);
    EXPECT_EQ(cardRows(), kicc);
}

TEST_P(untSetupToolsDb, ToolConnectionsAreAlwaysClosed)
{
    // Closed first, so an open connection inside the tool can only be one that RunSetupTool made
    // itself.
    goMainConn.close();
    gsSetMainDB = tdb->connectionText();
    gsSetPosDB = tdb->connectionText();

    bool wasOpen = false;
    // Tool number 0 works on the main connection and 1 on the counter's. The query inside shows
    // that the connection is usable, not just marked open.
    RunSetupTool(0, [&] { wasOpen = goMainConn.isOpen() && regRows() == 0; });
    EXPECT_TRUE(wasOpen);
    EXPECT_FALSE(goMainConn.isOpen());

    // Closed after the work failed too.
    EXPECT_THROW(RunSetupTool(0, [] { goMainConn.execute(u"SELECT * FROM NoSuchTable"_s); }), db::DbError);
    EXPECT_FALSE(goMainConn.isOpen());
    // The error raised by the work must reach the caller with its own type, after the connection
    // is closed.
    EXPECT_THROW(RunSetupTool(1, [] { throw std::runtime_error("stop"); }), std::runtime_error);
    EXPECT_FALSE(goPosConn.isOpen());

    // 0 reports a working connection and 1 a failed one.
    EXPECT_EQ(TestSetupConnection(0), 0);
    EXPECT_EQ(TestSetupConnection(1), 0);
    EXPECT_NO_THROW(CheckPosReachesMain());

    gsSetMainDB = missingDatabase();
    // SQLite by default creates a missing file when opening it. If that happened here, the same
    // test repeated at the end would succeed.
    EXPECT_EQ(TestSetupConnection(0), 1);
    EXPECT_THROW(CheckPosReachesMain(), db::DbError);
    // The work must not be started when connecting fails; the failure comes out as the database
    // error.
    EXPECT_THROW(RunSetupTool(0, [] { ADD_FAILURE() << "no work without a connection"; }), db::DbError);
    EXPECT_FALSE(goMainConn.isOpen());
    EXPECT_FALSE(goPosConn.isOpen());
    // Nothing was created for the missing database.
    EXPECT_EQ(TestSetupConnection(0), 1);
}

// Covers the fixture's tests only; the plain TEST cases at the top need no database and run once.
KORVANE_INSTANTIATE_ENGINES(untSetupToolsDb);
