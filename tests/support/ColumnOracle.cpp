/*
 * Compares a counter's journal database with the main database and returns each difference as a
 * line of text; an empty list means that they agree. The column check walks the journal's slips,
 * finds each one on main by its written date and time, and runs tables of rules that compute from
 * a journal row what main must hold. The exactly-once check counts sales, payments and approvals
 * on both sides and holds them against the ledger of what the cashier was told. Both checks only
 * read, and both append to a list instead of stopping at the first difference. Main's tables may
 * be split by month, so most table names go through one lookup built when a check starts.
 */
#include "support/ColumnOracle.h"

#include "platform/db/Record.h"
#include "platform/db/Recordset.h"

#include <QHash>

#include <functional>
#include <map>
#include <memory>
#include <set>

namespace oracle {

namespace {

// One row of a query, its columns found by name whatever their case.
class Row {
public:
    // The names are shared by all rows of one result, while the values belong to the row and match
    // the names by position.
    Row(std::shared_ptr<const QStringList> names, QVariantList values)
        : names_(std::move(names)), values_(std::move(values))
    {}
    // An unknown column gives an invalid QVariant, not an error. A misspelt journal column in a
    // rule is therefore not reported as missing; compareRow asks has() for main's columns only.
    QVariant at(const QString& column) const
    {
        for (int i = 0; i < names_->size(); ++i)
            if (names_->at(i).compare(column, Qt::CaseInsensitive) == 0)
                return values_.value(i);
        return {};
    }
    bool has(const QString& column) const
    {
        for (const QString& n : *names_)
            if (n.compare(column, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
    Currency money(const QString& column) const { return db::fieldMoney(at(column)); }
    int number(const QString& column) const { return db::fieldInt(at(column)); }
    // Trimming here means that padding of fixed-width columns never counts as a difference.
    QString text(const QString& column) const { return db::fieldText(at(column)).trimmed(); }

private:
    std::shared_ptr<const QStringList> names_;
    QVariantList values_;
};

// Copies the whole result into rows that own their data, so they stay usable after the recordset
// is gone. No match gives an empty vector.
std::vector<Row> rowsOf(db::Connection& c, const QString& sql, const QVariantList& values = {})
{
    const db::Recordset rs = c.query(sql, values);
    auto names = std::make_shared<const QStringList>(rs.columnNames());
    std::vector<Row> rows;
    for (const QVariantList& r : rs.rows())
        rows.emplace_back(names, r);
    return rows;
}

// The table of that month where the database keeps monthly tables, else the single one.
class Tables {
public:
    // The table names are read once and kept in lower case, so lookups ignore case. A table
    // created after this point is not seen.
    explicit Tables(db::Connection& c)
    {
        for (const QString& t : c.tables())
            names_.insert(t.toLower());
    }
    // For PanChit, year 2031 and month 4 this looks for PanChit203104 and falls back to PanChit if
    // there is no such table. Callers that want the single table pass 0 and 0, which asks for
    // PanChit000000.
    QString of(const QString& base, int year, int mon) const
    {
        const QString monthly =
            base + QStringLiteral("%1%2").arg(year, 4, 10, QChar(u'0')).arg(mon, 2, 10, QChar(u'0'));
        return names_.contains(monthly.toLower()) ? monthly : base;
    }
    bool has(const QString& name) const { return names_.contains(name.toLower()); }

private:
    std::set<QString> names_;
};

// An expected value: a text (compared trimmed) or an amount.
struct Value {
    // Decides which of the two members below counts; the other keeps its default and is not
    // compared.
    bool isText = false;
    QString text;
    Currency amount;
};
Value amount(Currency c) { return Value{false, {}, c}; }
// Trimmed here because compareRow trims main's text as well; both sides must be treated alike.
Value words(const QString& s) { return Value{true, s.trimmed(), {}}; }

// One main column and how its value comes from the journal (or the main header of the slip).
struct Rule {
    // The column on main. The journal side is known only to the function, which may read several
    // columns or none.
    QString column;
    std::function<Value(const Row& journal)> expect;
};

// The journal name and the text flag are captured by value, since the rule is called long after
// this function has returned.
Rule same(const QString& mainColumn, const QString& journalColumn, bool text = false)
{
    return {mainColumn, [journalColumn, text](const Row& j) {
                return text ? words(j.text(journalColumn)) : amount(j.money(journalColumn));
            }};
}
// For columns that have the same name on both sides; a bool as second argument selects this form.
Rule same(const QString& column, bool text = false) { return same(column, column, text); }
// Adds the plus columns and subtracts the minus columns. With plus PctMoney 5000 and PctCGum 300
// and minus PctCstPntToMoney 200, main must hold 5100.
Rule sumOf(const QString& mainColumn, QStringList plus, QStringList minus = {})
{
    return {mainColumn, [plus, minus](const Row& j) {
                Currency c;
                for (const QString& p : plus)
                    c += j.money(p);
                for (const QString& m : minus)
                    c -= j.money(m);
                return amount(c);
            }};
}
// The journal row is ignored: main must hold this number whatever the slip says.
Rule fixed(const QString& column, int value)
{
    return {column, [value](const Row&) { return amount(Currency(value)); }};
}
Rule fixedText(const QString& column, const QString& value)
{
    return {column, [value](const Row&) { return words(value); }};
}
// Used where main's column is narrower than the journal's. A character that would cross the limit
// is left out whole: with 10 columns, nine digits followed by a Hangul syllable keep only the nine
// digits, because 9 + 2 is more than 10.
Rule cut(const QString& mainColumn, const QString& journalColumn, int columns)
{
    // The display columns of a text: a character beyond Latin-1 takes two.
    return {mainColumn, [journalColumn, columns](const Row& j) {
                QString out;
                int width = 0;
                for (const QChar ch : j.text(journalColumn)) {
                    const int w = ch.unicode() > 0xFF ? 2 : 1;
                    if (width + w > columns)
                        break;
                    width += w;
                    out += ch;
                }
                return words(out);
            }};
}

// Serves the messages only; the comparison itself does not use this text.
QString shown(const QVariant& v) { return db::fieldText(v).trimmed(); }

// Compares one main row with the journal row through the rules; `where` names the row.
void compareRow(const QString& where, const Row& journal, const Row& main, const std::vector<Rule>& rules,
                QStringList& out)
{
    for (const Rule& r : rules) {
        // A column missing on main is reported by name and the remaining rules still run. Without
        // this test it would be read as an empty value and could pass as a match.
        if (!main.has(r.column)) {
            out << QStringLiteral("%1: main has no column %2").arg(where, r.column);
            continue;
        }
        const Value want = r.expect(journal);
        const QVariant got = main.at(r.column);
        // Amounts are compared as Currency, so the way a database prints or types a number does
        // not matter; texts are compared exactly after trimming.
        const bool equal = want.isText ? db::fieldText(got).trimmed() == want.text : db::fieldMoney(got) == want.amount;
        if (!equal)
            out << QStringLiteral("%1.%2: expected [%3], main holds [%4]")
                       .arg(where, r.column, want.isText ? want.text : want.amount.toString(), shown(got));
    }
}

// Keeps the last four digits and pads with zeros: 12 gives 0012 and 12345 gives 2345.
QString fourDigits(int n) { return QStringLiteral("%1").arg(n % 10000, 4, 10, QChar(u'0')); }

// Tests for not zero rather than positive, so the negative card amount of a return also counts as
// a card.
bool hasAmount(const Row& j, const QString& column) { return !j.money(column).isZero(); }

// ---------------------------------------------------------------- the mapping

// PanChit from the journal header.
std::vector<Rule> headerRules(const Row& j)
{
    // Most rules are the same for each slip; the header is passed in only because the card rules
    // at the end depend on which slots were used. Main folds PctZTax into both PctTax and PctGum,
    // so a journal with PctTax 90 and PctZTax 10 must show PctTax 100 on main.
    std::vector<Rule> rules = {
        same(QStringLiteral("PctYear")),
        same(QStringLiteral("PctMon")),
        same(QStringLiteral("PctDay")),
        same(QStringLiteral("PctDate"), true),
        same(QStringLiteral("PctPosNo")),
        same(QStringLiteral("PctPsnKey")),
        {QStringLiteral("PctTrsKey"),
         [](const Row& h) {
             // A slip without this key does not carry 0 on main but this fixed number; any other
             // key is copied unchanged.
             const Currency key = h.money(QStringLiteral("PctTrsKey"));
             return amount(key.isZero() ? Currency::fromWhole(8800000000LL) : key);
         }},
        same(QStringLiteral("PctHab")),
        same(QStringLiteral("PctBuga")),
        same(QStringLiteral("PctDc")),
        same(QStringLiteral("PctCard")),
        same(QStringLiteral("PctOisang")),
        same(QStringLiteral("PctCSobi")),
        same(QStringLiteral("PctCGum")),
        same(QStringLiteral("PctCstKey")),
        sumOf(QStringLiteral("PctTax"), {QStringLiteral("PctTax"), QStringLiteral("PctZTax")}),
        sumOf(QStringLiteral("PctGum"), {QStringLiteral("PctGum"), QStringLiteral("PctZTax")}),
        same(QStringLiteral("PctNtx"), QStringLiteral("PctNTax")),
        sumOf(QStringLiteral("PctRGum"),
              {QStringLiteral("PctMoney"), QStringLiteral("PctCard"), QStringLiteral("PctOisang"),
               QStringLiteral("PctCSobi"), QStringLiteral("PctCGum"), QStringLiteral("PctCstCoinToMoney")}),
        sumOf(QStringLiteral("PctMoney"), {QStringLiteral("PctMoney"), QStringLiteral("PctCGum")},
              {QStringLiteral("PctCstPntToMoney")}),
        fixed(QStringLiteral("PctCdKey"), 0),
        same(QStringLiteral("PctWrtDate"), true),
        same(QStringLiteral("PctWrtTime"), true),
        same(QStringLiteral("PctChk")),
        fixed(QStringLiteral("PctSss1"), 0),
        fixed(QStringLiteral("PctSss2"), 0),
        fixed(QStringLiteral("PctSss3"), 0),
        fixed(QStringLiteral("PctSss4"), 0),
        // The cash-receipt flag: a receipt issued with the slip (its number in the header) or
        // withdrawn with a return (its row number in Sss8).
        {QStringLiteral("PctSss5"),
         [](const Row& h) {
             const bool receipt =
                 h.number(QStringLiteral("PctMoneyBillNo")) != 0 || h.number(QStringLiteral("PctSss8")) != 0;
             return amount(Currency(receipt ? 1 : 0));
         }},
    };
    // The card columns: two cards are named as such, one card is copied from its slot, card
    // slot 3 never goes.
    const bool one = hasAmount(j, QStringLiteral("PctCard1")), two = hasAmount(j, QStringLiteral("PctCard2"));
    // Means something only when exactly one slot is used. With no card it reads 2 and with two
    // cards 1, but neither of those branches uses it.
    const QString fromSlot = one ? QStringLiteral("1") : QStringLiteral("2");
    if (one && two) {
        rules.push_back(fixedText(QStringLiteral("PctCardNo"), QStringLiteral("*카드2건승인*")));
        rules.push_back(fixedText(QStringLiteral("PctCdComNo"), QStringLiteral("9999")));
        // Both company numbers share one column, each brought to four digits: 12 and 345 give
        // 0012+0345.
        rules.push_back(
            fixedText(QStringLiteral("PctGamyNo"), fourDigits(j.number(QStringLiteral("PctCdComNo1"))) + u'+' +
                                                       fourDigits(j.number(QStringLiteral("PctCdComNo2")))));
    } else if (one || two) {
        // The slot digit completes the journal's column name, PctCardNo1 or PctCardNo2, while main
        // has a single column without a digit.
        rules.push_back(same(QStringLiteral("PctCardNo"), QStringLiteral("PctCardNo") + fromSlot, true));
        // The journal's company number is read as a number and main's is compared as text, so the
        // leading zeros must be put back: 12 is expected as 0012.
        rules.push_back(
            fixedText(QStringLiteral("PctCdComNo"), fourDigits(j.number(QStringLiteral("PctCdComNo") + fromSlot))));
        rules.push_back(same(QStringLiteral("PctGamyNo"), QStringLiteral("PctGamyNo") + fromSlot, true));
        rules.push_back(same(QStringLiteral("PctCdComName"), QStringLiteral("PctCdComName") + fromSlot, true));
        rules.push_back(same(QStringLiteral("PctCdGubun"), QStringLiteral("PctCdGubun") + fromSlot, true));
        rules.push_back(same(QStringLiteral("PctCmitNo"), QStringLiteral("PctCmitNo") + fromSlot, true));
        rules.push_back(same(QStringLiteral("PctCmitDate"), QStringLiteral("PctCmitDate") + fromSlot, true));
    } else {
        // No card at all: these must be blank on main, so a value left over from another slip is
        // reported.
        for (const char* c : {"PctCardNo", "PctCdComNo", "PctGamyNo"})
            rules.push_back(fixedText(QString::fromLatin1(c), {}));
    }
    if (one == two)  // none, or both: the single card's columns stay empty
        for (const char* c : {"PctCdComName", "PctCdGubun", "PctCmitNo", "PctCmitDate"})
            rules.push_back(fixedText(QString::fromLatin1(c), {}));
    // These stand outside the branches and so hold for a slip with no card, one card or two.
    rules.push_back(fixed(QStringLiteral("PctGaSel"), 0));
    rules.push_back(fixed(QStringLiteral("PctHalSel"), 0));
    rules.push_back(fixedText(QStringLiteral("PctCardDate"), {}));
    return rules;
}

// PanList from the journal header (its slip number and cashier from main's header).
std::vector<Rule> listRules()
{
    // The list needs no look at the header, since no rule depends on the kind of slip. The slip
    // number has no rule because compareSlip already selects the row by it.
    std::vector<Rule> rules = {
        same(QStringLiteral("PclYear"), QStringLiteral("PctYear")),
        same(QStringLiteral("PclMon"), QStringLiteral("PctMon")),
        same(QStringLiteral("PclDay"), QStringLiteral("PctDay")),
        same(QStringLiteral("PclDate"), QStringLiteral("PctDate"), true),
        same(QStringLiteral("PclPosNo"), QStringLiteral("PctPosNo")),
        same(QStringLiteral("PclPsnKey"), QStringLiteral("PctPsnKey")),
        fixed(QStringLiteral("PclSel"), 0),
        same(QStringLiteral("PclJaSangPum"), QStringLiteral("PctJaSangpum")),
        same(QStringLiteral("PclTaSangPum"), QStringLiteral("PctTaSangpum")),
    };
    // The order is the mapping: entry i belongs to column PclGum(i + 1) with two digits, so
    // PctCstAddGum is expected in PclGum01 and PctCstPntUpCnt in PclGum10. Moving an entry changes
    // what main is expected to hold.
    const char* const sources[] = {"PctCstAddGum",     "PctCstAddPnt",     "PctCstNGum",       "PctCstNPnt",
                                   "PctCstPntToMoney", "PctCstCoinAddGum", "PctCstCoinAddPnt", "PctCstPntUpMulti",
                                   "PctCstPntUpAdd",   "PctCstPntUpCnt"};
    for (int i = 0; i < 10; ++i)
        rules.push_back(
            same(QStringLiteral("PclGum%1").arg(i + 1, 2, 10, QChar(u'0')), QString::fromLatin1(sources[i])));
    for (int i = 1; i <= 5; ++i)
        rules.push_back(fixed(QStringLiteral("PclSss%1").arg(i), 0));
    return rules;
}

// A PanCard row from card slot `slot` of the journal header.
std::vector<Rule> cardRules(int slot)
{
    // Appended to the journal's column names, so one set of rules serves both slots. The same slot
    // is also the expected PcdSeqNo, while the date, counter and written time come from columns
    // shared by the two cards.
    const QString n = QString::number(slot);
    std::vector<Rule> rules = {
        same(QStringLiteral("PcdYear"), QStringLiteral("PctYear")),
        same(QStringLiteral("PcdMon"), QStringLiteral("PctMon")),
        same(QStringLiteral("PcdDay"), QStringLiteral("PctDay")),
        same(QStringLiteral("PcdDate"), QStringLiteral("PctDate"), true),
        same(QStringLiteral("PcdPosNo"), QStringLiteral("PctPosNo")),
        fixed(QStringLiteral("PcdSeqNo"), slot),
        same(QStringLiteral("PcdCardNo"), QStringLiteral("PctCardNo") + n, true),
        same(QStringLiteral("PcdHalbu"), QStringLiteral("PctCdGubun") + n, true),
        fixedText(QStringLiteral("PcdGubun"), {}),
        fixed(QStringLiteral("PcdHabGum"), 0),
        same(QStringLiteral("PcdCardGum"), QStringLiteral("PctCard") + n),
        fixed(QStringLiteral("PcdMoney"), 0),
        same(QStringLiteral("PcdCmitNo"), QStringLiteral("PctCmitNo") + n, true),
        same(QStringLiteral("PcdCmitDate"), QStringLiteral("PctCmitDate") + n, true),
        {QStringLiteral("PcdCdComNo"),
         [n](const Row& h) { return words(fourDigits(h.number(QStringLiteral("PctCdComNo") + n))); }},
        same(QStringLiteral("PcdCdComName"), QStringLiteral("PctCdComName") + n, true),
        same(QStringLiteral("PcdGamyNo"), QStringLiteral("PctGamyNo") + n, true),
        fixedText(QStringLiteral("PcdDanNo"), {}),
        same(QStringLiteral("PcdWrtDate"), QStringLiteral("PctWrtDate"), true),
        same(QStringLiteral("PcdWrtTime"), QStringLiteral("PctWrtTime"), true),
    };
    for (int i = 1; i <= 5; ++i)
        rules.push_back(fixed(QStringLiteral("PcdSss%1").arg(i), 0));
    return rules;
}

// A PanGods row from a journal line (the date from the header, the number renumbered).
std::vector<Rule> goodsRules(int seq)
{
    std::vector<Rule> rules = {
        same(QStringLiteral("PcgYear")),
        same(QStringLiteral("PcgMon")),
        same(QStringLiteral("PcgDay")),
        same(QStringLiteral("PcgDate"), true),
        fixed(QStringLiteral("PcgSeqNo"), seq),
        same(QStringLiteral("PcgGdsKey")),
        same(QStringLiteral("PcgSu")),
        same(QStringLiteral("PcgMoneySu")),
        same(QStringLiteral("PcgCardSu")),
        same(QStringLiteral("PcgDanga")),
        same(QStringLiteral("PcgMoneyGum")),
        same(QStringLiteral("PcgCardGum")),
        same(QStringLiteral("PcgDc")),
        same(QStringLiteral("PcgTax")),
        same(QStringLiteral("PcgGum"), QStringLiteral("PcgHab")),
        same(QStringLiteral("PcgGDanga"), QStringLiteral("PcgGdsDanga")),
        same(QStringLiteral("PcgGDanga2"), QStringLiteral("PcgGdsDanga2")),
        same(QStringLiteral("PcgGMech"), QStringLiteral("PcgGdsMech")),
        same(QStringLiteral("PcgGMech2"), QStringLiteral("PcgGdsMech2")),
        fixed(QStringLiteral("PcgChk"), 0),  // PcgJunsong is the send's mark
    };
    for (int i = 1; i <= 5; ++i)
        rules.push_back(fixed(QStringLiteral("PcgSss%1").arg(i), 0));
    return rules;
}

// A PanMoney row from a journal cash-receipt row.
std::vector<Rule> receiptRules()
{
    // Main keeps the receipt's total under PmoHab and, as in the slip header, takes the zero-rated
    // part into both tax and net amount. Card number, approval number and approval date are
    // compared after the cut to main's width.
    std::vector<Rule> rules = {
        same(QStringLiteral("PmoYear")),
        same(QStringLiteral("PmoMon")),
        same(QStringLiteral("PmoDay")),
        same(QStringLiteral("PmoDate"), true),
        same(QStringLiteral("PmoPosNo")),
        same(QStringLiteral("PmoPsnKey")),
        same(QStringLiteral("PmoHab"), QStringLiteral("PmoMoney")),
        sumOf(QStringLiteral("PmoTax"), {QStringLiteral("PmoTax"), QStringLiteral("PmoZTax")}),
        sumOf(QStringLiteral("PmoGum"), {QStringLiteral("PmoGum"), QStringLiteral("PmoZTax")}),
        same(QStringLiteral("PmoBuga")),
        same(QStringLiteral("PmoNtx"), QStringLiteral("PmoNTax")),
        cut(QStringLiteral("PmoCardNo"), QStringLiteral("PmoCardNo"), 40),
        cut(QStringLiteral("PmoCmitNo"), QStringLiteral("PmoCmitNo"), 10),
        cut(QStringLiteral("PmoCmitDate"), QStringLiteral("PmoCmitDate"), 10),
        same(QStringLiteral("PmoWrtDate"), true),
        same(QStringLiteral("PmoWrtTime"), true),
    };
    for (int i = 1; i <= 5; ++i)
        rules.push_back(fixed(QStringLiteral("PmoSss%1").arg(i), 0));
    return rules;
}

// ---------------------------------------------------------------- reading

QString slipName(const Row& h)
{
    // Gives the written date and time beside the journal's number because those two find the slip
    // on main. The last two texts are filled in by one call, so a percent sign inside one cannot
    // be taken for a placeholder.
    return QStringLiteral("slip %1-%2 (written %3 %4)")
        .arg(h.text(QStringLiteral("PctDate")))
        .arg(h.number(QStringLiteral("PctChtNo")))
        .arg(h.text(QStringLiteral("PctWrtDate")), h.text(QStringLiteral("PctWrtTime")));
}

// Rows with year 0 are left out; checkExactlyOnce counts them as unsettled attempts. Sorting by
// date and number keeps the report in the same order from run to run.
std::vector<Row> journalSlips(db::Connection& pos, int posNo)
{
    return rowsOf(
        pos, QStringLiteral("SELECT * FROM PanChitCs WHERE PctYear <> 0 AND PctPosNo = ? ORDER BY PctDate, PctChtNo"),
        {posNo});
}

// Main's headers of the counter's slip written at that date and time.
std::vector<Row> mainHeaders(db::Connection& main, const Tables& tables, const Row& h)
{
    // The slip's number is not part of the search, as main may have given the slip a different
    // one. The year and month also choose the table to search.
    const int y = h.number(QStringLiteral("PctYear")), m = h.number(QStringLiteral("PctMon"));
    return rowsOf(
        main,
        QStringLiteral("SELECT * FROM %1 WHERE PctYear = ? AND PctMon = ? AND PctDay = ? AND PctPosNo = ? AND "
                       "PctWrtDate = ? AND PctWrtTime = ?")
            .arg(tables.of(QStringLiteral("PanChit"), y, m)),
        {y, m, h.number(QStringLiteral("PctDay")), h.number(QStringLiteral("PctPosNo")),
         h.text(QStringLiteral("PctWrtDate")), h.text(QStringLiteral("PctWrtTime"))});
}

void compareSlip(db::Connection& pos, db::Connection& main, const Tables& tables, const Row& h, QStringList& out)
{
    const QString slip = slipName(h);
    const std::vector<Row> found = mainHeaders(main, tables, h);
    // With no header, or with several, there is no single row to compare against, so one message
    // stands for the whole slip and its details are skipped.
    if (found.size() != 1) {
        out << QStringLiteral("%1: on main %2 times").arg(slip).arg(found.size());
        return;
    }
    // Refers into found, which must stay alive and unchanged until the end of this function.
    const Row& mh = found.front();
    const int y = h.number(QStringLiteral("PctYear")), m = h.number(QStringLiteral("PctMon")),
              d = h.number(QStringLiteral("PctDay"));
    const QString date = h.text(QStringLiteral("PctDate"));
    // The two numbers must not be mixed up: jNo selects rows in the journal's tables and mNo rows
    // in main's.
    const int jNo = h.number(QStringLiteral("PctChtNo")), mNo = mh.number(QStringLiteral("PctChtNo"));
    const int posNo = h.number(QStringLiteral("PctPosNo"));
    const bool online = h.number(QStringLiteral("PctOnLineChk")) == 1;
    const bool deposit = h.number(QStringLiteral("PctSss10")) == 1;

    compareRow(QStringLiteral("PanChit of ") + slip, h, mh, headerRules(h), out);
    if (online) {
        // Only a slip written online has its send mark checked. It must be 1; 10 is accepted as
        // well, but only if the slip's PctSss10 is 1.
        const int sent = mh.number(QStringLiteral("PctJunsong"));
        if (sent != 1 && !(deposit && sent == 10))
            out << QStringLiteral("PanChit of %1.PctJunsong: written online, main holds [%2]").arg(slip).arg(sent);
    }

    // The breakdown: one row.
    const std::vector<Row> lists =
        rowsOf(main,
               QStringLiteral(
                   "SELECT * FROM %1 WHERE PclYear = ? AND PclMon = ? AND PclDay = ? AND PclChtNo = ? AND PclPosNo = ?")
                   .arg(tables.of(QStringLiteral("PanList"), y, m)),
               {y, m, d, mNo, posNo});
    // Exactly one breakdown row is required. With none, front() below would have nothing to refer
    // to.
    if (lists.size() != 1)
        out << QStringLiteral("PanList of %1: %2 rows on main").arg(slip).arg(lists.size());
    else
        compareRow(QStringLiteral("PanList of ") + slip, h, lists.front(), listRules(), out);

    // The cards: two rows for a sale of two cards, else none.
    const std::vector<Row> cards =
        rowsOf(main,
               QStringLiteral(
                   "SELECT * FROM %1 WHERE PcdYear = ? AND PcdMon = ? AND PcdDay = ? AND PcdChtNo = ? AND PcdPosNo = ? "
                   "ORDER BY PcdSeqNo")
                   .arg(tables.of(QStringLiteral("PanCard"), y, m)),
               {y, m, d, mNo, posNo});
    // A single card is held in main's header alone, so only a sale with both slots filled has rows
    // of its own here: two or none, never one.
    const bool twoCards = hasAmount(h, QStringLiteral("PctCard1")) && hasAmount(h, QStringLiteral("PctCard2"));
    // The count must match before rows are paired. The query sorts by PcdSeqNo, so index 0 is
    // checked against slot 1 and index 1 against slot 2.
    if (cards.size() != (twoCards ? 2u : 0u))
        out << QStringLiteral("PanCard of %1: %2 rows on main, %3 expected")
                   .arg(slip)
                   .arg(cards.size())
                   .arg(twoCards ? 2 : 0);
    else
        for (std::size_t i = 0; i < cards.size(); ++i)
            compareRow(QStringLiteral("PanCard %1 of %2").arg(i + 1).arg(slip), h, cards[i], cardRules(int(i) + 1),
                       out);

    // The lines: every journal line with a goods key, in order, numbered from 1.
    const std::vector<Row> lines = rowsOf(
        pos,
        QStringLiteral("SELECT * FROM PanGodsCs WHERE PcgYear = ? AND PcgMon = ? AND PcgDay = ? AND PcgDate = ? AND "
                       "PcgChtNo = ? AND PcgGdsKey <> 0 ORDER BY PcgSeqNo"),
        {y, m, d, date, jNo});
    // Lines with goods key 0 are not filtered out on this side, so one that reached main shows up
    // as a wrong count.
    const std::vector<Row> goods = rowsOf(
        main,
        QStringLiteral(
            "SELECT * FROM %1 WHERE PcgYear = ? AND PcgMon = ? AND PcgDay = ? AND PcgChtNo = ? ORDER BY PcgSeqNo")
            .arg(tables.of(QStringLiteral("PanGods"), y, m)),
        {y, m, d, mNo});
    // Lines are paired by position, which makes sense only when both sides have equally many;
    // otherwise one missing line would make each later one look wrong.
    if (goods.size() != lines.size())
        out << QStringLiteral("PanGods of %1: %2 lines on main, %3 in the journal")
                   .arg(slip)
                   .arg(goods.size())
                   .arg(lines.size());
    else
        for (std::size_t i = 0; i < lines.size(); ++i)
            compareRow(QStringLiteral("PanGods %1 of %2").arg(i + 1).arg(slip), lines[i], goods[i],
                       goodsRules(int(i) + 1), out);

    // The cash receipts of the slip, one main row per journal row, paired by approval number.
    const std::vector<Row> receipts =
        rowsOf(pos,
               QStringLiteral(
                   "SELECT * FROM PanMoneyCs WHERE PmoYear <> 0 AND PmoChtDate = ? AND PmoChtNo = ? AND PmoPosNo = ? "
                   "ORDER BY PmoNo"),
               {date, jNo, posNo});
    const std::vector<Row> moneys =
        rowsOf(main,
               QStringLiteral(
                   "SELECT * FROM %1 WHERE PmoYear = ? AND PmoMon = ? AND PmoDay = ? AND PmoChtNo = ? AND PmoPosNo = ?")
                   .arg(tables.of(QStringLiteral("PanMoney"), y, m)),
               {y, m, d, mNo, posNo});
    // Holds pointers into moneys, which must not change while the map is in use. A multimap keeps
    // rows with the same approval number side by side, so duplicates can be counted.
    std::multimap<QString, const Row*> byApproval;
    for (const Row& r : moneys)
        byApproval.emplace(r.text(QStringLiteral("PmoCmitNo")), &r);
    for (const Row& r : receipts) {
        // Runs the same cut that receiptRules expects, so the key has the form main stores. The
        // column name x is a filler, as only the rule's function is used.
        const QString approval = cut(QStringLiteral("x"), QStringLiteral("PmoCmitNo"), 10).expect(r).text;
        const auto range = byApproval.equal_range(approval);
        const auto n = std::distance(range.first, range.second);
        if (n != 1) {
            out << QStringLiteral("PanMoney %1 of %2: on main %3 times").arg(approval, slip).arg(n);
            continue;
        }
        compareRow(QStringLiteral("PanMoney %1 of %2").arg(approval, slip), r, *range.first->second, receiptRules(),
                   out);
        // A paired row is taken out, so a second journal receipt with the same number finds
        // nothing and is reported with 0. It also leaves the rows without a partner for the loop
        // below.
        byApproval.erase(range.first);
    }
    for (const auto& [approval, row] : byApproval)
        out << QStringLiteral("PanMoney %1 of %2: on main, not in the journal").arg(approval, slip);

    // The journal's own links: the header names its issued receipt, a return and its sale
    // name each other.
    const int billNo = h.number(QStringLiteral("PctMoneyBillNo"));
    // Zero means that the slip names no receipt. Otherwise number and date must both match one of
    // this slip's receipts, and its amount must be above zero: a withdrawal, being negative, does
    // not count as issued.
    if (billNo != 0) {
        bool named = false;
        for (const Row& r : receipts)
            if (r.number(QStringLiteral("PmoNo")) == billNo &&
                r.text(QStringLiteral("PmoDate")) == h.text(QStringLiteral("PctMoneyBillDate")))
                named = r.money(QStringLiteral("PmoMoney")) > Currency();
        if (!named)
            out << QStringLiteral("PanChitCs of %1: names receipt %2-%3, the journal has no such issued receipt of it")
                       .arg(slip, h.text(QStringLiteral("PctMoneyBillDate")))
                       .arg(billNo);
    }
    // PctSss6 holds the other slip's number and PctSss7 its date. If return 12 names sale 7, then
    // sale 7 must hold 12 and the return's date. A return with PctSss6 at 0 names no sale and is
    // not checked.
    if (h.money(QStringLiteral("PctHab")) < Currency() && h.number(QStringLiteral("PctSss6")) != 0) {
        const QString soldDate = QString::number(h.number(QStringLiteral("PctSss7")));
        const std::vector<Row> sold =
            rowsOf(pos, QStringLiteral("SELECT * FROM PanChitCs WHERE PctDate = ? AND PctChtNo = ? AND PctYear <> 0"),
                   {soldDate, h.number(QStringLiteral("PctSss6"))});
        // The size is tested first, so front() is not reached when no sale was found.
        if (sold.size() != 1 || sold.front().number(QStringLiteral("PctSss6")) != jNo ||
            QString::number(sold.front().number(QStringLiteral("PctSss7"))) != date)
            out << QStringLiteral("PanChitCs of %1: the returned slip %2-%3 does not point back at it")
                       .arg(slip, soldDate)
                       .arg(h.number(QStringLiteral("PctSss6")));
    }
}

// Goods keys of the counter's sales (positive total) and returns on one side, with how often.
std::map<std::pair<qint64, bool>, int> salesByGoods(db::Connection& c, const Tables& tables, bool journal, int posNo)
{
    // The key is the goods key with a flag that is true for a return, so selling goods and taking
    // them back are counted apart.
    std::map<std::pair<qint64, bool>, int> count;
    // Year 0 and month 0 select the single table on main. The journal's names are fixed, so the
    // table list is not used for that side.
    const QString chit = journal ? QStringLiteral("PanChitCs") : tables.of(QStringLiteral("PanChit"), 0, 0);
    const QString gods = journal ? QStringLiteral("PanGodsCs") : tables.of(QStringLiteral("PanGods"), 0, 0);
    const std::vector<Row> heads = rowsOf(
        c,
        QStringLiteral(
            "SELECT PctYear, PctMon, PctDay, PctDate, PctChtNo, PctHab FROM %1 WHERE PctYear <> 0 AND PctPosNo = ?")
            .arg(chit),
        {posNo});
    for (const Row& h : heads) {
        const int y = h.number(QStringLiteral("PctYear")), m = h.number(QStringLiteral("PctMon"));
        // On main the lines are looked up in the table of the header's own month, if there is one.
        const QString g = journal ? gods : tables.of(QStringLiteral("PanGods"), y, m);
        // DISTINCT makes this a count of slips, not of lines: goods entered on two lines of one
        // slip count once.
        const std::vector<Row> keys = rowsOf(
            c,
            QStringLiteral(
                "SELECT DISTINCT PcgGdsKey FROM %1 WHERE PcgYear = ? AND PcgMon = ? AND PcgDay = ? AND PcgDate = ? AND "
                "PcgChtNo = ?")
                .arg(g),
            {y, m, h.number(QStringLiteral("PctDay")), h.text(QStringLiteral("PctDate")),
             h.number(QStringLiteral("PctChtNo"))});
        for (const Row& k : keys) {
            const qint64 key = k.money(QStringLiteral("PcgGdsKey")).wholePart();
            // The sign comes from the slip's total, not from the line, so a slip with total 0
            // counts as a sale.
            ++count[{key, h.money(QStringLiteral("PctHab")) < Currency()}];
        }
    }
    return count;
}

QString toldText(Ledger::Told t)
{
    switch (t) {
    case Ledger::Told::Paid:
        return QStringLiteral("told paid");
    case Ledger::Told::NotPaid:
        return QStringLiteral("told not paid");
    // Leaves the switch for the text at the end, so the function returns a value on each path.
    case Ledger::Told::Unknown:
        break;
    }
    return QStringLiteral("told its outcome is open");
}

// The count a sale or a deposit may have on each side after what the cashier was told.
void checkTold(const QString& what, Ledger::Told told, int onMain, int inJournal, QStringList& out)
{
    // Paid needs 1 and 1, not paid needs 0 and 0. With an open outcome either result is allowed as
    // long as both sides agree: 0 and 0 or 1 and 1 pass, while 1 and 0 or 2 and 2 are reported.
    const bool ok = told == Ledger::Told::Paid      ? onMain == 1 && inJournal == 1
                    : told == Ledger::Told::NotPaid ? onMain == 0 && inJournal == 0
                                                    : onMain == inJournal && onMain <= 1;
    if (!ok)
        out << QStringLiteral("%1 (%2): on main %3 times, in the journal %4 times")
                   .arg(what, toldText(told))
                   .arg(onMain)
                   .arg(inJournal);
}

}  // namespace

// Starts from the journal, so a slip that exists only on main is not noticed here; the counts in
// checkExactlyOnce find it.
QStringList compareColumns(db::Connection& pos, db::Connection& main, int posNo)
{
    QStringList out;
    // Built from main's tables, since only main is looked up by month; the journal's tables are
    // named directly.
    const Tables tables(main);
    for (const Row& h : journalSlips(pos, posNo))
        compareSlip(pos, main, tables, h, out);
    return out;
}

// Relies on each goods key being sold at most once and returned at most once in the data under
// test, because the goods key is what identifies a sale on both sides.
QStringList checkExactlyOnce(db::Connection& pos, db::Connection& main, int posNo, const Ledger& ledger)
{
    QStringList out;
    const Tables tables(main);
    // Needed near the end, to skip tables that the counter's database does not have.
    const Tables posTables(pos);

    // The same sales on both sides, none twice.
    const auto onMain = salesByGoods(main, tables, false, posNo);
    const auto inJournal = salesByGoods(pos, posTables, true, posNo);
    // Collects the keys of both sides, so goods known to only one side are compared with a count
    // of 0 on the other.
    std::set<std::pair<qint64, bool>> keys;
    for (const auto& [k, n] : onMain)
        keys.insert(k);
    for (const auto& [k, n] : inJournal)
        keys.insert(k);
    // Looks up without inserting, which the const maps would not allow anyway; a missing key
    // counts as 0.
    const auto countOf = [](const std::map<std::pair<qint64, bool>, int>& m, const std::pair<qint64, bool>& k) {
        const auto it = m.find(k);
        return it == m.end() ? 0 : it->second;
    };
    for (const auto& k : keys) {
        const int a = countOf(onMain, k), b = countOf(inJournal, k);
        // Equal counts are not enough: a sale booked twice on both sides, 2 and 2, is still
        // reported.
        if (a != b || a > 1)
            out << QStringLiteral("the %1 of goods %2: on main %3 times, in the journal %4 times")
                       .arg(k.second ? QStringLiteral("return") : QStringLiteral("sale"))
                       .arg(k.first)
                       .arg(a)
                       .arg(b);
    }
    // The loop above sees only goods that were booked somewhere. A sale told as paid but absent
    // from both sides is found here, as 0 and 0 where 1 and 1 is needed.
    for (const Ledger::Sale& s : ledger.sales) {
        const std::pair<qint64, bool> k{s.goodsKey, s.isReturn};
        checkTold(s.what.isEmpty() ? QStringLiteral("sale of goods %1").arg(s.goodsKey) : s.what, s.told,
                  countOf(onMain, k), countOf(inJournal, k), out);
    }

    // A payment onto a credit slip marks the journal's header of the slip; main's header is the
    // column check's (it must equal the journal's, payment and all).
    for (const Ledger::Deposit& dep : ledger.deposits) {
        // EXISTS counts a slip once, however many of its lines carry the goods key. Any value of
        // PctSss10 other than 0 counts as marked.
        const int marked = db::fieldInt(pos.scalar(
            QStringLiteral("SELECT COUNT(*) FROM PanChitCs h WHERE h.PctYear <> 0 AND h.PctSss10 <> 0 AND EXISTS "
                           "(SELECT 1 FROM PanGodsCs g WHERE g.PcgYear = h.PctYear AND g.PcgMon = h.PctMon AND "
                           "g.PcgDay = h.PctDay AND g.PcgDate = h.PctDate AND g.PcgChtNo = h.PctChtNo AND "
                           "g.PcgGdsKey = ?)"),
            {dep.goodsKey}));
        // The journal's count stands for both sides, so this tests only whether the mark fits what
        // was told: one when paid, none when not paid, at most one when open.
        checkTold(dep.what.isEmpty() ? QStringLiteral("payment onto the credit slip of goods %1").arg(dep.goodsKey)
                                     : dep.what,
                  dep.told, marked, marked, out);
    }

    // Every approval is with its sale on both sides, or was told.
    const std::set<QString> told(ledger.toldUnbooked.begin(), ledger.toldUnbooked.end());
    for (const QString& a : ledger.cardApprovals) {
        if (told.contains(a))
            continue;
        // The approval must stand in a slot that also has an amount; a number left in a slot with
        // amount 0 does not count.
        const int journal = db::fieldInt(pos.scalar(
            QStringLiteral(
                "SELECT COUNT(*) FROM PanChitCs WHERE PctYear <> 0 AND ((PctCmitNo1 = ? AND PctCard1 <> 0) OR "
                "(PctCmitNo2 = ? AND PctCard2 <> 0))"),
            {a, a}));
        // One card is recorded in main's header and two cards in rows of their own, so the two
        // counts are added. Exactly 1 is right in either case, and an approval found in both
        // places gives 2 and is reported.
        const int mainSide =
            db::fieldInt(main.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PctCmitNo = ? AND PctCard <> 0")
                                         .arg(tables.of(QStringLiteral("PanChit"), 0, 0)),
                                     {a})) +
            db::fieldInt(main.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PcdCmitNo = ? AND PcdCardGum <> 0")
                                         .arg(tables.of(QStringLiteral("PanCard"), 0, 0)),
                                     {a}));
        if (journal != 1 || mainSide != 1)
            out << QStringLiteral("card approval %1: in the journal %2 times, on main %3 times, never told")
                       .arg(a)
                       .arg(journal)
                       .arg(mainSide);
    }
    for (const QString& a : ledger.receiptApprovals) {
        if (told.contains(a))
            continue;
        // The journal is searched with the full number and main with its first ten characters,
        // which is the same cut as in receiptRules as long as the number has no wide characters.
        const QString cutTo10 = a.left(10);
        const int journal = db::fieldInt(
            pos.scalar(QStringLiteral("SELECT COUNT(*) FROM PanMoneyCs WHERE PmoYear <> 0 AND PmoCmitNo = ?"), {a}));
        const int mainSide = db::fieldInt(main.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PmoCmitNo = ?")
                                                          .arg(tables.of(QStringLiteral("PanMoney"), 0, 0)),
                                                      {cutTo10}));
        // One row on each side is required; 0 means that the receipt was lost and 2 that it was
        // booked twice.
        if (journal != 1 || mainSide != 1)
            out << QStringLiteral("cash receipt %1: in the journal %2 times, on main %3 times, never told")
                       .arg(a)
                       .arg(journal)
                       .arg(mainSide);
    }

