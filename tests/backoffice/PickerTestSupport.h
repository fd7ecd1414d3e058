#pragma once
// The databases of the slip-picker tests: the counter's journal tables on the POS database,
// offline (the main connection shares it) or online with a main database of its own holding
// the parked held slips and the event log; rows written straight into the tables.

#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "journal/untDbCreate.h"
#include "journal/untDbPanme.h"
#include "records/untChtType.h"
#include "sale/untEventLog.h"
#include "support/TestSupport.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>

namespace pickertest {

inline const QStringList kPosTables = {
    QStringLiteral("PsnCode"),   QStringLiteral("CstCode"),    QStringLiteral("TrsCode"),   QStringLiteral("PanChitCs"),
    QStringLiteral("PanGodsCs"), QStringLiteral("PanMoneyCs"), QStringLiteral("WatChitCs"), QStringLiteral("WatGodsCs"),
    QStringLiteral("BdlChitCs"), QStringLiteral("BdlGodsCs"),  QStringLiteral("PrtChitCs"), QStringLiteral("PrtGodsCs"),
    QStringLiteral("PosLogs"),   QStringLiteral("DlvChit"),    QStringLiteral("GdsCode"),   QStringLiteral("GdsAbcd"),
    QStringLiteral("BssCode")};
inline const QStringList kMainTables = {QStringLiteral("PsnCode"), QStringLiteral("CstCode"), QStringLiteral("TrsCode"),
                                        QStringLiteral("TemChit"), QStringLiteral("TemGods"), QStringLiteral("PosLogs"),
                                        QStringLiteral("DlvChit"), QStringLiteral("GdsCode"), QStringLiteral("GdsAbcd"),
                                        QStringLiteral("BssCode")};

struct Day {
    int year;
    int mon;
    int day;
    QString date8() const
    {
        return QStringLiteral("%1%2%3")
            .arg(year, 4, 10, QChar(u'0'))
            .arg(mon, 2, 10, QChar(u'0'))
            .arg(day, 2, 10, QChar(u'0'));
    }
};

// The counter's databases for one test; the work date is set to `today`.
class PickerDatabases {
public:
    PickerDatabases(db::Engine engine, Day today) : engine_(engine)
    {
        pos_ = std::make_unique<testsupport::TempDatabase>(engine);
        goPosConn = pos_->connect();
        for (const QString& t : kPosTables)
            CreateTable(goPosConn, *FindTableDef(t));
        goMainConn.aliasOf(goPosConn);
        giDbOnLine = 2;
        giSetPosNo = 1;
        giLogPosNo = 1;
        setToday(today);
        ResetJournal();
    }
    ~PickerDatabases()
    {
        goMainConn.close();
        goPosConn.close();
        giDbOnLine = 0;
        gsWorkDate.clear();
        ResetJournal();
    }
    PickerDatabases(const PickerDatabases&) = delete;
    PickerDatabases& operator=(const PickerDatabases&) = delete;

    static void setToday(Day d)
    {
        giWorkYear = d.year;
        giWorkMon = d.mon;
        giWorkDay = d.day;
        gsWorkDate = d.date8();
        gsWorkTime = QStringLiteral("101010");
    }

    // The main connection on a database of its own.
    void goOnline()
    {
        main_ = std::make_unique<testsupport::TempDatabase>(engine_);
        goMainConn = main_->connect();
        for (const QString& t : kMainTables)
            CreateTable(goMainConn, *FindTableDef(t));
        giDbOnLine = 1;
    }

private:
    db::Engine engine_;
    std::unique_ptr<testsupport::TempDatabase> pos_;
    std::unique_ptr<testsupport::TempDatabase> main_;
};

// Every column of the table not given: 0 or '' (the writers of the program never leave one Null).
inline void fillDefaults(const QString& table, std::map<QString, QVariant>& row)
{
    for (const db::ColumnSpec& c : FindTableDef(table)->columns) {
        const bool text = c.type == db::ColumnType::Char || c.type == db::ColumnType::Text;
        row.try_emplace(c.qname(), text ? QVariant(QString()) : QVariant(0));
    }
}

// A slip header (prefix Pct, Wct, Bct, Prt) of a day with the given further columns.
inline void addChit(db::Connection& c, const QString& table, const QString& p, Day d, int chtNo,
                    std::map<QString, QVariant> more = {})
{
    more[p + QStringLiteral("Year")] = d.year;
    more[p + QStringLiteral("Mon")] = d.mon;
    more[p + QStringLiteral("Day")] = d.day;
    more[p + QStringLiteral("Date")] = d.date8();
    more[p + QStringLiteral("ChtNo")] = chtNo;
    more.try_emplace(p + QStringLiteral("WrtDate"), d.date8());
    more.try_emplace(p + QStringLiteral("WrtTime"), QStringLiteral("120000"));
    more.try_emplace(p + QStringLiteral("PosNo"), 1);
    fillDefaults(table, more);
    testsupport::addRow(c, table, more);
}

// A goods line (prefix Pcg, Wcg, Bcg, Prg) of a slip.
inline void addLine(db::Connection& c, const QString& table, const QString& p, Day d, int chtNo, int seqNo,
                    int goodsKey, const QString& barcode, std::map<QString, QVariant> more = {})
{
    more[p + QStringLiteral("Year")] = d.year;
    more[p + QStringLiteral("Mon")] = d.mon;
    more[p + QStringLiteral("Day")] = d.day;
    more[p + QStringLiteral("Date")] = d.date8();
    more[p + QStringLiteral("ChtNo")] = chtNo;
    more[p + QStringLiteral("SeqNo")] = seqNo;
    more[p + QStringLiteral("GdsKey")] = goodsKey;
    more[p + QStringLiteral("GdsBarcode")] = barcode;
    fillDefaults(table, more);
    testsupport::addRow(c, table, more);
}

// Rows of a table matching a condition (bound values).
inline int countRows(db::Connection& c, const QString& table, const QString& where = {},
                     const QVariantList& values = {})
{
    const db::Recordset rs = c.query(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table + where, values);
    return rs.value(QStringLiteral("n")).toInt();
}

}  // namespace pickertest
