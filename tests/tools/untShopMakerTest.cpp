// The shop-making tool: schema, demo shop, generated catalogue, settings and command line.

#include "journal/untShopMaker.h"

#include "EscPosDecode.h"
#include "counter/untSdiMain.h"
#include "foundation/untCommons.h"
#include "foundation/untSetup.h"
#include "journal/untDbCreate.h"
#include "payment/untCoinOut.h"
#include "platform/SettingsFile.h"
#include "printing/untPrinter.h"
#include "sale/untPanme.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <map>
#include <string>

using db::Engine;
using namespace Qt::StringLiterals;

namespace {

int countRows(db::Connection& c, const QString& sql, const QVariantList& values = {})
{
    return c.scalar(sql, values).toInt();
}

// Every table's row count, to see that a second run changes nothing.
std::map<QString, int> rowCounts(db::Connection& c)
{
    std::map<QString, int> out;
    for (const TableDef& t : DbCatalogue())
        if (!t.temporary && c.tableExists(t.name))
            out[t.name] = countRows(c, QStringLiteral("SELECT COUNT(*) FROM ") + t.name);
    return out;
}

bool isEan13(const QString& code)
{
    return code.size() == 13 && std::all_of(code.begin(), code.end(), [](QChar ch) { return ch.isDigit(); }) &&
           EanCheckDigit(code.left(12)) == code.right(1);
}

QString runTool(const QStringList& args, int& rc)
{
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    rc = RunShopTool(args, out, err);
    out.flush();
    err.flush();
    return outText + errText;
}

}  // namespace

class ShopMaker : public EngineTest {};