    // Nothing left half done: no attempt unsettled, nothing queued for the send.
    if (!pos.isAliasOf(main)) {
        // Checked only when the two databases are separate. If they were one, main's own headers
        // and receipts, which also have a day above 0, would be counted as waiting to be sent.
        const struct {
            const char* table;
            const char* where;
            const char* what;
        } left[] = {{"PanChitCs", "PctYear = 0", "sale attempts left unsettled in the journal"},
                    {"PanMoneyCs", "PmoYear = 0", "cash receipts left unfinished in the journal"},
                    {"PanChit", "PctDay > 0", "sale headers still queued for the send"},
                    {"PanMoney", "PmoDay > 0", "cash receipts still queued for the send"}};
        for (const auto& l : left) {
            // A counter without one of these tables has nothing waiting in it, and a query on a
            // missing table would fail.
            if (!posTables.has(QString::fromLatin1(l.table)))
                continue;
            const int n =
                db::fieldInt(pos.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                                            .arg(QString::fromLatin1(l.table), QString::fromLatin1(l.where))));
            // Only the number of rows left over is reported, one line for each table, not the
            // single slips.
            if (n > 0)
                out << QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(l.what));
        }
    }
    return out;
}

// The exactly-once check runs even if columns differ, so a single fault can appear twice: a slip
// missing on main is named by the first check and counted by the second.
QStringList judge(db::Connection& pos, db::Connection& main, int posNo, const Ledger& ledger)
{
    QStringList out = compareColumns(pos, main, posNo);
    out += checkExactlyOnce(pos, main, posNo, ledger);
    return out;
}

}  // namespace oracle
