// The slip and report layouts: slips stored in the journal of a POS database, printed to a
// capture file and read back through the independent decoder; the printed texts are compared
// with golden texts (tests/printing/golden), the rules around them checked one by one.

#include "PrintTestSupport.h"
#include "backoffice/untTerminate.h"
#include "foundation/untDbConnect.h"
#include "foundation/untGetSetup5.h"
#include "foundation/untSetup.h"
#include "foundation/untValues.h"
#include "journal/untDbCreate.h"
#include "journal/untDbPanme.h"
#include "printing/untPrinter.h"
#include "printing/untPrinter_Blocks.h"
#include "printing/untPrinter_Closing.h"
#include "printing/untPrinter_Sale.h"
#include "printing/untPrinter_Slips.h"
#include "records/untCdeType_Company.h"
#include "records/untCdeType_Customer.h"
#include "sale/untMainPanRead.h"
#include "sale/untPanme.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <tuple>

using printtest::printed;

namespace {

const QString kToday = QStringLiteral("20261212");

Currency layoutWon(qint64 w) { return Currency::fromWhole(w); }

void addRow(const QString& table, const std::map<QString, QVariant>& given)
{
    testsupport::addRow(goPosConn, table, given);
}

// Year, month, day and date of a slip record := today.
template <class R>
void today(R& r)
{
    // The parts must agree with kToday, under which the tests look the slips up again.
    testsupport::setSlipDate(r, 2026, 12, 12);
}

// Writing an empty value is how TearDown clears a setting, so a test may set one without undoing
// it itself.
void setPosSetting(const QString& name, const QString& value) { SaveSetting(KibPanme, KibPosSet, name, value); }

// ---------------------------------------------------------------- slips in the journal

struct Goods {
    QString barcode;
    QString name;
    QString kyg;
    // Quantity and price are whole numbers; a negative quantity makes a returned line, and the
    // line amount is always their product.
    qint64 qty;
    qint64 price;
    qint64 mech = 0;
    int tax = 0;
    int zeroTax = 0;
    int cstNot = 0;
};

// The sale slip chtNo of date in the buffers: written at counter 7 at 10:15:30, online, its
// lines as given and its total their sum.
void saleSlip(const QString& date, int chtNo, const QList<Goods>& goods)
{
    // Header and lines are cleared first because the loop writes only some slots: lines of an
    // earlier, longer slip would otherwise remain behind the new ones.
    ClearPanChitCs();
    ClearPanGodsCs();
    TPanChitCs& h = PanChitCsBuf;
    // The date is stored both as yyyymmdd and as separate numbers, so they are cut from the same
    // string to stay in step: 20261205 gives 2026, 12 and 5.
    h.GiPctYear = date.left(4).toInt();
    h.GiPctMon = date.mid(4, 2).toInt();
    h.GiPctDay = date.mid(6, 2).toInt();
    h.GsPctDate = date;
    h.GoPctChtNo = chtNo;
    h.GsPctWrtTime = QStringLiteral("101530");
    h.GiPctPosNo = 7;
    h.GiPctOnLineChk = 1;
    Currency total;
    for (int i = 0; i < goods.size(); ++i) {
        const Goods& g = goods[i];
        TPanGodsCs& l = PanGodsCsBuf[2 * i + 1];  // every other slot: the printed numbers close the gaps
        l.GiPcgYear = h.GiPctYear;
        l.GiPcgMon = h.GiPctMon;
        l.GiPcgDay = h.GiPctDay;
        l.GsPcgDate = date;
        l.GiPcgSeqNo = 2 * i + 1;
        // Each kind of slip numbers its goods from its own base (500 sale, 600 held, 700 screen,
        // 800 delivery). The keys are never zero, as a zero key is what an empty slot shows.
        l.GcPcgGdsKey = Currency(500 + i);
        l.GsPcgGdsBarcode = g.barcode;
        l.GsPcgGdsName = g.name;
        l.GsPcgGdsKyg = g.kyg;
        l.GcPcgSu = layoutWon(g.qty);
        l.GcPcgDanga = layoutWon(g.price);
        l.GcPcgHab = layoutWon(g.qty * g.price);
        l.GcPcgGdsMech = layoutWon(g.mech);
        l.GiPcgTax = g.tax;
        l.GiPcgZTax = g.zeroTax;
        l.GiPcgGdsCstNot = g.cstNot;
        total += l.GcPcgHab;
    }
    // The tests set payments after this call, so the amounts they choose must fit this sum.
    h.GcPctHab = total;
}

// Stores the sale slip of the buffers and empties every buffer.
void storeSale()
{
    // After the reset nothing of the slip is left in memory. What is printed afterwards has to
    // come from the database, either through loadSale or through a reprint that reads the slip
    // itself.
    InsertPanChitCs(0);
    InsertPanGodsCs(0);
    ResetJournal();
}

// Loads a stored sale slip into the buffers.
void loadSale(const QString& date, int chtNo)
{
    // Exactly one slip must match. A failure ends only this helper, not the test that called it,
    // so the test goes on and fails again on its output.
    ASSERT_EQ(ReadPanSlip(date, chtNo, PanSlipJournal, PanChitCsFilter::All), 1);
}

// 2 x 3,500 + 1 x 1,000 = 8,000, with the second line carrying the tax flag. The payments of the
// cases below are built on this total, so a changed price means changing them and the golden texts
// too.
const QList<Goods> kTwoGoods{
    {QStringLiteral("8801234567890"), QStringLiteral("사과"), QStringLiteral("1kg"), 2, 3500},
    {QStringLiteral("8809876543210"), QStringLiteral("생수 2L"), {}, 1, 1000, 0, 1},
};

// The slip number is not set here: storing assigns it, starting at 1 in a fresh database, and
// leaves it in WatChitCsBuf. The buffers are deliberately not reset, since a delivery made from
// the held slip reads the number and total from them.
void heldSlip(const QList<Goods>& goods)
{
    ClearWatChitCs();
    ClearWatGodsCs();
    TWatChitCs& h = WatChitCsBuf;
    today(h);
    h.GsWctWrtTime = QStringLiteral("111500");
    h.GiWctPosNo = 7;
    Currency total;
    for (int i = 0; i < goods.size(); ++i) {
        // Held lines fill the slots from 1 without gaps, unlike the sale lines. Of the flags in
        // Goods only tax is carried over.
        TWatGodsCs& l = WatGodsCsBuf[i + 1];
        today(l);
        l.GiWcgSeqNo = i + 1;
        l.GcWcgGdsKey = Currency(600 + i);
        l.GsWcgGdsBarcode = goods[i].barcode;
        l.GsWcgGdsName = goods[i].name;
        l.GsWcgGdsKyg = goods[i].kyg;
        l.GcWcgSu = layoutWon(goods[i].qty);
        l.GcWcgDanga = layoutWon(goods[i].price);
        l.GcWcgHab = layoutWon(goods[i].qty * goods[i].price);
        l.GiWcgTax = goods[i].tax;
        total += l.GcWcgHab;
    }
    h.GcWctHab = total;
    InsertWatChitCs();
    InsertWatGodsCs();
}

// As with held slips, the number is given on storing and stays in PrtChitCsBuf for the caller.
void screenSlip(const QList<Goods>& goods)
{
    ClearPrtChitCs();
    ClearPrtGodsCs();
    TPrtChitCs& h = PrtChitCsBuf;
    today(h);
    h.GsPrtWrtTime = QStringLiteral("112000");
    // Written at counter 3 while the fixture stands at counter 7, so the layout can be seen to
    // take one or the other.
    h.GiPrtPosNo = 3;
    h.GcPrtCstKey = Currency(31);
    for (int i = 0; i < goods.size(); ++i) {
        TPrtGodsCs& l = PrtGodsCsBuf[i + 1];
        today(l);
        l.GiPrgSeqNo = i + 1;
        l.GcPrgGdsKey = Currency(700 + i);
        l.GsPrgGdsBarcode = goods[i].barcode;
        l.GsPrgGdsName = goods[i].name;
        l.GsPrgGdsKyg = goods[i].kyg;
        l.GcPrgSu = layoutWon(goods[i].qty);
        l.GcPrgDanga = layoutWon(goods[i].price);
        l.GcPrgHab = layoutWon(goods[i].qty * goods[i].price);
        l.GiPrgTax = goods[i].tax;
        l.GiPrgZTax = goods[i].zeroTax;
        l.GiPrgGdsCstNot = goods[i].cstNot;
        // The sum starts at zero because ClearPrtChitCs has just emptied the header; without that
        // call the total of an earlier slip would be added in.
        h.GcPrtHab += l.GcPrgHab;
    }
    InsertPrtChitCs();
    InsertPrtGodsCs();
}

// A delivery slip of the buffers made from source kind (0..3) srcDate/srcNo, with its lines.
void deliverySlip(int source, const QString& srcDate, int srcNo, Currency total, const QList<Goods>& goods)
{
    ClearBdlChitCs();
    ClearBdlGodsCs();
    TBdlChitCs& h = BdlChitCsBuf;
    today(h);
    h.GsBctWrtTime = QStringLiteral("113000");
    h.GiBctPosNo = 7;
    // The total is passed in and not summed, because it belongs to the source slip. A delivery may
    // list fewer goods: the sale-source case hands over 8,000 with a single line of 7,000.
    h.GcBctHab = total;
    h.GcBctCstKey = Currency(31);
    // Source 0 goes with an empty date and number 0, 1 points to a sale and 2 to a held slip. Date
    // and number must name a stored slip when the copy is to list the source's goods.
    h.GiBctBdlSelt = source;
    h.GsBctBdlDate = srcDate;
    h.GoBctBdlChtNo = srcNo;
    for (int i = 0; i < goods.size(); ++i) {
        TBdlGodsCs& l = BdlGodsCsBuf[i + 1];
        today(l);
        l.GiBcgSeqNo = i + 1;
        l.GcBcgGdsKey = Currency(800 + i);
        l.GsBcgGdsName = goods[i].name;
        l.GsBcgGdsKyg = goods[i].kyg;
        l.GcBcgSu = layoutWon(goods[i].qty);
        l.GcBcgDanga = layoutWon(goods[i].price);
        l.GcBcgHab = layoutWon(goods[i].qty * goods[i].price);
    }
    // Storing gives the slip its number, which callers read from BdlChitCsBuf.GoBctChtNo or take
    // as 1 in a fresh database.
    InsertBdlChitCs();
    InsertBdlGodsCs();
}

// ---------------------------------------------------------------- fixture

const QStringList kTables{QStringLiteral("PsnCode"),   QStringLiteral("CstCode"),   QStringLiteral("TrsCode"),
                          QStringLiteral("PanChitCs"), QStringLiteral("PanGodsCs"), QStringLiteral("PanMoneyCs"),
                          QStringLiteral("WatChitCs"), QStringLiteral("WatGodsCs"), QStringLiteral("BdlChitCs"),
                          QStringLiteral("BdlGodsCs"), QStringLiteral("PrtChitCs"), QStringLiteral("PrtGodsCs"),
                          QStringLiteral("TemDataCs"), QStringLiteral("PanBack")};

// TearDown blanks every name listed here. A test that writes another setting must add it,
// otherwise the value reaches the tests and golden cases that follow.
const QStringList kPosSettings{
    QStringLiteral("PosSalePrn5"),    QStringLiteral("PosSalePrn9"),    QStringLiteral("giSetCoin100000"),
    QStringLiteral("giSetCoin50000"), QStringLiteral("giSetCoin10000"), QStringLiteral("giSetCoin5000"),
    QStringLiteral("giSetCoin1000"),  QStringLiteral("giSetCoin500"),   QStringLiteral("giSetCoin100"),
    QStringLiteral("giSetCoin50"),    QStringLiteral("giSetCoin10")};

// The demo shop on counter 7 with cashier 12, its POS database (offline: the main connection
// shares it) with a customer (key 31), a trade partner (key 41) and a member of staff (key 5),
// and the receipt printer on LPT1, a capture file.
class Layouts : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skipped engine has no database to connect to. The return is needed because a skip in
        // the base SetUp ends only that function and not this one.
        if (IsSkipped())
            return;
        // A new database for every SetUp means slip numbers start at 1 again, which the tests that
        // print slip 1 depend on.
        db_ = std::make_unique<testsupport::TempDatabase>(GetParam());
        goPosConn = db_->connect();
        // The tables are created before the rows below are added. A layout that starts reading
        // another table needs it in kTables.
        for (const QString& t : kTables)
            CreateTable(goPosConn, *FindTableDef(t));
        // The layouts may read customers, partners and staff through either connection; the alias
        // makes both see the rows added below.
        goMainConn.aliasOf(goPosConn);
        giDbOnLine = 2;
        ResetJournal();
        addRow(QStringLiteral("CstCode"), {{QStringLiteral("CcdKey"), 31},
                                           {QStringLiteral("CcdNo"), 20315},
                                           {QStringLiteral("CcdName"), QStringLiteral("이고객")},
                                           {QStringLiteral("CcdTel"), QStringLiteral("02-555-0101")},
                                           {QStringLiteral("CcdHp"), QStringLiteral("010-1234-5678")},
                                           {QStringLiteral("CcdEMail"), QStringLiteral("한빛상회")},
                                           {QStringLiteral("CcdJuso"), QStringLiteral("서울시 마포구 1번지")}});
        addRow(QStringLiteral("TrsCode"), {{QStringLiteral("TcdKey"), 41},
                                           {QStringLiteral("TcdNo"), 77},
                                           {QStringLiteral("TcdName"), QStringLiteral("동네식당")}});
        addRow(QStringLiteral("PsnCode"), {{QStringLiteral("PcdKey"), 5},
                                           {QStringLiteral("PcdNo"), 33},
                                           {QStringLiteral("PcdName"), QStringLiteral("박마감")}});