TEST_P(ShopMaker, DemoShopIsCompleteAndASecondRunAddsNothing)
{
    testsupport::TempDatabase mainDb(GetParam());
    testsupport::TempDatabase posDb(GetParam());
    int rc = -1;
    const QString log = runTool({QStringLiteral("--main"), mainDb.connectionText(), QStringLiteral("--pos"),
                                 posDb.connectionText(), QStringLiteral("--demo"), QStringLiteral("--no-settings")},
                                rc);
    ASSERT_EQ(rc, 0) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("ID 1, password 1"))) << log.toStdString();

    db::Connection m = mainDb.connect();
    db::Connection p = posDb.connect();
    for (db::Connection* c : {&m, &p}) {
        const bool isMain = c == &m;
        SCOPED_TRACE(isMain ? "main" : "pos");
        EXPECT_EQ(countRows(*c, QStringLiteral("SELECT COUNT(*) FROM ComCode WHERE ComName <> ''")), 1);
        EXPECT_EQ(countRows(*c, QStringLiteral("SELECT COUNT(*) FROM SleDate WHERE SldNo = 1")), 1);
        // The log-on query's join: the demo ID and password find a cashier with a number and name.
        const db::Recordset logon = c->query(
            QStringLiteral("SELECT B.PcdNo, B.PcdName FROM LogOn A LEFT OUTER JOIN PsnCode B ON A.LogPsnKey = B.PcdKey "
                           "WHERE A.LogID = ? AND A.LogPwd = ?"),
            {ShopDemoLogID, ShopDemoLogPwd});
        ASSERT_EQ(logon.RecordCount(), 1);
        EXPECT_EQ(logon.value(u"PcdNo").toInt(), 1);
        EXPECT_FALSE(logon.value(u"PcdName").toString().isEmpty());

        // Goods: a few dozen, every barcode a valid EAN-13 (a weighed goods: the scale's prefix,
        // its item code and six zeros), prices set, no Null left behind.
        const int goods = countRows(*c, QStringLiteral("SELECT COUNT(*) FROM GdsCode"));
        EXPECT_GE(goods, 30);
        QSet<QString> codes;
        for (db::Recordset rs = c->query(QStringLiteral("SELECT GcdBarcode, GcdBoxBarcode, GcdMech, GcdName, GcdSss5 "
                                                        "FROM GdsCode"));
             !rs.Eof(); rs.MoveNext()) {
            const QString code = rs.value(u"GcdBarcode").toString();
            const bool weighed = code.size() == 13 && code.startsWith(ShopDemoScalePrefix) && code.endsWith(u"000000");
            EXPECT_TRUE(isEan13(code) || weighed) << code.toStdString();
            const QString box = rs.value(u"GcdBoxBarcode").toString();
            EXPECT_TRUE(box.isEmpty() || isEan13(box)) << box.toStdString();
            EXPECT_GT(db::fieldMoney(rs.value(u"GcdMech")), Currency(0));
            EXPECT_FALSE(rs.isNull(u"GcdSss5"));
            codes.insert(rs.value(u"GcdBarcode").toString());
            if (!box.isEmpty())
                codes.insert(box);
        }
        EXPECT_EQ(
            countRows(*c, QStringLiteral("SELECT COUNT(*) FROM GdsCode WHERE GcdBoxBarcode IS NULL OR GcdLabel IS NULL "
                                         "OR GcdBoxSu IS NULL")),
            0);
        EXPECT_EQ(countRows(*c, QStringLiteral("SELECT COUNT(*) FROM GdsCode WHERE GcdName LIKE ?"),
                            {QStringLiteral("%라면%")}),
                  3);
        // BarCode only on the main database, one row per barcode.
        if (isMain)
            EXPECT_EQ(countRows(*c, QStringLiteral("SELECT COUNT(*) FROM BarCode")), codes.size());
        else
            EXPECT_FALSE(c->tableExists(QStringLiteral("BarCode")));

        // Shortcut keys all lead to goods.
        EXPECT_EQ(countRows(*c, QStringLiteral("SELECT COUNT(*) FROM KeyCode")), 12);
        EXPECT_EQ(countRows(*c, QStringLiteral("SELECT COUNT(*) FROM KeyCode A LEFT OUTER JOIN GdsCode B ON "
                                               "A.KeyGcdKey = B.GcdKey WHERE B.GcdKey IS NULL")),
                  0);
        // A member customer whose card barcode the counter reads as a customer (13 digits, "27").
        const QString card = c->scalar(QStringLiteral("SELECT CcdBarcode FROM CstCode WHERE CcdNo = 1")).toString();
        EXPECT_TRUE(card.startsWith(QStringLiteral("27")) && isEan13(card)) << card.toStdString();
        EXPECT_EQ(countRows(*c, QStringLiteral("SELECT COUNT(*) FROM TrsCode WHERE TcdIO = 1 AND TcdNo = 1")), 1);
        EXPECT_EQ(countRows(*c, QStringLiteral("SELECT COUNT(*) FROM TrsCode WHERE TcdKey = 8800000000")), 1);
        EXPECT_GE(countRows(*c, QStringLiteral("SELECT COUNT(*) FROM ExtCode WHERE EcdIO = 401")), 10);
    }

    const auto before = std::make_pair(rowCounts(m), rowCounts(p));
    const QString again = runTool({QStringLiteral("--main"), mainDb.connectionText(), QStringLiteral("--pos"),
                                   posDb.connectionText(), QStringLiteral("--demo"), QStringLiteral("--no-settings")},
                                  rc);
    ASSERT_EQ(rc, 0) << again.toStdString();
    EXPECT_EQ(again.count(QStringLiteral("tables created: 0")), 2) << again.toStdString();
    EXPECT_TRUE(again.contains(QStringLiteral("0 rows written to the main database"))) << again.toStdString();
    EXPECT_EQ(rowCounts(m), before.first);
    EXPECT_EQ(rowCounts(p), before.second);
}

