// The search panel's reading of the entry, its look-up filters and its decisions on slips,
// with recording readers and actions; and the day's slips a printed 13-digit number names, over
// both engines.

#include "counter/untSeekPanel.h"

#include "backoffice/untDlvSelt.h"
#include "backoffice/untMnyHelp.h"
#include "backoffice/untPanHelp.h"
#include "backoffice/untWatHelp.h"
#include "counter/untGdsHelp.h"
#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "journal/untDbCreate.h"
#include "journal/untDbPanme.h"
#include "platform/db/Dialect.h"
#include "platform/db/Record.h"
#include "printing/untPrinter_Copies.h"
#include "records/untCdeType_Customer.h"
#include "sale/untMainPanRead.h"
#include "sale/untPanme.h"
#include "sale/untReturnLink.h"
#include "sale/untSaleHooks.h"
#include "support/TestSupport.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace Qt::StringLiterals;

namespace {

// The fixed "today" of these tests. Plain entries such as "123" are expected to resolve to this
// day, and the fakes further down stamp it on the slips they make, so expected call texts spell it
// out as 20260315.
const QString kPanelDay = u"20260315"_s;

// Scope guard for the work date. The destructor clears gsWorkDate even when an ASSERT leaves the
// test early, so a later test does not inherit this day.
struct WorkDate {
    WorkDate() { gsWorkDate = kPanelDay; }
    ~WorkDate() { gsWorkDate.clear(); }
};

}  // namespace

TEST(untSeekPanel, ReadsTheEntry)
{
    // The guard needs a name. An unnamed temporary would be destroyed at the end of this
    // statement, and the cases that expect kPanelDay would then read an empty work date.
    WorkDate today;
    struct Case {
        QString entry;
        QString text;
        // The digits of the entry as one whole number, with letters, quotes and an inner dash left
        // out: "250105-42" gives 25010542. A leading sign makes it negative. Long entries keep
        // their last twelve digits, so 26031012345699 gives 31012345699.
        qint64 value;
        // Empty where a dash has something other than six characters before it, which covers
        // "-5678" too, as nothing stands before its dash. "/5678" has the same negative value but
        // keeps today's date.
        QString date8;
        // Zero stands for no usable slip number. In a 14-digit entry the number is digits seven to
        // twelve: 260310 123456 99 gives date 20260310, slip 123456 and check digits 99.
        int chtNo;
        QString id;
    };
    const Case cases[] = {
        {u"123"_s, u"123"_s, 123, kPanelDay, 123, {}},
        {u"250105-42"_s, u"250105-42"_s, 25010542, u"20250105"_s, 42, {}},
        {u"2501-42"_s, u"2501-42"_s, 250142, {}, 42, {}},               // the date part is not six characters
        {u"1234567"_s, u"1234567"_s, 1234567, kPanelDay, 0, {}},        // out of 1..999,999
        {u"250105-0"_s, u"250105-0"_s, 2501050, u"20250105"_s, 0, {}},  // no slip 0
        {u"991231-5"_s, u"991231-5"_s, 9912315, u"19991231"_s, 5, {}},  // a later year is of the last century
        // A sale's 14-digit number: date and number; its check digits name the sale (below).
        {u"26031012345699"_s, u"26031012345699"_s, 31012345699, u"20260310"_s, 123456, u"26031012345699"_s},
        // A 13-digit number keeps today until its kind is read.
        {u"2603100301233"_s, u"2603100301233"_s, 603100301233, kPanelDay, 0, u"2603100301233"_s},
        // "/" and "+" read as "-": a telephone entry is never a positive number.
        {u"/5678"_s, u"/5678"_s, -5678, kPanelDay, 5678, {}},
        {u"+5678"_s, u"+5678"_s, -5678, kPanelDay, 5678, {}},
        {u"-5678"_s, u"-5678"_s, -5678, {}, 5678, {}},
        {u" 'a\"1 "_s, u"`a`1"_s, 1, kPanelDay, 1, {}},
    };
    // The check digits are the last two of a 14-digit number. An entry without them gives -1 and
    // not 0, because 00 is a possible pair of digits; the fake loadPanSlip below tells the two
    // apart by check >= 0.
    EXPECT_EQ(ParseSeekEntry(u"26031012345699"_s).check, 99);
    EXPECT_EQ(ParseSeekEntry(u"123"_s).check, -1);
    for (const Case& c : cases) {
        const SeekEntry e = ParseSeekEntry(c.entry);
        SCOPED_TRACE(c.entry.toStdString());
        EXPECT_EQ(e.text, c.text);
        EXPECT_EQ(e.value, Currency::fromWhole(c.value));
        EXPECT_EQ(e.slipDate8(), c.date8);
        EXPECT_EQ(e.chtNo, c.chtNo);
        EXPECT_EQ(e.id, c.id);
    }
}

