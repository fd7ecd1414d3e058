#pragma once
// The main database of the purchase-history tests: the picker databases online, the sales
// tables (undivided or of a month), a customer (key 5, number 1005), a cashier, a trade partner
// and three goods (one a weighed article under scale prefix "25"), rows written straight in.

#include "backoffice/PickerTestSupport.h"
#include "foundation/untValues.h"
#include "sale/untPanme.h"

#include <QStringList>

#include <initializer_list>
#include <map>

namespace cstgodstest {

using pickertest::Day;

inline const Currency kCustomer(5);

inline QStringList texts(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* i : items)
        out << QString::fromUtf8(i);
    return out;
}

inline void createSalesTables(const QString& suffix)
{
    for (const char* t : {"PanChit", "PanGods"})
        CreateTable(goMainConn, *FindTableDef(QString::fromLatin1(t)), suffix);
}

inline void addGoods(int key, const QString& barcode, const QString& name)
{
    testsupport::addRow(goMainConn, QStringLiteral("GdsCode"),
                        {{QStringLiteral("GcdKey"), key},
                         {QStringLiteral("GcdNo"), key},
                         {QStringLiteral("GcdBarcode"), barcode},
                         {QStringLiteral("GcdName"), name},
                         {QStringLiteral("GcdKyg"), QStringLiteral("1kg")}});
}

// The master rows and the undivided sales tables on the online main database.
inline void seedMain(pickertest::PickerDatabases& dbs)
{
    dbs.goOnline();
    createSalesTables({});
    testsupport::addRow(goMainConn, QStringLiteral("CstCode"),
                        {{QStringLiteral("CcdKey"), 5},
                         {QStringLiteral("CcdNo"), 1005},
                         {QStringLiteral("CcdName"), QStringLiteral("김고객")},
                         {QStringLiteral("CcdEMail"), QStringLiteral("한빛상사")}});
    testsupport::addRow(goMainConn, QStringLiteral("PsnCode"),
                        {{QStringLiteral("PcdKey"), 2},
                         {QStringLiteral("PcdNo"), 7},
                         {QStringLiteral("PcdName"), QStringLiteral("이직원")}});
    testsupport::addRow(goMainConn, QStringLiteral("TrsCode"),
                        {{QStringLiteral("TcdKey"), 3},
                         {QStringLiteral("TcdNo"), 30},
                         {QStringLiteral("TcdName"), QStringLiteral("거래처")}});
    addGoods(11, QStringLiteral("8801234567890"), QStringLiteral("우유"));
    addGoods(12, QStringLiteral("2512345000123"), QStringLiteral("돼지고기"));
    addGoods(13, QStringLiteral("8800000000013"), QStringLiteral("라면"));
    gsJulPrefix1 = QStringLiteral("25");
}

inline void resetGlobals()
{
    giKibMultiTable = 0;
    gsJulPrefix1.clear();
}

inline void addSlip(Day d, int chtNo, int cstKey, int hab, const QString& suffix = {},
                    std::map<QString, QVariant> more = {})
{
    more[QStringLiteral("PctCstKey")] = cstKey;
    more[QStringLiteral("PctHab")] = hab;
    more.try_emplace(QStringLiteral("PctPsnKey"), 2);
    more.try_emplace(QStringLiteral("PctTrsKey"), 3);
    pickertest::addChit(goMainConn, QStringLiteral("PanChit") + suffix, QStringLiteral("Pct"), d, chtNo, more);
}

inline void addGodsLine(Day d, int chtNo, int seqNo, int goodsKey, int gum, const QString& suffix = {})
{
    testsupport::addRow(goMainConn, QStringLiteral("PanGods") + suffix,
                        {{QStringLiteral("PcgYear"), d.year},
                         {QStringLiteral("PcgMon"), d.mon},
                         {QStringLiteral("PcgDay"), d.day},
                         {QStringLiteral("PcgDate"), d.date8()},
                         {QStringLiteral("PcgChtNo"), chtNo},
                         {QStringLiteral("PcgSeqNo"), seqNo},
                         {QStringLiteral("PcgGdsKey"), goodsKey},
                         {QStringLiteral("PcgSu"), 2},
                         {QStringLiteral("PcgDanga"), gum / 2},
                         {QStringLiteral("PcgGum"), gum}});
}

// Two slips of the customer on the 2nd and 15th of March 2026 (three lines and one), and rows
// that the period or the customer leave out.
inline void addTwoSlips()
{
    const Day d2{2026, 3, 2};
    const Day d15{2026, 3, 15};
    // Slip 100 has three lines written out of order; slip 20 of the same day sorts before it
    // as a number (never as text); slip 9 of the 15th has one line.
    addSlip(d2, 100, 5, 6000, {}, {{QStringLiteral("PctSss5"), 1}, {QStringLiteral("PctMoney"), 6000}});
    addGodsLine(d2, 100, 3, 13, 1000);
    addGodsLine(d2, 100, 1, 11, 2000);
    addGodsLine(d2, 100, 2, 12, 3000);
    addSlip(d15, 9, 5, 1500, {}, {{QStringLiteral("PctSss5"), 2}});
    addGodsLine(d15, 9, 1, 11, 1500);
    // Outside: another customer, the day after the end date, the month before.
    addSlip(d2, 20, 6, 700);
    addGodsLine(d2, 20, 1, 11, 700);
    addSlip({2026, 3, 16}, 1, 5, 800);
    addSlip({2026, 2, 28}, 1, 5, 900);
}

}  // namespace cstgodstest