        PrnCodesInit();
        ClearComCode();
        ComCodeBuf.GsComName = QStringLiteral("한빛마트");
        ComCodeBuf.GsComPrtName = QStringLiteral("한빛마트 본점");
        ComCodeBuf.GsComTel = QStringLiteral("02-123-4567");
        ComCodeBuf.GsComAddr = QStringLiteral("서울시 중구 세종대로 110");
        ComCodeBuf.GsComSaupNo = QStringLiteral("1234567890");
        ComCodeBuf.GsComPsn = QStringLiteral("홍길동");
        ComCodeBuf.GsComUptae = QStringLiteral("소매");
        ComCodeBuf.GsComJongmok = QStringLiteral("식료품");
        giSetPosNo = 7;
        giPcdNo = 12;
        // The counter's cashier is number 12, while the member of staff in the database is number
        // 33. The closing report can thus be seen to print the cashier of the report and not the
        // one at the counter.
        gsPcdName = QStringLiteral("김계산");
        gsWorkDate = kToday;
        gsWorkTime = QStringLiteral("140507");
        giWorkYear = 2026;
        giWorkMon = 12;
        giWorkDay = 12;
        giSetPrint = 4;
        giSetVan = 10;
        giSetPrnBarcode = 0;
        // With 1 the receipt is printed without a card-sale slip after it; the reprinted card case
        // sets 0 to get both.
        PosCardCnt = 1;
        // Two copies each for credit sales and deliveries are the starting point. Cases that need
        // three set the number themselves, and the next SetUp puts it back.
        giSetOiPrnSu = 2;
        giBadalPrintSu = 2;
        // The barcode 9812345012345 of the scale case begins with this prefix, which marks it as a
        // weighed article.
        gsJulPrefix1 = QStringLiteral("98");