TEST(untSeekPanel, LookupFiltersOfTheFirstThreeModes)
{
    using K = LookupFilter::Kind;
    using P = LookupFilter::PhoneMatch;
    // Builds the expected filter field by field. A case that expects {} compares with a
    // default-constructed filter, which stands for an entry that gives no condition.
    const auto filter = [](K kind, const QString& text, qint64 number, P match, const QString& business = {}) {
        LookupFilter f;
        f.kind = kind;
        f.text = text;
        f.number = Currency::fromWhole(number);
        f.phoneMatch = match;
        f.businessNo = business;
        return f;
    };
    struct Case {
        int mode;
        QString entry;
        LookupFilter expected;
    };
    // Length decides whether the entry is also matched as text: goods "8801" is a number alone,
    // "88012" both. A sign takes the text at a shorter length, sets the number to 0 and picks the
    // telephone match: "-" gives EndsWithNormalOnly, "+" EndsWith, "/" Contains. A lone "0" means
    // the walk-in number for customers but no condition for goods and partners. Partner entries
    // without a sign also fill the business number, even "12".
    const Case cases[] = {
        {1, u"8801"_s, filter(K::GoodsSearch, {}, 8801, P::None)},  // number or price only
        {1, u"88012"_s, filter(K::GoodsSearch, u"88012"_s, 88012, P::None)},
        {1, u"0"_s, {}},
        {2, u"123"_s, filter(K::CustomerSearch, {}, 123, P::None)},  // too short for a telephone
        {2, u"12345"_s, filter(K::CustomerSearch, u"12345"_s, 12345, P::EndsWithNormalOnly)},
        {2, u"-5678"_s, filter(K::CustomerSearch, u"5678"_s, 0, P::EndsWithNormalOnly)},
        {2, u"+5678"_s, filter(K::CustomerSearch, u"5678"_s, 0, P::EndsWith)},
        {2, u"/5678"_s, filter(K::CustomerSearch, u"5678"_s, 0, P::Contains)},
        {2, u"0"_s, filter(K::CustomerSearch, SeekWalkInMobileNo, 0, P::Equals)},
        {2, u"/"_s, {}},
        {3, u"1234567890"_s,
         filter(K::PartnerSearch, u"1234567890"_s, 1234567890, P::EndsWithNormalOnly, u"1234567890"_s)},
        {3, u"12"_s, filter(K::PartnerSearch, {}, 12, P::None, u"12"_s)},
        {3, u"+12"_s, filter(K::PartnerSearch, u"12"_s, 0, P::EndsWith)},
        {3, u"0"_s, {}},
    };
    for (const Case& c : cases) {
        const SeekEntry e = ParseSeekEntry(c.entry);
        // The three readers are called directly, without RunSeekPanel, so this test needs no
        // actions installed. Mode 3 is the fall-through branch; a case with another mode would be
        // read as a partner entry.
        const LookupFilter f = c.mode == 1   ? SeekGoodsFilter(e)
                               : c.mode == 2 ? SeekCustomerFilter(e)
                                             : SeekPartnerFilter(e);
        EXPECT_EQ(f, c.expected) << c.mode << ' ' << c.entry.toStdString();
    }
}

TEST(untSeekPanel, PastedQuotesAndWildcardsChangeNoStatement)
{
    const auto condition = [](const QString& entry) {
        return GdsHelpFilterCondition(SeekGoodsFilter(ParseSeekEntry(entry)));
    };
    const TGdsHelpCondition plain = condition(u"88012"_s);
    // A fatal check, since the values are indexed up to 7 below. The first value is the number and
    // the last four are the text patterns.
    ASSERT_EQ(plain.values.size(), 8);
    for (const QString& pasted : {u"『%』88012"_s, u"%_'88012"_s}) {
        const TGdsHelpCondition c = condition(pasted);
        EXPECT_EQ(c.sql, plain.sql);  // the same statement: the pasted text is only a bound value
        ASSERT_EQ(c.values.size(), 8);
        EXPECT_EQ(c.values.first(), plain.values.first());  // its digits are the number
        // Rebuilds the expected pattern in the order that matters: the pasted text is made safe
        // and escaped first, and the outer "%" signs are added last. Escaping after that would
        // turn the two real wildcards into plain characters.
        const QString pattern = u"%"_s + db::escapeLike(StrSqlSafeTrim(pasted, 0)) + u"%"_s;
        // Makes sure the escaping took place in the expectation itself. Without this check the
        // loop below would also pass if escapeLike left the pasted "%" as it was and both sides
        // agreed on the wrong pattern.
        EXPECT_TRUE(pattern.contains(u"\\%"_s));
        for (qsizetype i = 4; i < 8; ++i)
            EXPECT_EQ(c.values[i].toString(), pattern);
    }
}

TEST(untSeekPanel, LastSlipTextAndTheHelpThatShowsIt)
{
    WorkDate today;
    // Three forms are checked: "?" when there is no last slip, the bare number when it is of the
    // work date, and date-number for another day. "260314-57" is the form ParseSeekEntry reads
    // back, so the text shown can be typed as an entry.
    giLastChtNo = 0;
    EXPECT_EQ(LastSlipText(), u"?"_s);
    giLastChtNo = 57;
    gsLastChitDate = kPanelDay;
    EXPECT_EQ(LastSlipText(), u"57"_s);
    gsLastChitDate = u"20260314"_s;
    EXPECT_EQ(LastSlipText(), u"260314-57"_s);
    EXPECT_TRUE(SeekPanelHelp(5).split(u'\n').contains(u"F5:마지막전표(260314-57)"_s));
    giBadalPrintSu = 3;
    EXPECT_TRUE(SeekPanelHelp(9).split(u'\n').contains(u"F3:인쇄매수 변경 (3장)"_s));
    // The modes run from 1 to 9. Numbers on either side of that range give empty texts.
    EXPECT_TRUE(SeekPanelTitle(0).isEmpty());
    EXPECT_TRUE(SeekPanelHelp(10).isEmpty());
    giBadalPrintSu = 0;
    giLastChtNo = 0;
    gsLastChitDate.clear();
}

