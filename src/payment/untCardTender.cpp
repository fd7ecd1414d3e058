/*
 * Carries one card slot from opening to acceptance, plus the hand entry and the card company list,
 * passing its state through the shared giSetVan globals. CardTenderOpen picks approval or cancel
 * from the amount's sign and records it in giSetVanCardExecute, which CardTenderAccept reads
 * later, so opening has to come first. The barcode that acceptance stores under the approval's
 * date and number is the one ParseKzbCancel looks up when that payment is cancelled.
 */
#include "payment/untCardTender.h"

#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "payment/untNice.h"
#include "payment/untVanCommons.h"
#include "platform/CaughtError.h"
#include "platform/db/Record.h"
#include "printing/untPrinter_Blocks.h"
#include "records/untCdeType_Partner.h"
#include "sale/untKzbCard.h"
#include "sale/untSaleTotals.h"

#include <exception>

namespace {

const QString kKeyIn = QStringLiteral("KeyIn");

// The barcode kept for an approval, or `fallback` when there is none.
QString keptBarcode(int kind, const QString& orgDate, const QString& orgNo, const QString& fallback)
{
    // A failed lookup is logged and must not stop the cancel; the fallback then serves, as it does
    // for an empty or "?" barcode.
    try {
        const QString kept = ReadKzbBars(kind, orgDate, orgNo);
        return kept.isEmpty() || kept == u"?" ? fallback : kept;
    } catch (const std::exception&) {
        platform::logCaughtError("reading the barcode of a mobile payment to cancel");
        return fallback;
    }
}

}  // namespace

bool KzbVan(int van) { return van == 10 || van == 5 || van == 4 || van == 9; }

QString KzbTitle(int kind)
{
    if (kind == 1)
        return QStringLiteral("카카오페이");
    if (kind == 2)
        return QStringLiteral("제로페이");
    return {};
}

void ParseKzbCancel(const QString& cardNo, int van, const QString& orgDate, const QString& orgNo)
{
    // With van 10, "KA123" gives kind 1, letter "A" and fallback "123"; with van 4 the fallback is
    // "A123". A number starting with neither K nor Z leaves the kind as it was and becomes the
    // barcode whole.
    QString bar = cardNo;
    if (bar.startsWith(u'K')) {
        giSetVanKaKaoZero = 1;
        bar.remove(0, 1);
        if (van == 10 || van == 5 || van == 9) {
            giSetVanKakaoZeroSelt = bar.left(1);
            bar.remove(0, 1);
        }
        bar = keptBarcode(1, orgDate, orgNo, bar);
    } else if (bar.startsWith(u'Z')) {
        giSetVanKaKaoZero = 2;
        bar.remove(0, 1);
        // NiCE's "ZN": the code was read at the terminal, which reads it again for the cancel.
        const bool terminalRead = van == 9 && bar.startsWith(u'N');
        bar = keptBarcode(2, orgDate, orgNo, terminalRead ? NiceTerminalReads() : bar);
    }
    giSetVanKakaoZeroBar = bar;
}

CardOpenView CardTenderOpen()
{
    CardOpenView v;
    // Stays 0 unless CardTenderAccept runs, so CashCardExecute treats a window closed early as not
    // approved.
    giCardOk = 0;
    // A split the caller supplied is kept. VAT is the remainder, so the two parts add up to the
    // total however the supply value is rounded.
    if (giSetVanCardGum.isZero() && giSetVanCardBuga.isZero()) {
        giSetVanCardGum = SupplyOfTotal(giSetVanCardHab);
        giSetVanCardBuga = giSetVanCardHab - giSetVanCardGum;
    }
    // Reset for both branches: a kind left from an earlier mobile payment would make
    // CardTenderAccept store a barcode for a plain card.
    giSetVanKaKaoZero = 0;
    giSetVanKakaoZeroBar.clear();
    giSetVanKakaoZeroHab = Currency();
    giSetVanKakaoZeroDc = Currency();
    if (giSetVanCardHab > Currency()) {
        giSetVanCardExecute = 0;
        giSetVanKakaoZeroSelt.clear();
        v.kzKeys = KzbVan(giSetVan);
        return v;
    }
    giSetVanCardExecute = 1;
    v.cancel = true;
    v.halbu = IntToStr2(giSetVanCardHalbu, 0);
    v.cardNo = giSetVanCardNo;
    v.cmitNo = giSetVanCardOrgCmitNo;
    v.cmitDate = giSetVanCardOrgCmitDate;
    // Remains "?" unless ParseKzbCancel finds a method letter, so ZeroPay and van 4 cancels keep
    // it.
    giSetVanKakaoZeroSelt = QStringLiteral("?");
    if (KzbVan(giSetVan))
        ParseKzbCancel(giSetVanCardNo, giSetVan, giSetVanCardOrgCmitDate, giSetVanCardOrgCmitNo);
    v.kzTitle = KzbTitle(giSetVanKaKaoZero);
    return v;
}