TEST_P(ShopMaker, GeneratedCatalogueIsToppedUpAndFoundByEveryBarcode)
{
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    (void)CreateMainDatabase(c);
    EXPECT_EQ(GenerateGoods(c, 300, true), 300);
    EXPECT_EQ(GenerateGoods(c, 300, true), 0);    // already there
    EXPECT_EQ(GenerateGoods(c, 500, true), 200);  // topped up
    EXPECT_EQ(countRows(c, QStringLiteral("SELECT COUNT(*) FROM GdsCode")), 500);
    // 500 own barcodes, 125 box, 50 second and 25 third packing level.
    EXPECT_EQ(countRows(c, QStringLiteral("SELECT COUNT(*) FROM BarCode")), 500 + 125 + 50 + 25);
    EXPECT_EQ(countRows(c, QStringLiteral("SELECT COUNT(DISTINCT BarBarcode) FROM BarCode")), 700);

    for (int column = 0; column < 4; ++column) {
        const QString code = GeneratedGoodsBarcode(480, column);
        ASSERT_TRUE(isEan13(code)) << code.toStdString();
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT GcdKey FROM GdsCode WHERE GcdBarcode = ? OR GcdBoxBarcode = ? OR "
                                          "GcdMBoxBarcode = ? OR GcdBBoxBarcode = ?"),
                           {code, code, code, code})
                      .toLongLong(),
                  GeneratedGoodsKey(480));
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT BarGdsKey FROM BarCode WHERE BarBarcode = ?"), {code}).toLongLong(),
                  GeneratedGoodsKey(480));
    }
    EXPECT_TRUE(GeneratedGoodsBarcode(481, 1).isEmpty());
    EXPECT_EQ(
        c.scalar(QStringLiteral("SELECT GcdKey FROM GdsCode WHERE GcdNo = ?"), {GeneratedGoodsNo(77)}).toLongLong(),
        GeneratedGoodsKey(77));

    // The POS copy has no BarCode table; its goods still carry every barcode.
    testsupport::TempDatabase posDb(GetParam());
    db::Connection p = posDb.connect();
    (void)CheckDbTables(p);
    EXPECT_EQ(GenerateGoods(p, 40, false), 40);
    EXPECT_EQ(countRows(p, QStringLiteral("SELECT COUNT(*) FROM GdsCode WHERE GcdBBoxBarcode <> ''")), 2);
}

// Every counter the tool sets up has its receipt printer with the cash drawer hung on it: a
// receipt and the drawer pulse of a sale, sent with the settings as the counter loads them at its
// start, land in receipt.prn of the data folder given, else of the counter's data folder, or on
// the printer device named.
TEST_P(ShopMaker, EveryCounterPrintsAndOpensItsDrawer)
{
    testsupport::TempDatabase mainDb(GetParam());
    testsupport::TempDatabase posDb(db::Engine::SQLite);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString counterData = dir.filePath(u"counter data"_s);  // a folder still to make
    const testsupport::EnvScope dataEnv("KORVANE_DATA_DIR", counterData);
    const QString device = dir.filePath(u"lp0"_s);  // stands in for a printer device
    {
        QFile f(device);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QStringList databases = {u"--main"_s, mainDb.connectionText(), u"--pos"_s, posDb.connectionText()};
    const struct {
        QStringList args;
        QString printer;
    } cases[] = {
        {{u"--data"_s, dir.filePath(u"shop"_s), u"--demo"_s}, dir.filePath(u"shop/receipt.prn"_s)},
        {databases + QStringList{u"--demo"_s}, counterData + u"/receipt.prn"_s},
        {databases + QStringList{u"--printer"_s, device}, device},
    };
    int counter = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        // Each case is a counter of its own, set up by its first run.
        const testsupport::EnvScope settingsEnv("KORVANE_SETTINGS", dir.filePath(u"counter%1.ini"_s.arg(++counter)));
        int rc = -1;
        const QString log = runTool(c.args, rc);
        ASSERT_EQ(rc, 0) << log.toStdString();
        EXPECT_TRUE(log.contains(c.printer)) << log.toStdString();
        const qint64 before = QFileInfo(c.printer).size();

        LoadSetup();
        LoadDeviceToggles();
        PrnCodesInit();
        PrnSend(u"영수증"_s + gsPrnCrLf);
        EXPECT_TRUE(CashDrawOpen(0));  // as a sale opens it

        QFile f(c.printer);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ASSERT_TRUE(f.seek(before));
        EXPECT_EQ(escpos::render(escpos::decode(f.readAll())), u"영수증\n[drawer pin 2 on 64 off 80]\n"_s);
    }
    // A device named that is not there is not made: the counter reports it when it prints.
    const testsupport::EnvScope settingsEnv("KORVANE_SETTINGS", dir.filePath(u"counter-lp9.ini"_s));
    int rc = -1;
    const QString log = runTool(databases + QStringList{u"--printer"_s, dir.filePath(u"lp9"_s)}, rc);
    EXPECT_EQ(rc, 0) << log.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(u"lp9"_s)));
}