// ---------------------------------------------------------------- decisions with fakes

namespace {

// One row of the decision tables: an entry typed in a mode, the slips that exist, and all that
// must follow. The fakes record into calls and the whole list is compared, so an extra call or a
// changed order fails as well as a missing one.
struct Decision {
    const char* what;
    int mode;
    QString entry;
    // The kind chosen on the panel. It matters for plain and dated numbers in mode 4; a 13-digit
    // number carries its own kind in its last digit and overrules it.
    SeekSlipKind checked;
    bool online;
    QStringList slips;
    QStringList calls;
    QString message;
    // Whether the entry is emptied. In the tables below this goes with BadNumber, while a slip
    // that was not found, or belongs to another counter, leaves the entry standing.
    bool cleared;
};

// Readers over a set of slips ("pan0 20260315 123": kind, source, date, number) and actions that
// write what they were asked into calls.
class SeekPanelRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        gsWorkDate = kPanelDay;
        // This counter is 03, which the 13-digit cases depend on: digits seven and eight name the
        // counter, so 2603100301231 belongs here and 2603100501233 does not.
        giSetPosNo = 3;
        giDbOnLine = 1;
        SeekPanelActions& a = gSeekPanelActions;
        a = SeekPanelActions{};
        // Source 0 is this counter's journal and 1 the main database's snapshot. The date and
        // number go into the buffer whether or not the slip exists. This reader records its call,
        // but the held, delivery and screen readers do not, so a missing slip of those kinds
        // expects an empty call list.
        a.readPanSlip = [this](const QString& d, int no, int src) {
            calls << u"readPan %1 %2 %3"_s.arg(d).arg(no).arg(src);
            PanChitCsBuf.GsPctDate = d;
            PanChitCsBuf.GoPctChtNo = no;
            return has(u"pan%1"_s.arg(src), d, no);
        };
        a.readWatSlip = [this](const QString& d, int no) {
            WatChitCsBuf.GsWctDate = d;
            WatChitCsBuf.GoWctChtNo = no;
            return has(u"wat"_s, d, no);
        };
        a.readBdlSlip = [this](const QString& d, int no) {
            BdlChitCsBuf.GsBctDate = d;
            BdlChitCsBuf.GoBctChtNo = no;
            return has(u"bdl"_s, d, no);
        };
        a.readPrtSlip = [this](const QString& d, int no) {
            PrtChitCsBuf.GsPrtDate = d;
            PrtChitCsBuf.GoPrtChtNo = no;
            return has(u"prt"_s, d, no);
        };
        // A 13-digit number has room for four digits of the slip number, so the slips it can mean
        // lie 10000 apart: printed 0123 may be 123, 10123, 20123 and so on up to 999999. More than
        // one hit makes the number ambiguous, and the panel must then refuse it.
        a.slipsPrintedAs = [this](SeekSlipKind kind, const QString& d, int printed) {
            const QString k = kind == SeekSlipKind::Held       ? u"wat"_s
                              : kind == SeekSlipKind::Delivery ? u"bdl"_s
                                                               : u"prt"_s;
            std::vector<int> numbers;
            for (int no = printed; no <= 999999; no += 10000)
                if (slips.contains(u"%1 %2 %3"_s.arg(k, d).arg(no)))
                    numbers.push_back(no);
            return numbers;
        };
        // The name is captured by value. The parameter refers to a temporary that is gone by the
        // time the panel calls the returned lambda. The same holds for record3 and record0.
        const auto record2 = [this](const QString& name) {
            return [this, name](const QString& d, int no) { calls << u"%1 %2 %3"_s.arg(name, d).arg(no); };
        };
        const auto record3 = [this](const QString& name) {
            return [this, name](const QString& d, int no, int m) {
                calls << u"%1 %2 %3 %4"_s.arg(name, d).arg(no).arg(m);
            };
        };
        const auto record0 = [this](const QString& name) { return [this, name] { calls << name; }; };
        // The check digits are written only when present, so the tables prove that a sale read by
        // its 14-digit number is also loaded by it, and that a dated or plain entry passes none.
        a.loadPanSlip = [this](const QString& d, int no, int src, int check) {
            calls << u"loadPan %1 %2 %3"_s.arg(d).arg(no).arg(src) +
                         (check >= 0 ? u" check%1"_s.arg(check) : QString());
        };
        a.loadWatSlip = record2(u"loadWat"_s);
        a.loadBdlSlip = record2(u"loadBdl"_s);
        a.loadPrtSlip = record2(u"loadPrt"_s);
        a.payReturnSlip = record0(u"payReturn"_s);
        // An empty text means no objection. With these three answering empty, no refusal stops a
        // case, and the messages the tables expect come from the panel's own decisions.
        a.returnRefusal = [] { return QString(); };  // a return elsewhere: tests of its own (untReturnOnceTest)
        a.pointsRefusal = [] { return QString(); };  // points for a returned sale: untReturnOnceTest
        a.returnNotFound = [](const QString&, int) { return QString(); };
        // A slip "pan<source> <date> <number> check<nn>" is read by its 14-digit number.
        a.readPanSlipChecked = [this](const QString& d, int no, int check, bool journal, bool snapshot) {
            calls << u"readChecked %1 %2 %3 %4 %5"_s.arg(d).arg(no).arg(check).arg(int(journal)).arg(int(snapshot));
            PanChitCsBuf.GsPctDate = d;
            PanChitCsBuf.GoPctChtNo = no;
            CheckedPanSlip r;
            // Counts hits over the sources asked for. One hit gives Found with its source, and two
            // give Several, since the same date, number and check digits in both places do not say
            // which sale is meant. The source is of use only with Found.
            int found = 0;
            for (const int src : {0, 1})
                if ((src == 0 ? journal : snapshot) &&
                    slips.contains(u"pan%1 %2 %3 check%4"_s.arg(src).arg(d).arg(no).arg(check))) {
                    ++found;
                    r.source = src;
                }
            r.result = found == 0 ? CheckedSlip::None : found == 1 ? CheckedSlip::Found : CheckedSlip::Several;
            return r;
        };
        a.cashReceiptForSlip = record0(u"cashReceipt"_s);
        a.payCreditDeposit = record0(u"creditDeposit"_s);
        a.showCstPaddFrm = record0(u"points"_s);
        // Records the kind and slip handed over in the globals, then answers as the form does:
        // giDlvSeltDone says whether a slip was made, and the delivery buffer names it as number
        // 9. The buffer is filled even when dlvMade is false, so the flag alone must keep the
        // printing off.
        a.showDlvSeltFrm = [this] {
            calls << u"dlvSelt %1 %2 %3"_s.arg(giDlvSeltKind).arg(gsDlvSeltChit).arg(giDlvSeltChtNo);
            giDlvSeltDone = dlvMade ? 1 : 0;
            BdlChitCsBuf.GsBctDate = kPanelDay;
            BdlChitCsBuf.GoBctChtNo = 9;
        };
        a.printReceipt = record3(u"printReceipt"_s);
        a.printDlvSlip = record3(u"printDlv"_s);
        a.printCashReceipt = record3(u"printCash"_s);
        a.printPrtSlip = record3(u"printPrt"_s);
        a.printWatSlip = record3(u"printWat"_s);
        a.writeLog = [this](int code, const QString& title, const QString&, const QString& d, int no) {
            calls << u"log %1 %2 %3 %4"_s.arg(code).arg(title, d).arg(no);
        };
        // Whatever focus is asked for is recorded as "grid"; the SaleFocus value itself is not
        // compared.
        gSaleHooks.focus = [this](SaleFocus) { calls << u"grid"_s; };
        gSaleHooks.selectCustomer = [this](Currency key) { calls << u"selectCustomer "_s + key.toString(); };
    }
    void TearDown() override
    {
        // The fakes capture this fixture, so they must be gone before it is destroyed. A
        // default-constructed SeekPanelActions puts the standard functions back, which
        // PrintedNumbers below relies on when it calls slipsPrintedAs without installing anything.
        gSeekPanelActions = SeekPanelActions{};
        gSaleHooks = SaleHooks{};
        gsWorkDate.clear();
        giSetPosNo = 0;
        giDbOnLine = 0;
        giPanHelpSelt = 0;
        giDlvSeltDone = 0;
        ResetJournal();
    }
    // Runs the entry of a case over its slips: the calls, the message and the entry kept or not.
    void expectDecision(const Decision& c)
    {
        SCOPED_TRACE(c.what);
        slips = {c.slips.begin(), c.slips.end()};
        calls.clear();
        // Offline is 2 here and not 0; TearDown puts back 0.
        giDbOnLine = c.online ? 1 : 2;
        const SeekOutcome out = RunSeekPanel(c.mode, c.entry, c.checked);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(out.message, c.message);
        EXPECT_EQ(out.clearEntry, c.cleared);
        // The outcome must agree with what was done: grid is set exactly when the focus was moved
        // there during the run.
        EXPECT_EQ(out.grid, c.calls.contains(u"grid"_s));
    }
    int has(const QString& kind, const QString& d, int no) const
    {
        // Looks for the exact text. A slip listed with a "check" suffix is therefore invisible to
        // the plain readers, and a 14-digit case cannot pass by way of a read that ignores the
        // check digits.
        return slips.contains(u"%1 %2 %3"_s.arg(kind, d).arg(no)) ? 1 : 0;
    }

    std::set<QString> slips;
    QStringList calls;
    bool dlvMade = true;
};

}  // namespace