// The absolute value makes the limit hold for the negative amounts of cancels too.
bool VanSignNeeded(Currency amount) { return CurAbs(amount) >= gcVanSignLimit; }

QString CardHalbuText(const QString& typed) { return IntToStr2(StrToLng(typed), 0); }

void KzbPrepareScan()
{
    // The kind in giSetVanKaKaoZero is left as chosen.
    giSetVanKakaoZeroBar.clear();
    giSetVanKakaoZeroSelt.clear();
    giSetVanKakaoZeroHab = giSetVanCardHab;
    giSetVanKakaoZeroDc = Currency();
}

QString KzbScannedBarcode(const QString& text, int van)
{
    const QString bar = StrSqlSafeTrim(text, 0);
    return bar.isEmpty() && van == 9 ? QStringLiteral("#") : bar;
}

void CardTenderAccept()
{
    giCardOk = 1;
    // Needs the approval's date and number already in the card block, since they form the key; a
    // cancel stores nothing.
    if (giSetVanCardExecute == 0 && (giSetVanKaKaoZero == 1 || giSetVanKaKaoZero == 2))
        InsertKzbCard(giSetVanKaKaoZero, giSetVanCardCmitDate, giSetVanCardCmitNo, giSetVanKakaoZeroBar);
}

QString CardComCode(const QString& typed) { return IntToStr4(StrToLng(StrLeft(typed, 4)), 0); }

QString CardComName(const QString& code)
{
    const int no = StrToLng(code);
    ExtCodeBuf.GsEcdName.clear();
    // Code 0 is unknown without a query.
    if (no == 0 || !ReadExtCode(Currency(), no))
        return {};
    return ExtCodeBuf.GsEcdName.trimmed();
}

CardKeyInMissing CardKeyInWrite(const CardKeyIn& e)
{
    // All checks precede the first write, so a refused entry leaves the card block intact. An
    // unknown company has an empty name and is refused here; the instalment and company number are
    // not checked.
    if (e.cardNo.isEmpty())
        return CardKeyInMissing::CardNo;
    if (e.cmitNo.isEmpty())
        return CardKeyInMissing::CmitNo;
    if (e.cmitDate.isEmpty())
        return CardKeyInMissing::CmitDate;
    if (e.comName.isEmpty())
        return CardKeyInMissing::ComName;
    giSetVanCardNo = e.cardNo;
    giSetVanCardHalbu = e.halbu;
    giSetVanCardCmitNo = e.cmitNo;
    giSetVanCardCmitDate = e.cmitDate;
    giSetVanCardComNo = e.comNo;
    giSetVanCardComName = e.comName;
    giSetVanCardGamyNo = kKeyIn;
    giSetVanCardMsg1 = kKeyIn;
    giSetVanCardMsg2 = kKeyIn;
    giSetVanCardMsg3.clear();
    giVanCardEdtOk = 1;
    return CardKeyInMissing::None;
}

std::vector<ExtHelpRow> ReadExtHelpRows()
{
    std::vector<ExtHelpRow> rows;
    db::Recordset rs = goMainConn.query(
        QStringLiteral("SELECT EcdNo, EcdName FROM ExtCode WHERE EcdIO = ? ORDER BY EcdNo"), {giExtCardList});
    for (; !rs.Eof(); rs.MoveNext()) {
        ExtHelpRow row;
        row.no = db::fieldInt(rs.value(u"EcdNo"));
        row.name = db::fieldText(rs.value(u"EcdName")).trimmed();
        row.cells = {QString::number(row.no), row.name};
        rows.push_back(row);
    }
    return rows;
}
