#include "backoffice/untDeposit.h"

#include "foundation/untDbConnect.h"
#include "foundation/untRegistry.h"
#include "foundation/untSetup.h"
#include "foundation/untValues.h"
#include "journal/untDbPanme.h"
#include "platform/db/Record.h"
#include "platform/db/WriteBoth.h"
#include "sale/untEventLog.h"

#include <stdexcept>

QString PassWordSafe(const QString& typed)
{
    QString out = typed;
    out.replace(u'\'', u'`').replace(u'"', u'`');
    return out;
}

QString ReadDepositPassword() { return GetRegChar(QStringLiteral("PosDepositPass"), 0); }

bool DepositPasswordMatches(const QString& typed, const QString& stored)
{
    return typed == stored || PassWordSafe(typed) == stored;
}

std::vector<DepositRow> ReadDepositList()
{
    std::vector<DepositRow> rows;
    db::Recordset rs;
    DbReadRows(rs, goPosConn,
               QStringLiteral("SELECT A.TmdChtNo, A.TmdGum, A.TmdWrtDate, A.TmdWrtTime, B.PcdNo, B.PcdName "
                              "FROM TemDepsCs A LEFT OUTER JOIN PsnCode B ON A.TmdPsnKey = B.PcdKey "
                              "WHERE A.TmdPsnKey = ? AND A.TmdSss3 = 0 "
                              "ORDER BY A.TmdYear, A.TmdMon, A.TmdDay, A.TmdChtNo"),
               {db::toDb(gcLogPsnKey)}, [&](const db::Recordset& r) {
                   rows.push_back({db::fieldInt(r.value(0)), db::fieldMoney(r.value(1)), db::fieldText(r.value(2)),
                                   db::fieldText(r.value(3)), db::fieldInt(r.value(4)), db::fieldText(r.value(5))});
               });
    return rows;
}

TypedAmount ReadDepositAmount(const QString& text) { return ReadTypedAmount(text, kCashEntryMax, true); }

void SaveDeposit(Currency amount)
{
    if (CurAbs(amount) > Currency::fromWhole(kCashEntryMax))
        throw std::invalid_argument(AmountRefusalText(AmountRefusal::TooLarge).toStdString());
    db::WriteBoth(
        goMainConn, goPosConn, [] { return giDbOnLine; },
        [&] {
            ClearTemDepsCs();
            TTemDepsCs& d = TemDepsCsBuf;
            d.GiTmdYear = giWorkYear;
            d.GiTmdMon = giWorkMon;
            d.GiTmdDay = giWorkDay;
            d.GsTmdDate = YmdToStr8(giWorkYear, giWorkMon, giWorkDay);
            d.GiTmdPosNo = giSetPosNo;
            d.GcTmdPsnKey = gcLogPsnKey;
            d.GcTmdGum = amount;
            d.GsTmdWrtDate = d.GsTmdDate;
            d.GsTmdWrtTime = gsWorkTime;
            InsertTemDepsCs();
            WritePosLog(905, QStringLiteral("중간입금"), QStringLiteral("입금금액:") + amount.toString());
        });
}