TEST_F(SeekPanelRun, SlipLoadDecisions)
{
    const SeekSlipKind Sale = SeekSlipKind::Sale;
    // How the long numbers split: 26031000012312 is day 260310, slip 000123, check 12.
    // 2603100301233 is day 260310, counter 03, slip 0123, kind 3. Kind 1 is a delivery slip, 2 a
    // screen slip, 3 a held slip; 9 is refused. Counter 00 is accepted at any counter. A sale is
    // looked for in the journal first and, online, in the snapshot only after a miss; one from the
    // snapshot is logged with an "M" after the title.
    const Decision cases[] = {
        {"plain number: today's sale slip",
         4,
         u"123"_s,
         Sale,
         true,
         {u"pan0 20260315 123"_s},
         {u"readPan 20260315 123 0"_s, u"grid"_s, u"loadPan 20260315 123 0"_s, u"log 110 판매복원 20260315 123"_s},
         {},
         false},
        {"date-number",
         4,
         u"250105-42"_s,
         Sale,
         true,
         {u"pan0 20250105 42"_s},
         {u"readPan 20250105 42 0"_s, u"grid"_s, u"loadPan 20250105 42 0"_s, u"log 110 판매복원 20250105 42"_s},
         {},
         false},
        {"short date part", 4, u"2501-42"_s, Sale, true, {}, {}, seekmsg::BadNumber, true},
        {"seven digits", 4, u"1234567"_s, Sale, true, {}, {}, seekmsg::BadNumber, true},
        {"no kind checked",
         4,
         u"123"_s,
         SeekSlipKind::None,
         true,
         {u"pan0 20260315 123"_s},
         {},
         seekmsg::BadNumber,
         true},
        // A 14-digit number names the sale whose total gives its check digits, among this counter's
        // journal and, online, the main database's sales of that number (another counter's too).
        {"14 digits of another sale of that number",
         4,
         u"26031000012399"_s,
         Sale,
         true,
         {u"pan0 20260310 123 check12"_s},
         {u"readChecked 20260310 123 99 1 1"_s},
         seekmsg::SaleNotFound,
         false},
        {"14 digits: this counter's sale",
         4,
         u"26031000012312"_s,
         Sale,
         true,
         {u"pan0 20260310 123 check12"_s, u"pan1 20260310 123 check55"_s},
         {u"readChecked 20260310 123 12 1 1"_s, u"grid"_s, u"loadPan 20260310 123 0 check12"_s,
          u"log 110 판매복원 20260310 123"_s},
         {},
         false},
        {"14 digits: another counter's sale on the main database",
         4,
         u"26031000012312"_s,
         Sale,
         true,
         {u"pan0 20260310 123 check55"_s, u"pan1 20260310 123 check12"_s},
         {u"readChecked 20260310 123 12 1 1"_s, u"grid"_s, u"loadPan 20260310 123 1 check12"_s,
          u"log 110 판매복원M 20260310 123"_s},
         {},
         false},
        {"14 digits naming two sales",
         4,
         u"26031000012312"_s,
         Sale,
         true,
         {u"pan0 20260310 123 check12"_s, u"pan1 20260310 123 check12"_s},
         {u"readChecked 20260310 123 12 1 1"_s},
         seekmsg::SaleSeveral,
         false},
        {"no snapshot offline",
         4,
         u"26031000012312"_s,
         Sale,
         false,
         {u"pan1 20260310 123 check12"_s},
         {u"readChecked 20260310 123 12 1 0"_s},
         seekmsg::SaleNotFound,
         false},
        {"snapshot online",
         4,
         u"250105-42"_s,
         Sale,
         true,
         {u"pan1 20250105 42"_s},
         {u"readPan 20250105 42 0"_s, u"readPan 20250105 42 1"_s, u"grid"_s, u"loadPan 20250105 42 1"_s,
          u"log 110 판매복원M 20250105 42"_s},
         {},
         false},
        {"held radio",
         4,
         u"77"_s,
         SeekSlipKind::Held,
         true,
         {u"wat 20260315 77"_s},
         {u"grid"_s, u"loadWat 20260315 77"_s, u"log 5 대기복원 20260315 77"_s},
         {},
         false},
        {"screen radio, missing", 4, u"77"_s, SeekSlipKind::Screen, true, {}, {}, seekmsg::ScreenNotFound, false},
        {"13 digits of another counter",
         4,
         u"2603100501233"_s,
         Sale,
         true,
         {u"wat 20260310 123"_s},
         {},
         seekmsg::OtherCounter,
         false},
        {"13 digits of this counter",
         4,
         u"2603100301231"_s,
         Sale,
         true,
         {u"bdl 20260310 123"_s},
         {u"grid"_s, u"loadBdl 20260310 123"_s, u"log 302 배달복원 20260310 123"_s},
         {},
         false},
        {"13 digits of counter 00",
         4,
         u"2603100001232"_s,
         Sale,
         true,
         {u"prt 20260310 123"_s},
         {u"grid"_s, u"loadPrt 20260310 123"_s, u"log 202 화면복원 20260310 123"_s},
         {},
         false},
        {"13 digits, unknown kind", 4, u"2603100301239"_s, Sale, true, {}, {}, seekmsg::BadNumber, true},
        {"13 digits naming two slips",
         4,
         u"2603100301233"_s,
         Sale,
         true,
         {u"wat 20260310 123"_s, u"wat 20260310 10123"_s},
         {},
         seekmsg::BadNumber,
         true},
        {"13 digits naming one slip above 9999",
         4,
         u"2603100301233"_s,
         Sale,
         true,
         {u"wat 20260310 10123"_s},
         {u"grid"_s, u"loadWat 20260310 10123"_s, u"log 5 대기복원 20260310 10123"_s},
         {},
         false},
        {"13 digits, missing", 4, u"2603100301233"_s, Sale, true, {}, {}, seekmsg::HeldNotFound, false},
    };
    for (const Decision& c : cases)
        expectDecision(c);
}