// The counter's settings the tool writes, "section/name" to value.
std::map<std::string, std::string> counterSettingsNow()
{
    std::map<std::string, std::string> out;
    for (const QString& section : {u"KibPosSet"_s, u"Devices"_s, u"Agents"_s})
        for (const auto& [name, value] : platform::settingEntries(u"KibPanme"_s, section))
            out[(section + u'/' + name).toStdString()] = value.toStdString();
    return out;
}

// A counter set up as number 4 on the demo's card network keeps its number, network, connections
// and printer through the later runs of the maintenance lines; a number or printer named without
// --setup is refused; --setup writes the settings anew and names what it changed.
TEST_P(ShopMaker, ALaterRunKeepsTheCounterAsItWasSetUp)
{
    testsupport::TempDatabase mainDb(GetParam());
    testsupport::TempDatabase posDb(db::Engine::SQLite);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const testsupport::EnvScope settingsEnv("KORVANE_SETTINGS", dir.filePath(u"KibPanme.ini"_s));
    const testsupport::EnvScope dataEnv("KORVANE_DATA_DIR", dir.filePath(u"counter"_s));
    const QStringList databases = {u"--main"_s, mainDb.connectionText(), u"--pos"_s, posDb.connectionText()};
    int rc = -1;
    QString log = runTool(databases + QStringList{u"--demo"_s, u"--pos-no"_s, u"4"_s}, rc);
    ASSERT_EQ(rc, 0) << log.toStdString();
    const auto setUp = counterSettingsNow();
    ASSERT_EQ(setUp.at("KibPosSet/giSetPosNo"), "4");
    ASSERT_EQ(setUp.at("KibPosSet/giSetVan"), std::to_string(ShopDemoVan));

    const QStringList later[] = {
        databases + QStringList{u"--goods"_s, u"30"_s},
        databases + QStringList{u"--months"_s, u"2601-2602"_s},
        databases + QStringList{u"--demo"_s},
        {u"--data"_s, dir.filePath(u"elsewhere"_s), u"--goods"_s, u"5"_s},
        {u"--data"_s, dir.filePath(u"elsewhere"_s), u"--months"_s, u"2601-2601"_s},
    };
    for (const QStringList& args : later) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        log = runTool(args, rc);
        EXPECT_EQ(rc, 0) << log.toStdString();
        EXPECT_TRUE(log.contains(u"kept as they are (counter 4"_s)) << log.toStdString();
        EXPECT_EQ(counterSettingsNow(), setUp);
    }
    const QStringList refused[] = {
        databases + QStringList{u"--pos-no"_s, u"7"_s},
        databases + QStringList{u"--goods"_s, u"40"_s, u"--printer"_s, dir.filePath(u"lp0"_s)},
    };
    for (const QStringList& args : refused) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        log = runTool(args, rc);
        EXPECT_EQ(rc, 2) << log.toStdString();
        EXPECT_TRUE(log.contains(u"--setup"_s)) << log.toStdString();
        EXPECT_EQ(counterSettingsNow(), setUp);
    }
    db::Connection m = mainDb.connect();
    EXPECT_EQ(countRows(m, u"SELECT COUNT(*) FROM GdsCode WHERE GcdKey = ?"_s, {GeneratedGoodsKey(31)}), 0);

    log = runTool(databases + QStringList{u"--setup"_s, u"--pos-no"_s, u"6"_s}, rc);
    ASSERT_EQ(rc, 0) << log.toStdString();
    EXPECT_EQ(platform::GetSettingValue(u"KibPanme"_s, u"KibPosSet"_s, u"giSetPosNo"_s), u"6"_s);
    EXPECT_EQ(platform::GetSettingValue(u"KibPanme"_s, u"KibPosSet"_s, u"giSetVan"_s), u"3"_s);
    EXPECT_TRUE(log.contains(u"giSetPosNo 4 -> 6"_s)) << log.toStdString();
    EXPECT_TRUE(log.contains(u"giSetVan %1 -> 3"_s.arg(ShopDemoVan))) << log.toStdString();
    EXPECT_FALSE(log.contains(u"gsSetMainDB"_s)) << log.toStdString();  // the same connections
}

