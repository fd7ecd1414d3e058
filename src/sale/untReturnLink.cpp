#include "sale/untReturnLink.h"

#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "journal/untDbCreate.h"
#include "platform/CaughtError.h"
#include "platform/db/Recordset.h"

#include <QDebug>

namespace {

// The returned sale: its identity and the slip key the return knows it by.
struct ReturnedSale {
    int posNo = 0;
    QString wrtDate;
    QString wrtTime;
    QString date;
    int chtNo = 0;
};

ReturnedSale kept;

bool onMain() { return giDbOnLine == 1 && !goMainConn.isAliasOf(goPosConn); }

bool heldOnMain(const TPanChitCs& sale)
{
    EnsureReturnJournal();
    return db::fieldInt(goMainConn.scalar(
               QStringLiteral("SELECT COUNT(*) FROM PanBack WHERE PbkPosNo = ? AND PbkWrtDate = ? AND PbkWrtTime = ?"),
               {sale.GiPctPosNo, sale.GsPctWrtDate, sale.GsPctWrtTime})) > 0;
}

// This counter's own sale of that key in its journal (a return settled from its intent, whose
// returned sale's identity was not kept).
ReturnedSale fromJournal(const TPanChitCs& returned)
{
    ReturnedSale r;
    const db::Recordset rs = goPosConn.query(
        QStringLiteral("SELECT PctPosNo, PctWrtDate, PctWrtTime FROM PanChitCs WHERE PctYear = ? AND PctMon = ? AND "
                       "PctDay = ? AND PctChtNo = ? AND PctHab >= 0"),
        {returned.GiPctYear, returned.GiPctMon, returned.GiPctDay, returned.GoPctChtNo});
    if (rs.rows().empty())
        return r;
    const QVariantList& row = rs.rows().front();
    r = {db::fieldInt(row.value(0)), db::fieldText(row.value(1)).trimmed(), db::fieldText(row.value(2)).trimmed(),
         returned.GsPctDate, returned.GoPctChtNo};
    return r;
}

}  // namespace

QString ReturnRefusal(const TPanChitCs& sale)
{
    if (!onMain())
        return sale.GiPctPosNo == giSetPosNo ? QString() : ReturnNeedsMainText;
    if (sale.GsPctWrtTime.trimmed().isEmpty())
        return {};  // a slip without an identity (older data): the slip filter alone decides
    try {
        return heldOnMain(sale) ? ReturnedAlreadyText : QString();
    } catch (const std::exception&) {
        platform::logCaughtError("looking for a return of a sale on the main database");
        return ReturnNeedsMainText;
    }
}

void KeepReturnedSale(const TPanChitCs& sale)
{
    kept = {sale.GiPctPosNo, sale.GsPctWrtDate, sale.GsPctWrtTime, sale.GsPctDate, sale.GoPctChtNo};
}

void WriteReturnLink(const TPanChitCs& ret, const TPanChitCs& returned)
{
    ReturnedSale r = kept;
    if (r.date != returned.GsPctDate || r.chtNo != returned.GoPctChtNo || r.wrtTime.isEmpty())
        r = fromJournal(returned);
    if (r.wrtTime.isEmpty()) {
        qWarning().noquote() << QStringLiteral("the return %1 of slip %2-%3: the sale's identity is unknown, no row in "
                                               "the journal of returns")
                                    .arg(ret.GsPctWrtTime, returned.GsPctDate)
                                    .arg(returned.GoPctChtNo);
        return;
    }
    goMainConn.execute(QStringLiteral("INSERT INTO PanBack (PbkPosNo, PbkWrtDate, PbkWrtTime, PbkDate, PbkChtNo, "
                                      "PbkRtnPosNo, PbkRtnWrtDate, PbkRtnWrtTime, PbkRtnDate) VALUES "
                                      "(?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {r.posNo, r.wrtDate, r.wrtTime, r.date, r.chtNo, ret.GiPctPosNo, ret.GsPctWrtDate,
                        ret.GsPctWrtTime, ret.GsPctDate});
}

void EnsureReturnJournal() { CreateTableIfMissing(goMainConn, QStringLiteral("PanBack")); }