TEST_F(SeekPanelRun, SlipActionDecisions)
{
    const SeekSlipKind None = SeekSlipKind::None;
    // The points mode selects the customer left in this buffer once the points form returns. The
    // key 77 makes that visible as "selectCustomer 77".
    CstCodeBuf.GcCcdKey = Currency::fromWhole(77);
    // The modes differ in where they read. Return (5) tries the journal, then the snapshot online.
    // Cash receipt (6), credit deposit (7) and delivery (9) stay with the journal, and points (8)
    // with the snapshot. Offline, points answers SaleNotFound before it looks at the entry, so
    // even "1234567" gets that message and is kept. In mode 9 the delivery form is given kind 1
    // for a sale and 2 for a held slip, while a number that already names a delivery slip restores
    // it.
    const Decision cases[] = {
        {"return from the journal",
         5,
         u"123"_s,
         None,
         true,
         {u"pan0 20260315 123"_s},
         {u"readPan 20260315 123 0"_s, u"grid"_s, u"payReturn"_s},
         {},
         false},
        {"return from the snapshot",
         5,
         u"250105-42"_s,
         None,
         true,
         {u"pan1 20250105 42"_s},
         {u"readPan 20250105 42 0"_s, u"readPan 20250105 42 1"_s, u"grid"_s, u"payReturn"_s},
         {},
         false},
        {"cash receipt reads the journal only",
         6,
         u"123"_s,
         None,
         true,
         {u"pan1 20260315 123"_s},
         {u"readPan 20260315 123 0"_s},
         seekmsg::SaleNotFound,
         false},
        {"cash receipt with 13 digits",
         6,
         u"2603100301233"_s,
         None,
         true,
         {u"wat 20260310 123"_s},
         {},
         seekmsg::BadNumber,
         true},
        {"credit deposit by 14 digits",
         7,
         u"26031000012355"_s,
         None,
         true,
         {u"pan0 20260310 123 check55"_s},
         {u"readChecked 20260310 123 55 1 0"_s, u"grid"_s, u"creditDeposit"_s},
         {},
         false},
        {"credit deposit by 14 digits of another sale of that number",
         7,
         u"26031000012355"_s,
         None,
         true,
         {u"pan0 20260310 123 check18"_s},
         {u"readChecked 20260310 123 55 1 0"_s},
         seekmsg::SaleNotFound,
         false},
        {"return by 14 digits: another counter's sale on the main database",
         5,
         u"26031000012355"_s,
         None,
         true,
         {u"pan0 20260310 123 check18"_s, u"pan1 20260310 123 check55"_s},
         {u"readChecked 20260310 123 55 1 1"_s, u"grid"_s, u"payReturn"_s},
         {},
         false},
        {"return by 14 digits naming two sales",
         5,
         u"26031000012355"_s,
         None,
         true,
         {u"pan0 20260310 123 check55"_s, u"pan1 20260310 123 check55"_s},
         {u"readChecked 20260310 123 55 1 1"_s},
         seekmsg::SaleSeveral,
         false},
        {"return by 14 digits offline: not this counter's sale",
         5,
         u"26031000012355"_s,
         None,
         false,
         {u"pan0 20260310 123 check18"_s, u"pan1 20260310 123 check55"_s},
         {u"readChecked 20260310 123 55 1 0"_s},
         ReturnNeedsMainText,
         false},
        {"points by 14 digits read the main database only",
         8,
         u"26031000012355"_s,
         None,
         true,
         {u"pan0 20260310 123 check55"_s, u"pan1 20260310 123 check55"_s},
         {u"readChecked 20260310 123 55 0 1"_s, u"grid"_s, u"points"_s, u"selectCustomer 77"_s},
         {},
         false},
        {"points read the snapshot only",
         8,
         u"123"_s,
         None,
         true,
         {u"pan1 20260315 123"_s},
         {u"readPan 20260315 123 1"_s, u"grid"_s, u"points"_s, u"selectCustomer 77"_s},
         {},
         false},
        {"points offline", 8, u"123"_s, None, false, {u"pan1 20260315 123"_s}, {}, seekmsg::SaleNotFound, false},
        {"points offline, bad number", 8, u"1234567"_s, None, false, {}, {}, seekmsg::SaleNotFound, false},
        {"points, bad number", 8, u"2501-42"_s, None, true, {}, {}, seekmsg::BadNumber, true},
        {"delivery for a sale slip",
         9,
         u"123"_s,
         None,
         true,
         {u"pan0 20260315 123"_s, u"pan1 20260315 123"_s},
         {u"readPan 20260315 123 0"_s, u"grid"_s, u"dlvSelt 1 20260315 123"_s, u"printDlv 20260315 9 0"_s, u"grid"_s},
         {},
         false},
        {"delivery, no snapshot retry",
         9,
         u"123"_s,
         None,
         true,
         {u"pan1 20260315 123"_s},
         {u"readPan 20260315 123 0"_s},
         seekmsg::SaleNotFound,
         false},
        {"delivery by 14 digits: this counter's sale",
         9,
         u"26031500012355"_s,
         None,
         true,
         {u"pan0 20260315 123 check55"_s},
         {u"readChecked 20260315 123 55 1 0"_s, u"grid"_s, u"dlvSelt 1 20260315 123"_s, u"printDlv 20260315 9 0"_s,
          u"grid"_s},
         {},
         false},
        {"delivery by 14 digits of another sale of that number",
         9,
         u"26031500012355"_s,
         None,
         true,
         {u"pan0 20260315 123 check18"_s, u"pan1 20260315 123 check55"_s},
         {u"readChecked 20260315 123 55 1 0"_s},
         seekmsg::SaleNotFound,
         false},
        {"delivery for a held slip",
         9,
         u"2603150301233"_s,
         None,
         true,
         {u"wat 20260315 123"_s},
         {u"grid"_s, u"dlvSelt 2 20260315 123"_s, u"printDlv 20260315 9 0"_s, u"grid"_s},
         {},
         false},
        {"a delivery slip is restored",
         9,
         u"2603150301231"_s,
         None,
         true,
         {u"bdl 20260315 123"_s},
         {u"grid"_s, u"loadBdl 20260315 123"_s, u"log 302 배달복원 20260315 123"_s},
         {},
         false},
    };
    for (const Decision& c : cases)
        expectDecision(c);
    // The filters the modes set for the readers.
    for (const auto& [mode, selt] : {std::pair{5, 1}, {6, 4}, {7, 2}, {8, 3}}) {
        // The last case leaves only a delivery slip in the set and the database online, so sale 5
        // is not found in any of these modes. The filter must be set all the same, before the read
        // decides anything.
        RunSeekPanel(mode, u"5"_s, None);
        EXPECT_EQ(giPanHelpSelt, selt) << mode;
    }
    // TearDown does not name this buffer, so the customer key is taken out here.
    CstCodeBuf = TCstCode{};
}