        ASSERT_TRUE(dir_.isValid());
        capture_ = dir_.filePath(QStringLiteral("receipt.prn"));
        // This also creates the file, which must be there before the port opens it.
        clearCapture();
        SaveSetting(KibPanme, QStringLiteral("Devices"), QStringLiteral("LPT1"), capture_);
        gsSetPrnPort = QStringLiteral("LPT1");
    }
    void TearDown() override
    {
        // The alias is closed before the connection it shares. db_ is left in place, so the
        // database itself outlives both and is replaced only by the next SetUp.
        goMainConn.close();
        goPosConn.close();
        giDbOnLine = 0;
        ResetJournal();
        ClearComCode();
        ClearCstCode();
        for (const QString& s : kPosSettings)
            setPosSetting(s, {});
        // These texts and the port name are process-wide; a header or message left over from one
        // case would show up in the next golden text.
        for (QString* s : {&PosPrnHead1, &PosPrnHead2, &PosPrnHead3, &PosPrnMsg1, &PosPrnMsg2, &PosPrnMsg3, &PosPrnMsg4,
                           &PosPrnMsg5, &gsJulPrefix1, &gsPanHelpPrtDate, &gsSetPrnPort})
            s->clear();
        giSetPrint = 0;
        giSetVan = 0;
        PosCardCnt = 0;
        SelectPrintOnOff = 0;
        giPanHelpSelt = 0;
    }

    // Sends are appended, so a test that checks a second print on its own has to empty the file in
    // between.
    void clearCapture()
    {
        QFile f(capture_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    QByteArray captured() const
    {
        QFile f(capture_);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    std::unique_ptr<testsupport::TempDatabase> db_;
    QTemporaryDir dir_;
    QString capture_;
};

// ---------------------------------------------------------------- the golden renders

struct LayoutCase {
    // Names the golden text that the decoded print is compared with, and also labels the case in a
    // failure.
    const char* golden;
    std::function<void()> print;  // stores what it prints in the journal, then prints it
};

// Each case runs on a freshly built fixture and may change any global that SetUp or TearDown
// restores. Those ending in PrintReceipt(..., 0) print the slip held in the buffers, so they load
// it first; with 1 the slip is read from the journal by date and number and no loading is needed.
const LayoutCase kLayoutCases[] = {
    {"sale_cash",
     [] {
         PosPrnMsg1 = QStringLiteral("감사합니다. 또 오세요!");
         saleSlip(kToday, 142570, kTwoGoods);
         // 10,000 received less 2,000 change leaves the 8,000 of kTwoGoods.
         PanChitCsBuf.GcPctMoney = layoutWon(8000);
         PanChitCsBuf.GcPctRGum = layoutWon(10000);
         PanChitCsBuf.GcPctCGum = layoutWon(2000);
         storeSale();
         loadSale(kToday, 142570);
         PrintReceipt(kToday, 142570, 0);
     }},
    {"sale_credit_three_copies",
     [] {
         giSetOiPrnSu = 3;
         PosPrnHead1 = QStringLiteral("연말 특별 할인");
         // The second header line is left empty on purpose, so the golden text shows how a gap
         // between two filled lines is handled.
         PosPrnHead3 = QStringLiteral("매주 수요일 휴무");
         saleSlip(kToday, 142571, {kTwoGoods[0]});
         PanChitCsBuf.GcPctOisang = layoutWon(7000);
         PanChitCsBuf.GcPctTrsKey = Currency(41);
         // The partner's figures follow from the sale: 15,000 before it plus the 7,000 on credit
         // gives 22,000.
         PanChitCsBuf.GcPctTrsYMisu = layoutWon(12000);
         PanChitCsBuf.GcPctTrsCMisu = layoutWon(15000);
         PanChitCsBuf.GcPctTrsNMisu = layoutWon(22000);
         storeSale();
         loadSale(kToday, 142571);
         PrintReceipt(kToday, 142571, 0);
     }},
    {"sale_reprint_card",
     [] {
         PosCardCnt = 0;  // a card-sale slip follows every card sale
         saleSlip(kToday, 142572, kTwoGoods);
         TPanChitCs& c = PanChitCsBuf;
         // The sum of all cards and the amount of the first card are separate fields; with a
         // single card they are equal, and the two-card case below splits 8,000 into 5,000 and
         // 3,000.
         c.GcPctCard = c.GcPctCard1 = layoutWon(8000);
         c.GsPctCardNo1 = QStringLiteral("941012******3456");
         c.GsPctCdGubun1 = QStringLiteral("03");
         c.GsPctCmitNo1 = QStringLiteral("30012345");
         c.GsPctCmitDate1 = QStringLiteral("20261212");
         c.GsPctCdComName1 = QStringLiteral("한빛카드");
         c.GsPctGamyNo1 = QStringLiteral("701234567");
         c.GsPctDanNo1 = QStringLiteral("1234567890");
         c.GsPctCard1Msg2 = QStringLiteral("포인트 120점 적립");
         c.GiPctPosNo = 3;  // written at another counter
         storeSale();
         PrintReceipt(kToday, 142572, 1);
     }},
    {"sale_issue_date",
     [] {
         saleSlip(QStringLiteral("20261205"), 93010, kTwoGoods);
         TPanChitCs& c = PanChitCsBuf;
         c.GcPctCard = c.GcPctCard1 = layoutWon(8000);
         c.GsPctGamyNo1 = QStringLiteral("KeyIn");
         c.GiPctSss6 = 15;
         c.GiPctSss7 = 20261206;
         storeSale();
         // The wanted issue date differs from both the day of sale and the field set above.
         // PrintReceipt empties the global, so it has to be set anew for every print.
         gsPanHelpPrtDate = QStringLiteral("20261212");
         PrintReceipt(QStringLiteral("20261205"), 93010, 1);
     }},
    {"sale_cards_keyin_points",
     [] {
         saleSlip(kToday, 142573, kTwoGoods);
         TPanChitCs& c = PanChitCsBuf;
         c.GcPctCard = layoutWon(8000);
         c.GcPctCard1 = layoutWon(5000);
         c.GsPctCardNo1 = QStringLiteral("451844******1001");
         c.GsPctCdGubun1 = QStringLiteral("00");
         c.GsPctCmitNo1 = QStringLiteral("11112222");
         c.GsPctCmitDate1 = QStringLiteral("20261212");
         c.GsPctCdComName1 = QStringLiteral("바다카드");
         c.GsPctGamyNo1 = QStringLiteral("801000001");
         c.GsPctDanNo1 = QStringLiteral("1234567890");
         c.GcPctCard2 = layoutWon(3000);
         c.GsPctCardNo2 = QStringLiteral("552133******2002");
         c.GsPctCdGubun2 = QStringLiteral("00");
         c.GsPctCmitNo2 = QStringLiteral("33334444");
         c.GsPctCmitDate2 = QStringLiteral("20261212");
         c.GsPctCdComName2 = QStringLiteral("산카드");
         c.GsPctGamyNo2 = QStringLiteral("KeyIn");
         // The key leads to the customer row added in SetUp, which supplies the name for the
         // points part.
         c.GcPctCstKey = Currency(31);
         c.GcPctCstNPnt = layoutWon(1500);
         c.GcPctCstAddPnt = layoutWon(80);
         c.GcPctCstAddGdsPnt = layoutWon(30);
         c.GcPctCstPntToMoney = layoutWon(1000);
         c.GcPctCstMoneySubPnt = layoutWon(1000);
         c.GcPctCstPntUpCnt = layoutWon(50);
         c.GcPctCstUseAblePntWon = layoutWon(1000);
         storeSale();
         loadSale(kToday, 142573);
         PrintReceipt(kToday, 142573, 0);
     }},
    {"sale_return_linked",
     [] {
         // Quantity -1 at 3,500 makes the line and the slip total -3,500, and the money fields
         // below carry the same sign.
         saleSlip(kToday, 142574,
                  {{QStringLiteral("8801234567890"), QStringLiteral("사과"), QStringLiteral("1kg"), -1, 3500}});
         TPanChitCs& c = PanChitCsBuf;
         c.GcPctMoney = layoutWon(-3500);
         c.GcPctCGum = layoutWon(-3500);
         c.GiPctSss6 = 15;
         c.GiPctSss7 = 20261201;
         c.GiPctSss8 = 4;  // its cash-receipt cancellation
         storeSale();
         loadSale(kToday, 142574);
         PrintReceipt(kToday, 142574, 0);
     }},
    {"sale_discount_and_scale",
     [] {
         // The lines come to 3,600 + 15,000 + 100 = 18,700. Each has a mech amount above its price
         // (1,500 against 1,200 for the milk), and the last one sets all three flags at once.
         saleSlip(
             kToday, 142575,
             {{QStringLiteral("8801111222233"), QStringLiteral("우유 1L"), {}, 3, 1200, 1500},
              {QStringLiteral("9812345012345"), QStringLiteral("한우 등심"), QStringLiteral("300g"), 1, 15000, 18000},
              {QStringLiteral("0123456"), QStringLiteral("봉투"), {}, 1, 100, 120, 1, 1, 1}});
         TPanChitCs& c = PanChitCsBuf;
         // Taken from the computed total, so the payment stays right when the goods above are
         // changed.
         c.GcPctMoney = c.GcPctHab;
         c.GoPctMoneyBillNo = 3;
         c.GsPctMoneyBillDate = QStringLiteral("20261213");
         // The identifying number is printed with its last four characters masked, as the test on
         // commands in names shows.
         c.GsPctDanNo3 = QStringLiteral("01012345678");
         storeSale();
         loadSale(kToday, 142575);
         PrintReceipt(kToday, 142575, 0);
     }},
    {"closing_report",
     [] {
         // Both settings must be 1 for the returned goods and the denominations to be printed;
         // other values leave those parts out.
         setPosSetting(QStringLiteral("PosSalePrn5"), QStringLiteral("1"));
         setPosSetting(QStringLiteral("PosSalePrn9"), QStringLiteral("1"));
         setPosSetting(QStringLiteral("giSetCoin50000"), QStringLiteral("3"));
         setPosSetting(QStringLiteral("giSetCoin100"), QStringLiteral("12"));
         ClearTemDataCs();
         TTemDataCs& t = TemDataCsBuf;
         today(t);
         t.GiTemPosNo = 7;
         t.GcTemPsnKey = Currency(5);
         t.GsTemStDate = QStringLiteral("20261211");
         t.GsTemStTime = QStringLiteral("213000");
         t.GsTemWrtDate = kToday;
         t.GsTemWrtTime = QStringLiteral("220510");
         t.GcTemMnyInitGum = layoutWon(100000);
         // The deposits must add up to this sum: five of 10,000 and the 20,000 in the field for
         // the sixth and seventh make 70,000.
         t.GcTemMnyDpsGum = layoutWon(70000);
         // The five deposits lie in separately named fields, so a list of pointers stands in for
         // an index. Each tuple must hold amount, date and time of the same deposit.
         for (auto [gum, date, time] :
              {std::tuple{&t.GcTemMnyDps1Gum, &t.GsTemMnyDps1WrtDate, &t.GsTemMnyDps1WrtTime},
               std::tuple{&t.GcTemMnyDps2Gum, &t.GsTemMnyDps2WrtDate, &t.GsTemMnyDps2WrtTime},
               std::tuple{&t.GcTemMnyDps3Gum, &t.GsTemMnyDps3WrtDate, &t.GsTemMnyDps3WrtTime},
               std::tuple{&t.GcTemMnyDps4Gum, &t.GsTemMnyDps4WrtDate, &t.GsTemMnyDps4WrtTime},
               std::tuple{&t.GcTemMnyDps5Gum, &t.GsTemMnyDps5WrtDate, &t.GsTemMnyDps5WrtTime}}) {
             *gum = layoutWon(10000);
             *date = kToday;
             *time = QStringLiteral("150000");
         }
         t.GcTemMnyDpsxGum = layoutWon(20000);  // the sixth and seventh deposits
         // Cash 200,000, card 120,000 and credit 30,000 make 350,000.
         t.GcTemHab = layoutWon(350000);
         t.GcTemMnsHab = layoutWon(-3500);
         t.GcTemMoney = layoutWon(200000);
         t.GcTemCard = layoutWon(120000);
         t.GcTemOisang = layoutWon(30000);
         t.GcTemJaSangpum = layoutWon(5000);
         t.GcTemCoin = layoutWon(300);
         t.GcTemPoint = layoutWon(1000);
         t.GcTemMnyInGum = layoutWon(196500);
         // 100,000 at the start, 70,000 deposited and 196,500 taken in give 366,500; the cash
         // taken is the 200,000 less the 3,500 returned.
         t.GcTemMnyNowGum = layoutWon(366500);
         t.GsTemText1 = QStringLiteral("142572 한빛카드 8,000");
         t.GsTemText3 = QStringLiteral("142574 사과 -3,500");
         InsertTemDataCs();
         // Emptying the buffers shows that the reprint takes every figure from the stored row.
         ResetJournal();
         PrintCloseReport(kToday, 1, 1);
     }},
    {"cash_receipt_business_later_day",
     [] {
         ClearPanMoneyCs();
         TPanMoneyCs& m = PanMoneyCsBuf;
         today(m);
         m.GsPmoWrtTime = QStringLiteral("150102");
         // The receipt is written on the 12th for a sale of the 9th, so the slip has two different
         // dates to show.
         m.GsPmoChtDate = QStringLiteral("20261209");
         m.GoPmoChtNo = 101530;
         m.GcPmoCstKey = Currency(31);
         m.GiPmoSaupChk = 1;
         m.GsPmoDanNo = QStringLiteral("1234567890");
         m.GsPmoCardNo = QStringLiteral("1234567890");
         m.GsPmoCmitDate = kToday;
         m.GsPmoCmitNo = QStringLiteral("123456789");
         m.GcPmoMoney = layoutWon(55000);
         InsertPanMoneyCs();
         ResetJournal();
         PrintCashReceipt(kToday, 1, 1);
     }},
    {"points_slip",
     [] {
         ReadCstCode(Currency(31), {});
         saleSlip(QStringLiteral("20261130"), 101530, kTwoGoods);
         storeSale();
         loadSale(QStringLiteral("20261130"), 101530);
         // The third amount is the sum of the first two: 1,200 + 300 = 1,500.
         PrintPointSlip(layoutWon(1200), layoutWon(300), layoutWon(1500));
     }},
    {"delivery_two_copies_held_source",
     [] {
         heldSlip(kTwoGoods);
         // Number and total of the held slip are read from its buffers, so this must come before
         // ResetJournal.
         deliverySlip(2, kToday, WatChitCsBuf.GoWctChtNo, WatChitCsBuf.GcWctHab, kTwoGoods);
         ResetJournal();
         PrintDlvSlip(kToday, 1, 1);
     }},
    {"delivery_three_copies_sale_source",
     [] {
         giBadalPrintSu = 3;
         saleSlip(QStringLiteral("20261211"), 142576, kTwoGoods);
         // The total is kept in a variable because storeSale empties the buffers it is read from.
         const Currency total = PanChitCsBuf.GcPctHab;
         storeSale();
         deliverySlip(1, QStringLiteral("20261211"), 142576, total, {kTwoGoods[0]});
         PrintDlvSlip(kToday, BdlChitCsBuf.GoBctChtNo, 0);
     }},
    {"delivery_blank_customer_form",
     [] {
         ReadCstCode(Currency(31), {});
         PrintCstDlvSlip();
     }},
    {"screen_slip",
     [] {
         PosPrnMsg2 = QStringLiteral("화면 출력 전용");
         // The same article on three lines gives a total of 3 x 1,100 = 3,300 and shows how
         // repeated goods are laid out.
         const Goods g{QStringLiteral("8800000000011"), QStringLiteral("라면"), {}, 1, 1100};
         screenSlip({g, g, g});
         PrintPrtSlip(kToday, PrtChitCsBuf.GoPrtChtNo, 0);
     }},
    {"held_slip_reprint",
     [] {
         const Goods g{QStringLiteral("8800000000011"), QStringLiteral("라면"), {}, 1, 1100};
         heldSlip({g, g, g});
         ResetJournal();
         PrintWatSlip(kToday, 1, 1);
     }},
};

TEST_P(Layouts, PrintedAsTheGoldenTexts)
{
    for (const LayoutCase& c : kLayoutCases) {
        SCOPED_TRACE(c.golden);
        // The framework builds the fixture once per test, not per case, so it is taken down and
        // built again by hand. This empties the capture file, restarts the slip numbers and drops
        // the settings of the case before.
        TearDown();
        SetUp();
        c.print();
        printtest::expectGolden(QString::fromLatin1(c.golden), printed(captured()));
    }
}

// ---------------------------------------------------------------- rules around the layouts

TEST_P(Layouts, CreditSaleCopiesAreIdenticalSends)
{
    giSetOiPrnSu = 3;
    // The slip is never stored: a first print works from the buffers alone.
    saleSlip(kToday, 5, kTwoGoods);
    PanChitCsBuf.GcPctOisang = PanChitCsBuf.GcPctHab;
    PrintReceipt(kToday, 5, 0);
    const QByteArray all = captured();
    // Checked first, because the division below would hide a remainder and blur what the
    // comparison proves.
    ASSERT_EQ(all.size() % 3, 0);
    const QByteArray one = all.left(all.size() / 3);
    EXPECT_EQ(all, one + one + one);

    for (int copies : {1, 2, 4}) {  // 2 adds one send; anything but 2 or 3 adds none
        clearCapture();
        giSetOiPrnSu = copies;
        PrintReceipt(kToday, 5, 0);
        EXPECT_EQ(captured().size(), one.size() * (copies == 2 ? 2 : 1)) << copies;
    }
}

TEST_P(Layouts, ReceiptSwitchPrinterTypeAndIssueDate)
{
    saleSlip(kToday, 7, kTwoGoods);
    storeSale();
    loadSale(kToday, 7);

    SelectPrintOnOff = 1;
    // Set although the switch forbids printing: the date must not survive a refused print and turn
    // up on the next customer's receipt.
    gsPanHelpPrtDate = QStringLiteral("20261201");
    PrintReceipt(kToday, 7, 0);
    EXPECT_TRUE(captured().isEmpty());
    EXPECT_TRUE(gsPanHelpPrtDate.isEmpty());  // consumed although nothing printed
    PrintPointSlip(layoutWon(1), layoutWon(1), layoutWon(2));
    PrintCashReceipt(kToday, 1, 0);
    PrintDlvSlip(kToday, 1, 0);
    PrintWatSlip(kToday, 1, 0);
    EXPECT_TRUE(captured().isEmpty());

    PrintReceipt(kToday, 7, 1);  // a reprint prints with the switch off
    EXPECT_FALSE(captured().isEmpty());
    clearCapture();
    PrintCloseReport(kToday, 0, 0);  // the closing report never minds the switch
    EXPECT_FALSE(captured().isEmpty());
    clearCapture();
    PrintCstDlvSlip();
    EXPECT_FALSE(captured().isEmpty());

    clearCapture();
    SelectPrintOnOff = 0;
    // Printer type 1 stops even what ignores the switch: the reprint, the closing report and the
    // blank delivery form.
    giSetPrint = 1;
    PrintReceipt(kToday, 7, 1);
    PrintCloseReport(kToday, 0, 0);
    PrintCstDlvSlip();
    EXPECT_TRUE(captured().isEmpty());
}

TEST_P(Layouts, MissingSlipsPrintNothing)
{
    // No slip has been stored yet, so number 404 is not found by any of the six. They must return
    // without sending so much as a header or a cut.
    PrintReceipt(kToday, 404, 1);
    PrintCloseReport(kToday, 404, 1);
    PrintCashReceipt(kToday, 404, 1);
    PrintDlvSlip(kToday, 404, 1);
    PrintPrtSlip(kToday, 404, 1);
    PrintWatSlip(kToday, 404, 1);
    EXPECT_TRUE(captured().isEmpty());

    // With zero copies even an existing delivery slip prints nothing, and neither does the blank
    // form.
    giBadalPrintSu = 0;
    deliverySlip(0, {}, 0, layoutWon(3500), {kTwoGoods[0]});
    PrintDlvSlip(kToday, 1, 1);
    PrintCstDlvSlip();
    EXPECT_TRUE(captured().isEmpty());
}

// The cuts of a decoded print; a drawer pulse in it fails the test.
int cutsWithoutDrawer(const escpos::Result& r)
{
    int cuts = 0;
    for (const escpos::Item& item : r.items) {
        // EXPECT and not ASSERT, since ASSERT works only in functions returning void; the count is
        // still completed after a failure.
        EXPECT_NE(item.kind, escpos::Item::Kind::Drawer);
        cuts += item.kind == escpos::Item::Kind::Cut ? 1 : 0;
    }
    return cuts;
}

// Texts of the databases holding printer commands (ESC "p" the drawer, ESC "i" the cut, ESC "!"
// double width, ESC "@" reset, a line end, a TAB) print as text: the printer, read back by the
// independent decoder, sees no command of theirs. The database keeps them as they came.
TEST_P(Layouts, CommandsInNamesAndMessagesPrintAsText)
{
    const QString esc(QChar(0x1B));
    // The letters matter: ESC p takes three parameter bytes, and 0x01, '@' and 'P' supply them, so
    // this name holds a complete drawer command. The control characters are joined as separate
    // QChars, which keeps a hex escape from swallowing the letters after it.
    const QString drawerName = QStringLiteral("사과") + esc + u'p' + QChar(0x01) + QStringLiteral("@P끝");
    const QString cutName = QStringLiteral("생수\r\n") + esc + QStringLiteral("i\t2L");
    const QString wideKyg = esc + u'!' + QChar(0x20) + QStringLiteral("1kg") + QChar(0x7F);
    saleSlip(kToday, 142590,
             {{QStringLiteral("8801234567890"), drawerName, wideKyg, 2, 3500},
              {QStringLiteral("8809876543210"), cutName, {}, 1, 1000}});
    TPanChitCs& c = PanChitCsBuf;
    c.GcPctCard = c.GcPctCard1 = layoutWon(8000);
    c.GsPctCardNo1 = QStringLiteral("941012******3456");
    c.GsPctCdGubun1 = QStringLiteral("00");
    c.GsPctCdComName1 = QStringLiteral("한빛") + esc + QStringLiteral("@카드");
    c.GsPctCard1Msg2 = esc + QStringLiteral("i포인트\r\n적립");
    c.GoPctMoneyBillNo = 3;  // the cash receipt's number as the customer gave it
    c.GsPctMoneyBillDate = kToday;
    c.GsPctDanNo3 = QStringLiteral("010") + esc + QStringLiteral("p456789");
    storeSale();
    loadSale(kToday, 142590);
    // Cleaning belongs to printing and not to storing, so the name must come back from the journal
    // with its control characters.
    EXPECT_EQ(PanGodsCsBuf[1].GsPcgGdsName, drawerName);  // kept as received

    PrintReceipt(kToday, 142590, 0);

    const escpos::Result r = escpos::decode(captured());
    ASSERT_TRUE(r.ok()) << r.error.toStdString() << " at byte " << r.errorOffset;
    const int cuts = cutsWithoutDrawer(r);
    EXPECT_EQ(cuts, 1);  // the slip's own
    const QString text = escpos::render(r);
    // Each control character turns into exactly one blank, which keeps the column count: CR, LF
    // and ESC leave three blanks before the "i", and the TAB leaves one after it. The last text
    // also shows the mask, laid over the final four characters of the customer's number.
    for (const QString& shown :
         {QStringLiteral("사과 p @P끝 ! 1kg"), QStringLiteral("생수   i 2L"), QStringLiteral("한빛 @카드"),
          QStringLiteral("i포인트  적립"), QStringLiteral("3 - 010 p45****")})
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << "\n" << text.toStdString();
}

// The closing report's three lists name card companies, partners and returned goods as the
// databases hold them: a drawer or cut command in a name prints as text, the stored report too.
TEST_P(Layouts, CommandsInClosingListsPrintAsText)
{
    const QString esc(QChar(0x1B));
    setPosSetting(QStringLiteral("PosSalePrn5"), QStringLiteral("1"));  // the returned-goods list printed
    ClearTemDataCs();
    TTemDataCs& t = TemDataCsBuf;
    today(t);
    t.GcTemPsnKey = Currency(5);
    // The three texts are built with the functions that compose them for a report, so the names
    // pass through the same formatting as in use. Card key 7 shows as 007 and partner number 12 as
    // 000012.
    t.GsTemText1 = CardTextOf({{{7, QStringLiteral("한빛") + esc + QStringLiteral("p카드")}, {1, layoutWon(8000)}}}, 1);
    t.GsTemText2 = CreditLineOf(12, QStringLiteral("대한") + esc + QStringLiteral("i상사"), layoutWon(30000));
    t.GsTemText3 = BanpumTextOf({{QStringLiteral("생수") + esc + QStringLiteral("p") + QChar(0x07) + QChar(0x19),
                                  QStringLiteral("2L"), Currency(-1), layoutWon(-1000)}});
    InsertTemDataCs();
    ResetJournal();

    PrintCloseReport(kToday, 1, 1);

    const escpos::Result r = escpos::decode(captured());
    ASSERT_TRUE(r.ok()) << r.error.toStdString() << " at byte " << r.errorOffset;
    const int cuts = cutsWithoutDrawer(r);
    EXPECT_EQ(cuts, 1);  // the report's own
    const QString text = escpos::render(r);
    // In the returned goods the two control characters after the "p" give two blanks, and the
    // separator before "2L" a third.
    for (const QString& shown :
         {QStringLiteral("007:한빛 p카드"), QStringLiteral("000012:대한 i상사"), QStringLiteral("생수 p   2L")})
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << "\n" << text.toStdString();
}

TEST_P(Layouts, ReprintIsNotNarrowedByAnEarlierSearch)
{
    saleSlip(kToday, 9, kTwoGoods);
    PanChitCsBuf.GcPctCstKey = Currency(31);
    storeSale();
    giPanHelpSelt = 3;  // the last search looked for slips without a customer
    PrintReceipt(kToday, 9, 1);
    // Slip 9 belongs to customer 31, so a lookup still limited to slips without a customer would
    // find nothing and print nothing. The name in the output proves the slip was read.
    EXPECT_NE(printed(captured()).find("이고객"), std::string::npos);
}

TEST_P(Layouts, DeliveryCopyLeavesTheSaleInProgressAlone)
{
    saleSlip(QStringLiteral("20261211"), 142576, kTwoGoods);
    const Currency total = PanChitCsBuf.GcPctHab;
    storeSale();
    deliverySlip(1, QStringLiteral("20261211"), 142576, total, {kTwoGoods[0]});
    saleSlip(kToday, 31, {kTwoGoods[1]});  // the sale on the screen
    // Buffers and count together describe the sale in progress, so both are checked after the
    // print.
    PanChitCsCount = 1;

    PrintDlvSlip(kToday, BdlChitCsBuf.GoBctChtNo, 0);
    const std::string out = printed(captured());
    EXPECT_NE(out.find("생수 2L"), std::string::npos);  // copy 1 lists the source sale's goods
    EXPECT_EQ(PanChitCsBuf.GoPctChtNo, 31);
    EXPECT_EQ(PanGodsCsBuf[1].GsPcgGdsName, kTwoGoods[1].name);
    // The source sale has its second article in slot 3, the sale on the screen has only slot 1. A
    // key left in slot 3 would mean that lines of the source had stayed behind in the buffers.
    EXPECT_TRUE(PanGodsCsBuf[3].GcPcgGdsKey.isZero());
    EXPECT_EQ(PanChitCsCount, 1);
}

TEST_P(Layouts, ClosingReportReadsCashierAndOptionsAtPrintTime)
{
    ClearTemDataCs();
    TemDataCsBuf.GcTemPsnKey = Currency(5);
    // The list is filled, so the missing heading below is due to the setting and not to an empty
    // text.
    TemDataCsBuf.GsTemText3 = QStringLiteral("반품목록");
    TemDataCsBuf.GcTemMnyDps1Gum = layoutWon(1000);
    PrintCloseReport(kToday, 0, 0);
    std::string out = printed(captured());
    EXPECT_NE(out.find("계산원:(000033)박마감"), std::string::npos);
    EXPECT_EQ(out.find("상품반품내역"), std::string::npos);  // PosSalePrn5 not 1
    EXPECT_EQ(out.find("권     종"), std::string::npos);     // PosSalePrn9 not 1
    // The line for the sixth and seventh deposits appears only when there is an amount for it;
    // here just the first deposit is set.
    EXPECT_EQ(out.find("중간입금x"), std::string::npos);
    EXPECT_EQ(out.find("재발행됨"), std::string::npos);

    clearCapture();
    // This needs the print above: the number and name that remain are those it read for key 5.
    TemDataCsBuf.GcTemPsnKey = Currency(999);  // no such cashier: the number and name stay
    PrintCloseReport(kToday, 0, 0);
    EXPECT_NE(printed(captured()).find("계산원:(000033)박마감"), std::string::npos);
}

// An amount wider than its column of the closing report prints without its thousands separators,
// never cut at the left into another amount.
TEST_P(Layouts, ClosingReportPrintsWideAmountsWhole)
{
    ClearTemDataCs();
    TTemDataCs& t = TemDataCsBuf;
    t.GcTemPsnKey = Currency(5);
    // With separators the figure is 13 characters for 12 columns, without them 10, so it fits and
    // gets two blanks in front. The deposit goes the same way, from 14 characters to 11 in a field
    // of 13.
    t.GcTemHab = layoutWon(1004403112);            // 총판매: 12 columns
    t.GcTemMnyNowGum = layoutWon(1004403112);      // 실잔액: 12 columns
    t.GcTemMnyDps1Gum = layoutWon(21004403112LL);  // 중간입금1: 13 columns
    t.GsTemMnyDps1WrtDate = kToday;
    t.GsTemMnyDps1WrtTime = QStringLiteral("150000");
    PrintCloseReport(kToday, 0, 0);
    const std::string out = printed(captured());
    // This is what would be left if 1,004,403,112 were cut at the left to 12 columns. A cut
    // deposit, 1,004,403,112 out of 21,004,403,112, contains it too, so one search covers all
    // three amounts.
    EXPECT_EQ(out.find(",004,403,112"), std::string::npos) << out;  // no cut figure
    EXPECT_NE(out.find("«총판매 :   1004403112»"), std::string::npos);
    EXPECT_NE(out.find("«실잔액 :   1004403112»"), std::string::npos);
    EXPECT_NE(out.find("중간입금1 2026-12-12 15:00:00  21004403112"), std::string::npos);
    EXPECT_NE(out.find("«기  초 :            0»"), std::string::npos);  // those that fit as before
}

// Runs each TEST_P above once per database engine, with the engine as the parameter that SetUp
// hands to TempDatabase.
KORVANE_INSTANTIATE_ENGINES(Layouts);

}  // namespace