KORVANE_INSTANTIATE_ENGINES(ShopMaker);

// The run command's first start: --data makes both SQLite files, the tables and the demo shop,
// and points the counter's settings at them (connection texts stored scrambled).
TEST(ShopMakerTool, DataFolderAndSettingsFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString data = dir.filePath(QStringLiteral("shop data"));  // a blank in the path, a folder to make
    const testsupport::EnvScope settingsEnv("KORVANE_SETTINGS", dir.filePath(QStringLiteral("KibPanme.ini")));
    int rc = -1;
    const QString log = runTool({QStringLiteral("--data"), data, QStringLiteral("--demo"), QStringLiteral("--months"),
                                 QStringLiteral("2612-2701"), QStringLiteral("--pos-no"), QStringLiteral("3")},
                                rc);
    ASSERT_EQ(rc, 0) << log.toStdString();
    ASSERT_TRUE(QFile::exists(data + QStringLiteral("/main.db")));
    ASSERT_TRUE(QFile::exists(data + QStringLiteral("/pos.db")));

    const QString app = QStringLiteral("KibPanme"), section = QStringLiteral("KibPosSet");
    const QString storedMain = platform::GetSettingValue(app, section, QStringLiteral("gsSetMainDB"));
    const QString mainText = UnscrambleText(storedMain);
    EXPECT_NE(storedMain, mainText);  // never kept in plain text
    const db::ConnectionText mt = db::ConnectionText::parse(mainText);
    const db::ConnectionText pt = db::ConnectionText::parse(
        UnscrambleText(platform::GetSettingValue(app, section, QStringLiteral("gsSetPosDB"))));
    EXPECT_TRUE(mt.isSQLite() && mt.isComplete());
    EXPECT_EQ(QFileInfo(mt.database), QFileInfo(data + QStringLiteral("/main.db")));
    EXPECT_EQ(QFileInfo(pt.database), QFileInfo(data + QStringLiteral("/pos.db")));
    EXPECT_EQ(platform::GetSettingValue(app, section, QStringLiteral("giSetPosNo")), QStringLiteral("3"));
    EXPECT_EQ(platform::GetSettingValue(app, section, QStringLiteral("gsSetID")), ShopDemoLogID);
    EXPECT_EQ(platform::GetSettingValue(app, section, QStringLiteral("gsSetPWD")), ShopDemoLogPwd);
    // The demo's receipts print into a capture file of the data folder, made empty.
    EXPECT_EQ(platform::GetSettingValue(app, section, QStringLiteral("giSetPrint")), QStringLiteral("4"));
    EXPECT_EQ(platform::GetSettingValue(app, section, QStringLiteral("gsSetPrnPort")), QStringLiteral("LPT1"));
    const QString capture = platform::GetSettingValue(app, QStringLiteral("Devices"), QStringLiteral("LPT1"));
    EXPECT_EQ(QFileInfo(capture), QFileInfo(data + QStringLiteral("/receipt.prn")));
    EXPECT_TRUE(QFileInfo(capture).isFile());
    EXPECT_EQ(QFileInfo(capture).size(), 0);
    {
        // A receipt sent with these settings lands there and lists as printed.
        const QString savedPort = gsSetPrnPort;
        gsSetPrnPort = platform::GetSettingValue(app, section, QStringLiteral("gsSetPrnPort"));
        PrnCodesInit();
        PrnSend(QStringLiteral("영수증") + gsPrnCrLf);
        gsSetPrnPort = savedPort;
        QFile f(capture);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(escpos::render(escpos::decode(f.readAll())), QStringLiteral("영수증\n"));
    }

    // What the settings name opens, and holds the shop.
    db::Connection m;
    m.open(mainText);
    EXPECT_TRUE(m.tableExists(QStringLiteral("PanChit2612")));
    EXPECT_TRUE(m.tableExists(QStringLiteral("GdsMast2701")));
    EXPECT_EQ(countRows(m, QStringLiteral("SELECT COUNT(*) FROM LogOn WHERE LogID = ?"), {ShopDemoLogID}), 1);
    db::Connection p;
    p.open(pt);
    EXPECT_TRUE(CheckDbTables(p).ok());
}