TEST_F(SeekPanelRun, DeliveryMakerPrintsOnlyWhatItMade)
{
    // 2603150300082 reads as day 260315, counter 03, slip 0008 and kind 2, a screen slip, which
    // the delivery form receives as kind 4. With dlvMade false, the second "grid" must follow
    // directly, with no "printDlv" between.
    slips = {u"prt 20260315 8"_s};
    dlvMade = false;
    RunSeekPanel(9, u"2603150300082"_s, SeekSlipKind::None);
    EXPECT_EQ(calls, (QStringList{u"grid"_s, u"dlvSelt 4 20260315 8"_s, u"grid"_s}));
}

TEST_F(SeekPanelRun, CustomerAndPartnerLookUpsEndOnTheGridWhichClosesThePanel)
{
    // The fake pickers choose nothing. The focus must still go to the grid after them, because
    // that is what closes the panel, whether or not a customer or partner was picked.
    gSeekPanelActions.showCstHelp = [this](const LookupFilter&) { calls << u"cstHelp"_s; };
    gSeekPanelActions.showTrsHelp = [this](const LookupFilter&) { calls << u"trsHelp"_s; };
    const struct {
        int mode;
        const char* entry;
        QStringList calls;
    } cases[] = {
        {2, "1", {u"cstHelp"_s, u"grid"_s}},
        {2, "/5678", {u"cstHelp"_s, u"grid"_s}},
        {3, "1", {u"trsHelp"_s, u"grid"_s}},
        {2, "/", {}},  // no condition: the entry empties, the panel stays
    };
    for (const auto& c : cases) {
        calls.clear();
        const SeekOutcome out = RunSeekPanel(c.mode, QString::fromUtf8(c.entry), SeekSlipKind::None);
        EXPECT_EQ(calls, c.calls) << c.mode << c.entry;
        // An entry without a condition opens no picker, so the outcome must not claim the grid
        // either.
        EXPECT_EQ(out.grid, !c.calls.isEmpty()) << c.mode << c.entry;
    }
}

TEST_F(SeekPanelRun, PickerKeys)
{
    struct Case {
        const char* what;
        int mode;
        int fkey;
        std::function<void()> picker;  // sets what the picker returns
        QStringList calls;
    };
    // Two copies, which is why the held picker's case expects "printWat" twice but a single log
    // line.
    giWatPrintSu = 2;
    slips = {u"pan0 20260315 31"_s};
    // Returns a fake picker that leaves its answer in the globals the panel reads afterwards. The
    // captures are copies, as the lambda is run long after this call has ended. Number 0 stands
    // for closing the picker without a choice, and print 1 asks for a reprint in place of the
    // mode's own action.
    const auto panPick = [](int no, int print, const QString& reissue = {}) {
        return [=] {
            gsPanHelpChit = kPanelDay;
            giPanHelpChtNo = no;
            giPanHelpPrint = print;
            gsPanHelpPrtDate = reissue;
        };
    };
    // With print set, the receipt is printed and nothing is loaded or returned, whatever the mode;
    // a reissue date only changes the log title to one ending in "Dt". With print 0 the chosen
    // slip goes the way a typed one would: loaded in mode 4, read and returned in mode 5. Those
    // log lines carry an empty date and number 0, hence the two blanks before the 0.
    const Case cases[] = {
        {"sale picker, reprint",
         4,
         1,
         panPick(31, 1),
         {u"printReceipt 20260315 31 1"_s, u"log 903 영수증출력  0"_s, u"grid"_s}},
        {"sale picker, reissue date",
         5,
         1,
         panPick(31, 1, u"20260316"_s),
         {u"printReceipt 20260315 31 1"_s, u"log 903 영수증출력Dt  0"_s, u"grid"_s}},
        {"sale picker, load",
         4,
         1,
         panPick(31, 0),
         {u"grid"_s, u"loadPan 20260315 31 0"_s, u"log 110 판매복원 20260315 31"_s}},
        {"sale picker, return", 5, 1, panPick(31, 0), {u"readPan 20260315 31 0"_s, u"grid"_s, u"payReturn"_s}},
        {"sale picker, nothing chosen", 7, 1, panPick(0, 0), {}},
        {"sale picker in delivery mode", 9, 1, panPick(31, 0), {}},
        {"receipted sale picker", 6, 8, panPick(31, 0), {u"readPan 20260315 31 0"_s, u"grid"_s, u"cashReceipt"_s}},
        {"cash receipt picker always prints",
         6,
         2,
         [] {
             // No print flag is set here, and the receipt is still printed.
             giMnyHelpChtNo = 4;
             gsMnyHelpChit = kPanelDay;
         },
         {u"printCash 20260315 4 1"_s, u"log 903 현금출력  0"_s, u"grid"_s}},
        {"held picker prints its copies",
         9,
         7,
         [] {
             gsWatHelpChit = kPanelDay;
             giWatHelpChtNo = 6;
             giWatHelpPrint = 1;
         },
         {u"printWat 20260315 6 1"_s, u"printWat 20260315 6 1"_s, u"log 903 대기출력  0"_s, u"grid"_s}},
        {"held picker made a delivery slip",
         9,
         7,
         [] {
             // The picker reports a delivery slip made from inside it. That slip is printed once,
             // with no held copies and no log line.
             giDlvSeltDone = 1;
             BdlChitCsBuf.GsBctDate = kPanelDay;
             BdlChitCsBuf.GoBctChtNo = 9;
         },
         {u"printDlv 20260315 9 0"_s, u"grid"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        // One fake stands behind all three pickers, since a case names a function key and not a
        // picker. The globals it fills are what steer the calls that follow.
        gSeekPanelActions.showPanHelp = c.picker;
        gSeekPanelActions.showMnyHelp = c.picker;
        gSeekPanelActions.showWatHelp = c.picker;
        // True means the key belongs to the mode, even if nothing came of it, as in the two cases
        // that expect no calls.
        EXPECT_TRUE(RunSeekPanelPicker(c.mode, c.fkey));
        EXPECT_EQ(calls, c.calls);
        // The cash receipt and held pickers do not write the reissue date, so it is cleared after
        // each case to keep one from reaching the next.
        gsPanHelpPrtDate.clear();
    }
    EXPECT_FALSE(RunSeekPanelPicker(5, 7));  // no held picker outside the delivery mode
    // TearDown does not reset the copy count, so it is done here.
    giWatPrintSu = 0;
}

// ---------------------------------------------------------------- the printed numbers

namespace {

class PrintedNumbers : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip in the base SetUp returns from that function alone. Without this check the code
        // would go on to create a database for an engine that is not available.
        if (IsSkipped())
            return;
        db_ = std::make_unique<testsupport::TempDatabase>(GetParam());
        goPosConn = db_->connect();
        for (const char* t : {"PsnCode", "CstCode", "TrsCode", "WatChitCs", "WatGodsCs", "BdlChitCs", "BdlGodsCs",
                              "PrtChitCs", "PrtGodsCs"})
            CreateTable(goPosConn, *FindTableDef(QString::fromLatin1(t)));
        // Both names share one connection, so code that reads the main database sees the same
        // tables and rows as code that reads the counter's own.
        goMainConn.aliasOf(goPosConn);
        ResetJournal();
    }
    void TearDown() override
    {
        // The alias is closed before the connection it stands for, and both before db_ is
        // destroyed with the fixture, so the temporary database is not removed under an open
        // connection.
        goMainConn.close();
        goPosConn.close();
        ResetJournal();
    }
    std::unique_ptr<testsupport::TempDatabase> db_;
};

}  // namespace