TEST(ShopMakerTool, BadCommandLinesChangeNothing)
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("x"));
    const QString sqliteText =
        QStringLiteral("server=;driver={SQLite};uid=;pwd=;database=") + data + QStringLiteral("/same.db");
    const QStringList bad[] = {
        {},
        {QStringLiteral("--demo")},
        {QStringLiteral("--data")},
        {QStringLiteral("--data"), data, QStringLiteral("--goods"), QStringLiteral("many")},
        {QStringLiteral("--data"), data, QStringLiteral("--goods"), QStringLiteral("-5")},
        {QStringLiteral("--data"), data, QStringLiteral("--months"), QStringLiteral("2613-2701")},
        {QStringLiteral("--data"), data, QStringLiteral("--months"), QStringLiteral("2702-2701")},
        {QStringLiteral("--data"), data, QStringLiteral("--pos-no"), QStringLiteral("0")},
        // Numbers the counter's start refuses.
        {QStringLiteral("--data"), data, QStringLiteral("--pos-no"), QStringLiteral("100")},
        {QStringLiteral("--data"), data, QStringLiteral("--pos-no"), QStringLiteral("-3")},
        {QStringLiteral("--data"), data, QStringLiteral("--pos-no"), QStringLiteral("4294967297")},
        {QStringLiteral("--data"), data, QStringLiteral("--main"), sqliteText},
        {QStringLiteral("--main"), sqliteText, QStringLiteral("--pos"), sqliteText},
        {QStringLiteral("--data"), data, QStringLiteral("--frobnicate")},
        {QStringLiteral("--data"), data, QStringLiteral("--printer"), QStringLiteral(" ")},
    };
    for (const QStringList& args : bad) {
        int rc = -1;
        const QString log = runTool(args, rc);
        EXPECT_EQ(rc, 2) << args.join(u' ').toStdString() << "\n" << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("korvane_shop"))) << log.toStdString();
    }
    EXPECT_FALSE(QDir(data).exists());
}

// The settings file reads its names without regard to case, and so does the check for a counter set
// up already: a number spelt in other letters is kept, never reset to 1. A settings file that cannot
// be read is told before any database is made.
TEST(ShopMakerTool, TheSettingsFileIsReadAsTheCounterReadsIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"KibPanme.ini"_s);
    const testsupport::EnvScope settingsEnv("KORVANE_SETTINGS", path);
    const testsupport::EnvScope dataEnv("KORVANE_DATA_DIR", dir.filePath(u"counter"_s));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[kibposset]\ngisetposno=4\n");
    }
    int rc = -1;
    QString log = runTool({u"--data"_s, dir.filePath(u"shop"_s), u"--demo"_s}, rc);
    ASSERT_EQ(rc, 0) << log.toStdString();
    EXPECT_TRUE(log.contains(u"kept as they are (counter 4"_s)) << log.toStdString();
    EXPECT_EQ(platform::GetSettingValue(u"KibPanme"_s, u"KibPosSet"_s, u"giSetPosNo"_s), u"4"_s);

    QFile::remove(path);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    log = runTool({u"--data"_s, dir.filePath(u"other"_s), u"--demo"_s}, rc);
    EXPECT_EQ(rc, 1) << log.toStdString();
    EXPECT_TRUE(log.contains(u"cannot be read"_s)) << log.toStdString();
    EXPECT_FALSE(QDir(dir.filePath(u"other"_s)).exists());
}