TEST_P(PrintedNumbers, TheDaysSlipsEndingInThePrintedDigits)
{
    // 123 and 10123 leave the same remainder by 10000 and 20124 another, so one search must find
    // two slips and the next a single one. The buffer is cleared each time, so the rows differ in
    // nothing but the number.
    for (int no : {123, 10123, 20124}) {
        ClearWatChitCs();
        testsupport::setSlipDate(WatChitCsBuf, 2026, 3, 10);
        WatChitCsBuf.GoWctChtNo = no;
        db::insertRecord(goPosConn, u"WatChitCs"_s, WatChitCsBuf);
    }
    ClearWatChitCs();
    testsupport::setSlipDate(WatChitCsBuf, 2026, 3, 11);  // another day
    // 30123 also ends in 0123. Only its day keeps it out of the first expected list, which shows
    // that the date is part of the search.
    WatChitCsBuf.GoWctChtNo = 30123;
    db::insertRecord(goPosConn, u"WatChitCs"_s, WatChitCsBuf);

    // The standard reader, not a fake: it runs on the connections opened in SetUp.
    const auto& printedAs = gSeekPanelActions.slipsPrintedAs;
    const QString day = u"20260310"_s;
    // The vectors are compared in order, so the numbers must come back ascending.
    EXPECT_EQ(printedAs(SeekSlipKind::Held, day, 123), (std::vector<int>{123, 10123}));
    EXPECT_EQ(printedAs(SeekSlipKind::Held, day, 124), (std::vector<int>{20124}));
    EXPECT_TRUE(printedAs(SeekSlipKind::Held, day, 125).empty());
    // The rows are held slips. The same day and digits must find nothing in the delivery and
    // screen tables, which were created but left empty.
    EXPECT_TRUE(printedAs(SeekSlipKind::Delivery, day, 123).empty());
    EXPECT_TRUE(printedAs(SeekSlipKind::Screen, day, 123).empty());
}

// A TEST_P body runs for the parameters given here; without this line the test above would be
// defined but not run on any engine.
KORVANE_INSTANTIATE_ENGINES(PrintedNumbers);
