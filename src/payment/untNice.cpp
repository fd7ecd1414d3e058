/*
 * Builds fixed-width text records for the NiCE payment agent, sends them through a replaceable
 * library and cuts the replies back into named fields. A field name ends in its width, so one name
 * drives both the padding of a request and the column steps of the parser. A payment job reads the
 * shared VAN globals, makes a request, calls the library, parses the answer and writes result and
 * messages back to those globals. The request header uses gsNiceJobDate and gsNiceJobTime, so
 * NiceReadJobClock has to run before a request is made; the payment jobs rely on values already
 * set, while NiceSiteDown sets them itself.
 */
#include "payment/untNice.h"

#include "foundation/untCommons.h"
#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "payment/untCoinOut.h"
#include "payment/untVanCommons.h"
#include "platform/AgentLink.h"
#include "platform/CaughtError.h"
#include "platform/Cp949.h"
#include "sale/untPanme.h"

#include <QJsonObject>
#include <QJsonValue>

#include <climits>
#include <exception>
#include <functional>
#include <optional>

// The field name is kept apart from the exception text because refuse() shows it as the third
// message, for example "Amount_009".
NiceFieldTooWide::NiceFieldTooWide(const QString& name)
    : std::runtime_error("number too wide for its field: " + name.toStdString()), field(name)
{}

// The digits after the last underscore are read as a decimal number, so "MsgSeqNo_012" gives 12
// and "EmvData_400" gives 400. A name without such a suffix gives 0, which would take up no
// columns and leave the field empty, so new field names must carry one.
int NiceFieldWidth(const QString& name) { return name.mid(name.lastIndexOf(u'_') + 1).toInt(); }

// ---- Reply layouts ----

namespace {

// Gives PrintMsg1_028 to PrintMsg6_028 and then the field that follows them in the given layout:
// EmvData_400 for credit, the line end for ZeroPay and cash receipts.
QStringList printMsgs(const char* last)
{
    QStringList names;
    for (int i = 1; i <= 6; ++i)
        names << QStringLiteral("PrintMsg%1_028").arg(i);
    names << QString::fromLatin1(last);
    return names;
}

const QString kCr = QStringLiteral("\r");

}  // namespace

// The order is the layout, since parse() only adds up widths. These nine fields take 96 columns;
// after the four-column lead they fill columns 5 to 100, so PackType_001 is column 100 and a body
// starts at column 101.
const QStringList& NiceReplyHeader()
{
    static const QStringList names = {
        QStringLiteral("MsgType_004"),   QStringLiteral("SiteID_010"),   QStringLiteral("MsgSeqNo_012"),
        QStringLiteral("SoftVer_010"),   QStringLiteral("SerialNo_010"), QStringLiteral("CatName_032"),
        QStringLiteral("TransDate_012"), QStringLiteral("Filler_005"),   QStringLiteral("PackType_001")};
    return names;
}

// The names are also the lookup keys of the record, so their spelling has to match the readers
// exactly, including the small c of Buycode_004. Removing a field nobody reads would shift all the
// fields after it.
const QStringList& CreditAuthResBody()
{
    static const QStringList names =
        QStringList{
            QStringLiteral("RepCode_004"),    QStringLiteral("RepMsg_036"),      QStringLiteral("ShopNo_015"),
            QStringLiteral("IssCode_004"),    QStringLiteral("IssName_020"),     QStringLiteral("Buycode_004"),
            QStringLiteral("BuyName_020"),    QStringLiteral("CardType_002"),    QStringLiteral("BuyType_001"),
            QStringLiteral("EmvFcdo_001"),    QStringLiteral("ReceiptPrt_001"),  QStringLiteral("EtcAmt_009"),
            QStringLiteral("EventPoint_009"), QStringLiteral("UsePoint_009"),    QStringLiteral("TotPoint_009"),
            QStringLiteral("GiftReAmt_009"),  QStringLiteral("CreditPoint_009"), QStringLiteral("PointInfo_060"),
            QStringLiteral("AddInfo1_016"),   QStringLiteral("AddInfo2_064"),    QStringLiteral("AddInfo3_128"),
            QStringLiteral("PrintCardNo_020")} +
        printMsgs("EmvData_400") + QStringList{QStringLiteral("cr_001")};
    return names;
}

// Reserved_470 is listed although no job reads it: it carries the parser over 470 columns to
// BarcodeType_001 and BarcodeData_037, and the latter supplies the barcode when the terminal did
// the reading.
const QStringList& KakaoAuthResBody()
{
    static const QStringList names = {QStringLiteral("Reply_004"),       QStringLiteral("Message_036"),
                                      QStringLiteral("PaymentType_001"), QStringLiteral("VanUniqueNo_012"),
                                      QStringLiteral("Amount_012"),      QStringLiteral("Discount_012"),
                                      QStringLiteral("IssuerCd_004"),    QStringLiteral("Issuer_020"),
                                      QStringLiteral("AcquierCd_004"),   QStringLiteral("Acquier_020"),
                                      QStringLiteral("CardNum_100"),     QStringLiteral("TRID_016"),
                                      QStringLiteral("CardPrefix_008"),  QStringLiteral("MemberBarcode_016"),
                                      QStringLiteral("MemberNum_020"),   QStringLiteral("Notification_050"),
                                      QStringLiteral("Reserved_470"),    QStringLiteral("BarcodeType_001"),
                                      QStringLiteral("BarcodeData_037"), QStringLiteral("Cr_001")};
    return names;
}

const QStringList& ZeroAuthResBody()
{
    static const QStringList names =
        QStringList{
            QStringLiteral("RepCode_004"),   QStringLiteral("RepMsg_036"),       QStringLiteral("MerchantNo_015"),
            QStringLiteral("IssuerCd_004"),  QStringLiteral("IssuerNm_020"),     QStringLiteral("AcquierCd_004"),
            QStringLiteral("AcquierNm_020"), QStringLiteral("RefundAmount_012"), QStringLiteral("StoreFees_012"),
            QStringLiteral("OrganCode_003"), QStringLiteral("UserOrgCode_020"),  QStringLiteral("SubOrgCode_010"),
            QStringLiteral("SpecNum_020"),   QStringLiteral("Addinfo_020"),      QStringLiteral("StoreRandomData_050"),
            QStringLiteral("Reserved1_064"), QStringLiteral("Reserved2_064")} +
        printMsgs("Cr_001");
    return names;
}

// Unlike the credit body there are no shop or buyer fields, so IssName_020 directly follows the
// message. PrintCardNo_020 supplies the receipt's number when none was sent.
const QStringList& CashAuthResBody()
{
    static const QStringList names =
        QStringList{QStringLiteral("RepCode_004"),    QStringLiteral("RepMsg_036"),     QStringLiteral("IssName_020"),
                    QStringLiteral("EventPoint_009"), QStringLiteral("UsePoint_009"),   QStringLiteral("TotPoint_009"),
                    QStringLiteral("PointInfo_060"),  QStringLiteral("AddInfo1_016"),   QStringLiteral("AddInfo2_064"),
                    QStringLiteral("AddInfo3_128"),   QStringLiteral("PrintCardNo_020")} +
        printMsgs("cr_001");
    return names;
}

const QStringList& CheckAuthResBody()
{
    static const QStringList names = {QStringLiteral("RepCode_004"),    QStringLiteral("RepMsg_036"),
                                      QStringLiteral("AuthDate_012"),   QStringLiteral("RetrievalNo_012"),
                                      QStringLiteral("CheckNo_016"),    QStringLiteral("Amount_009"),
                                      QStringLiteral("PublicDate_006"), QStringLiteral("NHCode_006"),
                                      QStringLiteral("AddInfo1_016"),   QStringLiteral("cr_001")};
    return names;
}

// Besides parsing, this list sets the order in which NiceSiteDown writes the downloaded values
// into gsNiceSiteDownText.
const QStringList& SiteDownResBody()
{
    static const QStringList names = {
        QStringLiteral("RepCode_004"),  QStringLiteral("RepMsg_036"),    QStringLiteral("SiteBizNo_010"),
        QStringLiteral("ShopName_030"), QStringLiteral("ShopAddr_100"),  QStringLiteral("ShopOwner_010"),
        QStringLiteral("ShopTel_014"),  QStringLiteral("AdminName_030"), QStringLiteral("AdminTel_014"),
        QStringLiteral("IPAddr_015"),   QStringLiteral("PortNo_005"),    QStringLiteral("AddInfo1_064"),
        QStringLiteral("AddInfo2_064"), QStringLiteral("AddInfo3_064"),  QStringLiteral("cr_001")};
    return names;
}

// The reverse of parse(): four columns of lead, the header, then the body, each value at its
// field's width. A name with no entry in values becomes blanks, so the later fields still stand at
// their columns.
QString NiceReplyText(const QStringList& body, const NiceRecord& values, const QString& lead)
{
    QString text = StrPadRightH(lead, 4);
    for (const QStringList* part : {&NiceReplyHeader(), &body})
        for (const QString& name : *part)
            text += StrPadRightH(values.value(name), NiceFieldWidth(name));
    return text;
}

// ---- Requests ----

namespace {

// A request record under construction: every field padded or cut to its width.
class Request {
public:
    // Fields are appended in call order and nothing records their position, so the order of the
    // chained calls in the builders is the record layout itself.
    Request& text(const char* name, const QString& value)
    {
        text_ += StrPadRightH(value, NiceFieldWidth(QString::fromLatin1(name)));
        return *this;
    }
    Request& blanks(const char* name) { return text(name, {}); }
    // A money value as a zero-padded whole number of the field's width.
    Request& money(const char* name, Currency value)
    {
        const QString field = QString::fromLatin1(name);
        const int width = NiceFieldWidth(field);
        std::int64_t limit = 1;
        for (int i = 0; i < width; ++i)
            limit *= 10;
        // Text may be cut to its width, but a cut amount would be a different amount, so it is
        // refused instead. With width 9 the limit is 1,000,000,000: 999,999,999 passes and one
        // more throws. A negative value throws as well, as it has no place in a zero-padded field.
        if (value < Currency() || value.wholePart() >= limit)
            throw NiceFieldTooWide(field);
        // Only the whole part is sent: 1500 in a field of 9 becomes "000001500".
        text_ += QStringLiteral("%1").arg(value.wholePart(), width, 10, QLatin1Char('0'));
        return *this;
    }
    Request& cr() { return text("cr_001", kCr); }
    QString result() const { return text_; }

private:
    QString text_;
};

// The common header with the terminal ID padded to its width.
Request header(const QString& msgType)
{
    Request r;
    // Both time fields fill their 12 columns exactly. With a job date of YYYYMMDD the sequence
    // number is MMDD, the two-digit POS number and hhmmss; the make time is YYMMDD and hhmmss. The
    // header of a request is 38 columns long, so it differs from the 96-column header of a reply.
    r.text("MsgType_004", msgType)
        .text("SiteID_010", gsSetDanId)
        .text("MsgSeqNo_012", StrMid(gsNiceJobDate, 5, 4) + IntToStr2(giSetPosNo, 0) + gsNiceJobTime)
        .text("MsgMakeTime_012", StrMid(gsNiceJobDate, 3, 6) + gsNiceJobTime);
    return r;
}

// Reduces an original approval date of YYYYMMDD to YYMMDD; a date already six digits long stays as
// it is.
QString orig6(const QString& date) { return StrRight(date, 6); }

// Cancels stand in the globals as negative amounts, while the record has no sign and tells a
// cancel by its message type. So -15000 is sent as 15000. A positive amount under a cancel would
// turn negative here and be refused by money().
Currency sent(Currency amount, bool cancel) { return cancel ? -amount : amount; }

}  // namespace

// Date and time are kept in globals so that the sequence number and the make time of one request
// come from the same reading.
void NiceReadJobClock()
{
    gsNiceJobDate = TodayStr8();
    gsNiceJobTime = NowStr6();
}

QString MakeCreditAuthReq()
{
    const bool cancel = giSetVanCardExecute == 1;
    Request r = header(cancel ? QStringLiteral("1050") : QStringLiteral("1010"));
    // No card data goes out: Wcc_001 and Track2Data_100 stay blank. The original approval date and
    // number are filled only for a cancel, and an approval leaves them blank so that old values
    // still in the globals cannot slip into it.
    r.text("Wcc_001", {})
        .blanks("Track2Data_100")
        .text("InstMonth_002", IntToStr2(giSetVanCardHalbu, 0))
        .money("Amount_009", sent(giSetVanCardHab, cancel))
        .money("TaxAmt_009", sent(giSetVanCardBuga, cancel))
        .text("TipAmt_009", QStringLiteral("000000000"))
        .text("Currency_003", QStringLiteral("KRW"))
        .text("AuthDate_006", cancel ? orig6(giSetVanCardOrgCmitDate) : QString())
        .text("AuthNo_012", cancel ? giSetVanCardOrgCmitNo : QString())
        .blanks("RetrievalNo_012")
        .blanks("EmvFcdo_003")
        .blanks("MediaCode_002")
        .blanks("ServiceCode_008")
        .text("NTaxAmt_009", QStringLiteral("000000000"))
        .blanks("PinNo_018")
        .blanks("GasInfo_024")
        .blanks("SubBusiness_010")
        .blanks("PosNo_016")
        .blanks("AddInfo1_032")
        .blanks("AddInfo2_128")
        .blanks("Reserved_064")
        .text("SignFlag_001", giDspSignPlz == 1 ? QStringLiteral("Y") : QStringLiteral("N"))
        .cr();
    return r.result();
}

QString MakeKakaoAuthReq()
{
    const bool cancel = giSetVanCardExecute == 1;
    const QString& barcode = giSetVanKakaoZeroBar;
    Request r = header(cancel ? QStringLiteral("8041") : QStringLiteral("8040"));
    // TransDate_008 needs a full year, so the first two digits of the job date are put before the
    // six-digit original date. MsgOption_012 holds six spaces, then the two-digit
    // giSetVanCardHalbu in columns 7 and 8, then padding. An empty barcode leaves both barcode
    // fields blank.
    r.text("BarcodeType_001", barcode.isEmpty() ? QString() : QStringLiteral("B"))
        .text("BarcodeData_024", barcode)
        .money("Amount_012", sent(giSetVanCardHab, cancel))
        .money("Tax_012", sent(giSetVanCardBuga, cancel))
        .text("Service_012", QStringLiteral("000000000000"))
        .text("DeviceType_001", QStringLiteral("P"))
        .text("Currency_003", QStringLiteral("KRW"))
        .blanks("ShopCode_012")
        .text("NoTax_012", QStringLiteral("000000000000"))
        .text("TransDate_008",
              cancel ? StrLeft(gsNiceJobDate, 2) + StrPadRightH(orig6(giSetVanCardOrgCmitDate), 6) : QString())
        .text("Authority_010", cancel ? giSetVanCardOrgCmitNo : QString())
        .text("CancelType_001", cancel ? QStringLiteral("0") : QString())
        .text("CancelReason_002", cancel ? QStringLiteral("01") : QString())
        .text("MsgOption_012", StrSpace(6) + IntToStr2(giSetVanCardHalbu, 0))
        .blanks("Reserved_496")
        .text("Cr_001", kCr);
    return r.result();
}

QString MakeZeroAuthReq()
{
    const bool cancel = giSetVanCardExecute == 1;
    const QString& barcode = giSetVanKakaoZeroBar;
    // A barcode starting with "800" is sent as B and another one as Q; no barcode leaves the field
    // blank. CardCmitExecute_NiCE repeats this rule for NiceBarcodeKind, so the two have to change
    // together, or the stored card number would name another kind than the one sent.
    const QString wcc = barcode.isEmpty()
                            ? QString()
                            : (barcode.startsWith(QStringLiteral("800")) ? QStringLiteral("B") : QStringLiteral("Q"));
    Request r = header(cancel ? QStringLiteral("8051") : QStringLiteral("8050"));
    // The original date goes out with six digits here, not with the eight of the KakaoPay request.
    r.text("Wcc_001", wcc)
        .text("Track2Data_100", barcode)
        .text("PaymentType_003", QStringLiteral("CPM"))
        .money("Amount_012", sent(giSetVanCardHab, cancel))
        .money("Tax_012", sent(giSetVanCardBuga, cancel))
        .text("Service_012", QStringLiteral("000000000000"))
        .text("TransDate_006", cancel ? orig6(giSetVanCardOrgCmitDate) : QString())
        .text("Authority_012", cancel ? giSetVanCardOrgCmitNo : QString())
        .text("NoTaxAmt_012", QStringLiteral("000000000000"))
        .blanks("SiteBizNo_010")
        .blanks("StoreRandomData_050")
        .blanks("Reserved1_064")
        .blanks("Reserved2_064")
        .text("Cr_001", kCr);
    return r.result();
}

QString MakeCashAuthReq()
{
    const bool cancel = giSetVanMoneyExecute == 1;
    const QString& number = giSetVanMoneyNo;
    QString track2;
    if (!number.isEmpty()) {
        // The '=' is added only when missing, so a number that already ends in it is not given a
        // second one.
        const QString n = number.endsWith(u'=') ? number : number + u'=';
        // Two digits of length and 98 columns of number fill the 100 of the field. The length
        // counts the '=': "1234567890" becomes "1234567890=", length 11, and is sent as
        // "111234567890=" followed by blanks.
        track2 = IntToStr2(StrLenH(n), 0) + StrPadRightH(n, 98);
    }
    Request r = header(cancel ? QStringLiteral("5050") : QStringLiteral("5010"));
    // CanReason_001 counts from 1 while giSetVanMoneyCancelChk counts from 0, so reasons 0, 1 and
    // 2 go out as "1", "2" and "3". Without a number, Wcc_001 and Track2Data_100 are blank.
    r.text("Wcc_001", number.isEmpty() ? QString() : QStringLiteral("K"))
        .text("Track2Data_100", track2)
        .money("Amount_009", sent(giSetVanMoneyHab, cancel))
        .money("TaxAmt_009", sent(giSetVanMoneyBuga, cancel))
        .text("TipAmt_009", QStringLiteral("000000000"))
        .text("DealerDiv_001", giSetVanMoneySaupChk != 0 ? QStringLiteral("1") : QStringLiteral("0"))
        .text("AuthDate_006", cancel ? orig6(giSetVanMoneyOrgCmitDate) : QString())
        .text("AuthNo_012", cancel ? giSetVanMoneyOrgCmitNo : QString())
        .text("CanReason_001", cancel ? QString::number(giSetVanMoneyCancelChk + 1) : QString())
        .text("NTaxAmt_009", QStringLiteral("000000000"))
        .blanks("SubBusiness_010")
        .blanks("AddInfo1_016")
        .blanks("AddInfo2_032")
        .blanks("AddInfo3_128")
        .cr();
    return r.result();
}

QString MakeCheckAuthReq()
{
    QString code = QStringLiteral("19");
    Currency amount = giSetVanSupyoHab;
    if (giSetVanSupyoGbn == 1) {
        static const struct {
            const char* code;
            int amount;
        } kinds[] = {{"13", 100000}, {"14", 300000}, {"15", 500000}, {"16", 1000000}};
        // The kind is an index counted from 1 into the table, so the range is tested before the
        // table is read. Kind 2 gives code "14" and 300,000; a kind outside 1 to 4 gives "00" and
        // an amount of 0. Kinds from the table ignore giSetVanSupyoHab.
        const bool known = giSetVanSupyoKwn >= 1 && giSetVanSupyoKwn <= 4;
        code = known ? QString::fromLatin1(kinds[giSetVanSupyoKwn - 1].code) : QStringLiteral("00");
        amount = known ? Currency(kinds[giSetVanSupyoKwn - 1].amount) : Currency();
    }
    Request r = header(QStringLiteral("6080"));
    // The number is brought to 14 columns before the code is added, which keeps the code in the
    // last two of the 16 whatever the length of the number.
    r.text("CheckNo_016", StrPadRightH(giSetVanSupyoNo, 14) + code)
        .money("Amount_009", amount)
        .text("PublicDate_006", giSetVanSupyoDate)
        .text("NHCode_006", giSetVanSupyoKyeja)
        .blanks("AddInfo1_016")
        .cr();
    return r.result();
}

QString MakeSiteDownReq()
{
    Request r = header(QStringLiteral("8071"));
    r.text("EquipKbn_001", QStringLiteral("P"))
        .text("SerialChk_001", QStringLiteral("Y"))
        .text("BusinessNo_010", gsSaupNo)
        .blanks("Filler_016")
        .cr();
    return r.result();
}

// ---- Parsers ----

namespace {

QString parse(const QString& reply, const QStringList& body, const QString& codeField, NiceRecord& record)
{
    // Columns count from 1, and the first four are the lead that NiceReplyText also writes, so the
    // header begins at 5.
    int column = 5;
    // Every field through the agents' one reader, but the record's own line end.
    const auto read = [&](const QString& name) {
        const int width = NiceFieldWidth(name);
        const QString text = StrMidH(reply, column, width);
        record.insert(
            name, name == QStringLiteral("cr_001") ? text : VanAnswerField(QStringLiteral("NiCE"), name, text, width));
        column += width;
    };
    for (const QString& name : NiceReplyHeader())
        read(name);
    // Without the "S" the rest is not read as a body. The empty code returned here is what makes
    // outcome() and NiceSiteDown report a malformed answer, and the record then holds header
    // fields only.
    if (record.value(QStringLiteral("PackType_001")) != QStringLiteral("S"))
        return {};
    for (const QString& name : body)
        read(name);
    return record.value(codeField);
}

QString parseWithCuts(const QString& reply, const QStringList& body, const QString& codeField,
                      const QString& messageField, bool kakao, NiceRecord& record)
{
    // Cleared before parsing, so a refused or malformed reply cannot leave the number, date or
    // card of an earlier approval behind for the jobs to pick up.
    gsNiceAuthNo.clear();
    gsNiceAuthDate.clear();
    gsNiceCardNo.clear();
    const QString code = parse(reply, body, codeField, record);
    if (code == QStringLiteral("0000")) {
        const QString message = record.value(messageField);
        // The approval data sits inside the reply message at fixed columns. KakaoPay has a
        // 10-column number and then an 8-column date from column 11; the others have a 12-column
        // number and a 6-column date from column 13. The card number is columns 25 to 36 in both.
        gsNiceAuthNo = StrMidH(message, 1, kakao ? 10 : 12);
        gsNiceAuthDate = kakao ? StrMidH(message, 11, 8) : StrMidH(message, 13, 6);
        gsNiceCardNo = StrMidH(message, 25, 12);
    }
    return code;
}

}  // namespace

QString ParseCreditAuthRes(const QString& reply, NiceRecord& record)
{
    return parseWithCuts(reply, CreditAuthResBody(), QStringLiteral("RepCode_004"), QStringLiteral("RepMsg_036"), false,
                         record);
}

QString ParseKakaoAuthRes(const QString& reply, NiceRecord& record)
{
    return parseWithCuts(reply, KakaoAuthResBody(), QStringLiteral("Reply_004"), QStringLiteral("Message_036"), true,
                         record);
}

QString ParseZeroAuthRes(const QString& reply, NiceRecord& record)
{
    return parseWithCuts(reply, ZeroAuthResBody(), QStringLiteral("RepCode_004"), QStringLiteral("RepMsg_036"), false,
                         record);
}

QString ParseCashAuthRes(const QString& reply, NiceRecord& record)
{
    return parseWithCuts(reply, CashAuthResBody(), QStringLiteral("RepCode_004"), QStringLiteral("RepMsg_036"), false,
                         record);
}

// Uses parse() directly: a cheque inquiry yields no approval number, and the three gsNice approval
// texts keep what they held.
QString ParseCheckAuthRes(const QString& reply, NiceRecord& record)
{
    return parse(reply, CheckAuthResBody(), QStringLiteral("RepCode_004"), record);
}

QString ParseSiteDownRes(const QString& reply, NiceRecord& record)
{
    return parse(reply, SiteDownResBody(), QStringLiteral("RepCode_004"), record);
}

// ---- The library ----

namespace {

// A static inside a function exists from its first use, so the library can be installed or fetched
// without depending on the start order of other globals.
std::unique_ptr<INiceLibrary>& niceLibrarySlot()
{
    static std::unique_ptr<INiceLibrary> library;
    return library;
}

// Set by NiceCancelCall: the call in progress ends its wait.
bool callCancelled = false;

}  // namespace

// Only raises a flag. A running call sees it when its wait next tests for the end; if the library
// was built without a wait function, the flag is looked at only after the link has failed.
void NiceCancelCall() { callCancelled = true; }

NiceTcpLibrary::NiceTcpLibrary(platform::AgentWait wait) : wait_(std::move(wait)) {}

// Opens a new connection for each call, so no line state survives between jobs. The return value
// tells the caller how far the job came: the agent's own code, 0 when no connection was made,
// kNiceCancelled, or kNiceLineLost when the request may have been handled without a usable answer.
int NiceTcpLibrary::call(const QString& name, const QByteArray& request, QByteArray& reply)
{
    // Clears a cancel left from an earlier call, which would otherwise end this one at once. A
    // cancel raised before this point therefore has no effect.
    callCancelled = false;
    // The wait ends as soon as the call is cancelled (a wait that keeps the event loop running
    // is where the cancel can arrive at all).
    platform::AgentWait wait;
    if (wait_)
        wait = [this](const std::function<bool()>& done, int timeoutMs) {
            return wait_([&done] { return callCancelled || done(); }, timeoutMs);
        };
    // Both catch blocks ask this first, so a link error that follows a cancel is reported as a
    // cancel and not as a missing agent or a lost answer.
    const auto cancelled = [&reply] {
        if (!callCancelled)
            return false;
        reply = StrToAnsiFixed(QStringLiteral("CANCEL 요청 취소"));
        return true;
    };
    platform::AgentLink link(wait);
    try {
        link.open(platform::agentPort(QStringLiteral("NICE")), niceConnectTimeoutMs);
    } catch (const platform::AgentError&) {
        if (cancelled())
            return kNiceCancelled;
        platform::logCaughtError("NiCE agent connection");
        // Nothing was sent yet, so this is a plain failure with code 0 and not an unknown outcome.
        // "NOAGENT " is eight columns wide because outcome() and NiceSiteDown split the reply
        // after column 8.
        reply = StrToAnsiFixed(QStringLiteral("NOAGENT NiCE 에이전트 연결 불가"));
        return 0;
    }
    try {
        // The request is a byte record in the Korean code page, which JSON text cannot hold as it
        // is, hence Base64. The length is the number of bytes before encoding.
        const QJsonObject answer = link.call({{QStringLiteral("call"), name},
                                              {QStringLiteral("request"), QString::fromLatin1(request.toBase64())},
                                              {QStringLiteral("length"), static_cast<int>(request.size())}},
                                             niceCallTimeoutMs);
        const QJsonValue rc = answer.value(QStringLiteral("rc"));
        const QJsonValue text = answer.value(QStringLiteral("reply"));
        const std::optional<int> code = platform::agentInt(rc, INT_MIN, INT_MAX);
        // Both parts must be usable: an integer rc and a reply that is a string. An answer lacking
        // either falls through to the lost-line result, because the agent did receive the request
        // and may have acted on it.
        if (code && text.isString()) {
            reply = QByteArray::fromBase64(text.toString().toLatin1());
            return *code;
        }
    } catch (const platform::AgentError&) {
        if (cancelled())
            return kNiceCancelled;
        platform::logCaughtError("NiCE agent call");
    }
    reply = StrToAnsiFixed(QStringLiteral("NOREPLY NiCE 에이전트 응답없음"));
    return kNiceLineLost;
}

int NiceTcpLibrary::authReq(const QByteArray& request, QByteArray& reply)
{
    return call(QStringLiteral("auth"), request, reply);
}

int NiceTcpLibrary::ability(const QByteArray& request, QByteArray& reply)
{
    return call(QStringLiteral("ability"), request, reply);
}

// Created on first use and kept for later calls, with the wait that payment jobs share. The
// reference is valid until SetNiceLibrary replaces the library.
INiceLibrary& NiceLibrary()
{
    auto& library = niceLibrarySlot();
    if (!library)
        library = std::make_unique<NiceTcpLibrary>(payment::waitForDevice);
    return *library;
}

// The previous library is destroyed here, so no call may be running in it. After a null, the next
// NiceLibrary() builds the TCP library again.
void SetNiceLibrary(std::unique_ptr<INiceLibrary> library) { niceLibrarySlot() = std::move(library); }

QString NiceReplyToText(const QByteArray& reply)
{
    // Bytes from the first NUL on are leftovers of the buffer and are dropped before decoding;
    // without a NUL the whole buffer is text.
    const qsizetype end = reply.indexOf('\0');
    return platform::cp949ToText(end < 0 ? reply : reply.left(end));
}

// ---- Maintenance ----

namespace {

// A fresh reply buffer: 2,048 blanks.
QByteArray replyBuffer() { return QByteArray(4096, ' '); }

// Sends one short command ended by a carriage return. A leading '#' marks success, while a failure
// starts with "Req(" and the return code, so callers can tell them apart by the first character.
QString ability(const QString& command, bool daemon)
{
    QByteArray reply = replyBuffer();
    const int rc = NiceLibrary().ability(StrToAnsiFixed(command + kCr), reply);
    if (rc != 1)
        return QStringLiteral("Req(") + QString::number(rc) + u')' + NiceReplyToText(reply);
    if (daemon)
        return QStringLiteral("#확인") + NiceReplyToText(reply);
    const qsizetype end = reply.indexOf('\0');
    // The limit of 255 is applied to the bytes before they are decoded, so it does not count
    // characters.
    return u'#' + NiceReplyToText((end < 0 ? reply : reply.left(end)).left(255));
}

}  // namespace

QString NiceInputSno() { return ability(QStringLiteral("PC000000000핸폰번호입력요청"), false); }

QString NiceKeyChange() { return ability(QStringLiteral("KC"), false); }

QString NiceDaemonStatus() { return ability(QStringLiteral("DC"), true); }

QString NiceSiteDown()
{
    QString line;
    QString list;
    try {
        // Has to come before MakeSiteDownReq, whose header takes its sequence number and make time
        // from this reading.
        NiceReadJobClock();
        const QString request = MakeSiteDownReq();
        QByteArray reply = replyBuffer();
        const int rc = NiceLibrary().authReq(StrToAnsiFixed(request), reply);
        const QString text = NiceReplyToText(reply);
        if (rc == 1) {
            NiceRecord record;
            const QString code = ParseSiteDownRes(text, record).trimmed();
            if (code == QStringLiteral("0000")) {
                line = record.value(QStringLiteral("RepMsg_036")).trimmed();
                // Lists header and body as name:value pairs joined by '/', with the width suffix
                // taken off the name, so ShopName_030 appears as "ShopName:" and its trimmed
                // value.
                QStringList parts;
                for (const QStringList* fields : {&NiceReplyHeader(), &SiteDownResBody()})
                    for (const QString& name : *fields)
                        parts << name.left(name.lastIndexOf(u'_')) + u':' + record.value(name).trimmed();
                list = parts.join(u'/');
            } else if (!code.isEmpty()) {
                line = code + u':' + record.value(QStringLiteral("RepMsg_036")).trimmed();
            } else {
                // An empty code means that the pack type was not "S" or the code field was blank,
                // so the raw reply is shown instead.
                line = QStringLiteral("E:") + text.trimmed();
            }
        } else if (rc == -1) {
            line = QStringLiteral("R(-1):함수승인요청오류(환경설정)");
        } else if (rc == kNiceLineLost) {
            line = VanOutcomeUnknownText() + u':' + VanCheckTerminalText();
        } else {
            line = QStringLiteral("R(0):") + (StrLeftH(text, 8) + u':' + StrMidH(text, 9, 0)).trimmed();
        }
    } catch (const std::exception&) {
        platform::logCaughtError("NiCE merchant download");
        line = QStringLiteral("Err:NiCE_Site_Down");
    }
    // Assigned on every path, including after an exception. The list is filled only for code
    // "0000", so a failed download empties the text of an earlier one.
    gsNiceSiteDownText = list;
    return line;
}

// ---- Payment jobs ----

namespace {

// Holds references, so set() writes straight into the message globals of the card, cash-receipt or
// cheque block it was built on, and a copy passed by value still does. outcome() relies on this
// when it recognises a cheque job by the address of m1.
struct Messages {
    QString& m1;
    QString& m2;
    QString& m3;
    void set(const QString& a, const QString& b, const QString& c)
    {
        m1 = a;
        m2 = b;
        m3 = c;
    }
};

// The messages of every outcome but an approval.
void outcome(Messages msg, int rc, const QString& code, const QString& message, const QString& reply,
             const QString& job)
{
    // Sets messages only; the caller has already put 2 into its result. A return code of 1 means
    // that the agent answered, so a code in the reply is a refusal with its own message, and an
    // empty code is a malformed reply whose raw text goes into the third message.
    if (rc == 1) {
        if (!code.trimmed().isEmpty())
            msg.set(code.trimmed(), message.trimmed(), {});
        else
            msg.set(QStringLiteral("E"), QStringLiteral("응답전문에러발생"), reply.trimmed());
    } else if (rc == -1) {
        msg.set(QStringLiteral("R(-1)"), QStringLiteral("함수승인요청오류(환경설정)"), {});
    } else if (rc == kNiceLineLost && &msg.m1 == &giSetVanSupyoMsg1) {
        // A cheque inquiry charges nobody: one without an answer only says so.
        VanChequeNoAnswer(msg.m1, msg.m2, msg.m3, {}, QStringLiteral("NiCE ") + job);
    } else if (rc == kNiceLineLost) {
        // The payment may have gone through, so the messages send the cashier to the terminal and
        // the job is written to the journal for later checking.
        msg.set(VanOutcomeUnknownText(), VanCheckTerminalText(), {});
        JournalVanOutcomeUnknown(QStringLiteral("NiCE ") + job);
    } else {
        // The first eight columns and the rest are shown apart: "NOAGENT NiCE ..." gives "NOAGENT"
        // as the second message and the remaining text as the third.
        msg.set(QStringLiteral("R(0)"), StrLeftH(reply, 8).trimmed(), StrMidH(reply, 9, 0).trimmed());
    }
}

// Sends a request; the reply as text. A number too wide refuses the job before the call.
int send(const QString& request, QString& reply)
{
    // The reply is turned into text for failing return codes too, since outcome() takes its
    // messages from it.
    QByteArray buffer = replyBuffer();
    const int rc = NiceLibrary().authReq(StrToAnsiFixed(request), buffer);
    reply = NiceReplyToText(buffer);
    return rc;
}

void refuse(Messages msg, int& ret, const NiceFieldTooWide& e)
{
    // The exception comes from building the request, before send() is reached, so 2 is a definite
    // refusal and needs no check at the terminal.
    ret = 2;
    msg.set(QStringLiteral("E(자리수)"), QStringLiteral("금액 자리수 초과"), e.field);
}

QString t(const NiceRecord& r, const char* name) { return r.value(QString::fromLatin1(name)).trimmed(); }

// The card block's answer fields from a credit or ZeroPay reply.
void fillCard(const NiceRecord& r, const char* issuer, const char* buyCode, const char* buyName, const char* shopNo)
{
    // The field names are parameters because the layouts name the same facts differently. A null
    // shopNo, as for the KakaoPay layout, stores "-". The approval number and date come from the
    // gsNice texts, so the parser of this very reply must have run just before.
    giSetVanCardDanID = t(r, "SiteID_010");
    giSetVanCardBalName = t(r, issuer);
    giSetVanCardComNo = t(r, buyCode);
    giSetVanCardComName = t(r, buyName);
    giSetVanCardGamyNo = shopNo ? t(r, shopNo) : QStringLiteral("-");
    giSetVanCardCmitNo = gsNiceAuthNo.trimmed();
    giSetVanCardCmitDate = gsNiceAuthDate.trimmed();
}

// The KakaoPay card number: "KB" + the sent barcode, or "KQ" + the one the terminal read.
void kakaoCardNo(const QString& terminalBarcode)
{
    // NiceBarcodeKind is set before the request is sent and tells who read the barcode. With a
    // sent barcode, twelve of its characters follow "KB".
    if (!NiceBarcodeKind.isEmpty()) {
        giSetVanCardNo = QStringLiteral("KB") + StrLeft(giSetVanKakaoZeroBar, 12);
        return;
    }
    // The terminal's reading is stored trimmed first and the number is cut from the stored text,
    // so the two always agree.
    giSetVanKakaoZeroBar = terminalBarcode.trimmed();
    giSetVanCardNo = QStringLiteral("KQ") + StrLeftH(giSetVanKakaoZeroBar, 12);
}

}  // namespace

// A marker standing in the barcode global for "the terminal did the reading". CardCmitExecute_NiCE
// turns it back into an empty barcode before a request is built.
QString NiceTerminalReads() { return QStringLiteral("#"); }

// Takes one of three routes by giSetVanKaKaoZero: 0 credit, 1 KakaoPay, 2 ZeroPay. Each builds its
// request, sends it, presets the result to 2 and raises it to 1 only for reply code "0000".
// Exceptions end here as messages, so the caller reads the outcome from giVanCardRet and the three
// message globals.
void CardCmitExecute_NiCE()
{
    Messages msg{giSetVanCardMsg1, giSetVanCardMsg2, giSetVanCardMsg3};
    try {
        // Left in place, the "#" would go out as barcode data and make the barcode kind non-empty.
        if (giSetVanKakaoZeroBar == NiceTerminalReads())
            giSetVanKakaoZeroBar.clear();
        QString reply;
        NiceRecord r;
        if (giSetVanKaKaoZero == 0) {
            const QString request = MakeCreditAuthReq();
            const int rc = send(request, reply);
            // Set before parsing, so any path that does not reach the approval leaves a refusal.
            giVanCardRet = 2;
            const QString code = rc == 1 ? ParseCreditAuthRes(reply, r) : QString();
            if (rc == 1 && code == QStringLiteral("0000")) {
                msg.set(t(r, "PrintMsg1_028"), t(r, "PrintMsg2_028"), t(r, "PrintMsg3_028"));
                giVanCardRet = 1;
                fillCard(r, "IssName_020", "Buycode_004", "BuyName_020", "ShopNo_015");
                giSetVanCardNo = gsNiceCardNo.trimmed();
            } else {
                outcome(msg, rc, code, r.value(QStringLiteral("RepMsg_036")), reply, QStringLiteral("카드"));
            }
        } else if (giSetVanKaKaoZero == 1) {
            // kakaoCardNo decides by this value, so a "B" from an earlier job must not survive
            // into one where the terminal reads.
            NiceBarcodeKind.clear();
            NiceReplyKind = 0;
            const QString request = MakeKakaoAuthReq();
            if (!giSetVanKakaoZeroBar.isEmpty())
                NiceBarcodeKind = QStringLiteral("B");
            const int rc = send(request, reply);
            giVanCardRet = 2;
            if (rc != 1) {
                outcome(msg, rc, {}, {}, reply, QStringLiteral("카카오페이"));
                return;
            }
            // A KakaoPay request can be answered in the credit layout or in KakaoPay's own. Both
            // start with the same header, so this first parse is enough to learn the message type,
            // whichever body follows.
            QString code = ParseCreditAuthRes(reply, r);
            const QString type = StrLeft(r.value(QStringLiteral("MsgType_004")), 4);
            if (type == QStringLiteral("1010") || type == QStringLiteral("1050")) {
                NiceReplyKind = 1;
                if (code == QStringLiteral("0000")) {
                    msg.set(t(r, "PrintMsg1_028"), t(r, "PrintMsg2_028"), t(r, "PrintMsg3_028"));
                    giVanCardRet = 1;
                    fillCard(r, "IssName_020", "Buycode_004", "BuyName_020", "ShopNo_015");
                    // In the credit layout the terminal's barcode is taken from AddInfo2_064,
                    // beginning at its fifth column.
                    kakaoCardNo(StrMidH(r.value(QStringLiteral("AddInfo2_064")), 5, 0));
                } else {
                    outcome(msg, rc, code, r.value(QStringLiteral("RepMsg_036")), reply, QStringLiteral("카카오페이"));
                }
            } else if (type == QStringLiteral("8042") || type == QStringLiteral("8043")) {
                NiceReplyKind = 8;
                // The first parse cut this reply at the credit columns, so its body values are
                // wrong for this layout and are thrown away before the second parse, which also
                // takes the approval number and date anew.
                r.clear();
                code = ParseKakaoAuthRes(reply, r);
                if (code == QStringLiteral("0000")) {
                    msg.set(t(r, "Notification_050"), {}, {});
                    giVanCardRet = 1;
                    fillCard(r, "Issuer_020", "AcquierCd_004", "Acquier_020", nullptr);
                    kakaoCardNo(r.value(QStringLiteral("BarcodeData_037")));
                } else {
                    outcome(msg, rc, code, r.value(QStringLiteral("Message_036")), reply, QStringLiteral("카카오페이"));
                }
            } else {
                // The message type fits neither layout, so no field of the body is used and the
                // result stays 2.
                msg.set(QStringLiteral("R(?)"), QStringLiteral("카카오승인오류(미상)"), {});
            }
        } else if (giSetVanKaKaoZero == 2) {
            NiceBarcodeKind.clear();
            const QString request = MakeZeroAuthReq();
            const QString& barcode = giSetVanKakaoZeroBar;
            if (!barcode.isEmpty())
                NiceBarcodeKind = barcode.startsWith(QStringLiteral("800")) ? QStringLiteral("B") : QStringLiteral("Q");
            const int rc = send(request, reply);
            giVanCardRet = 2;
            const QString code = rc == 1 ? ParseZeroAuthRes(reply, r) : QString();
            if (rc == 1 && code == QStringLiteral("0000")) {
                msg.set(t(r, "PrintMsg1_028"), t(r, "PrintMsg2_028"), t(r, "PrintMsg3_028"));
                giVanCardRet = 1;
                fillCard(r, "IssuerNm_020", "AcquierCd_004", "AcquierNm_020", "MerchantNo_015");
                // A sent barcode gives Z, its kind and twelve columns: 8001234567890123 is stored
                // as "ZB800123456789". Without one, "ZN" and the card number cut from the reply
                // message are used. barcode refers to the global itself, so it has to be read
                // before the marker replaces it.
                giSetVanCardNo = NiceBarcodeKind.isEmpty() ? QStringLiteral("ZN") + gsNiceCardNo.trimmed()
                                                           : u'Z' + NiceBarcodeKind + StrLeftH(barcode, 12);
                // Read at the terminal: no barcode of the counter's exists. What its cancel sends
                // is the terminal's own reading again ("#"), kept for the approval like a scan.
                if (NiceBarcodeKind.isEmpty())
                    giSetVanKakaoZeroBar = NiceTerminalReads();
            } else {
                outcome(msg, rc, code, r.value(QStringLiteral("RepMsg_036")), reply, QStringLiteral("제로페이"));
            }
        }
    } catch (const NiceFieldTooWide& e) {
        refuse(msg, giVanCardRet, e);
    } catch (const std::exception&) {
        platform::logCaughtError("CardCmitExecute_NiCE");
        msg.set(QStringLiteral("Err"), QStringLiteral("CardCmitExecute_NiCE"), {});
    }
}

// Follows the same steps as the credit route, on the cash-receipt globals: build, send, preset 2,
// parse, then 1 for "0000". The approval number and date it leaves there are what
// MoneyTenderToReceipt later copies into the journal record.
void MoneyCmitExecute_NiCE()
{
    Messages msg{giSetVanMoneyMsg1, giSetVanMoneyMsg2, giSetVanMoneyMsg3};
    try {
        const QString request = MakeCashAuthReq();
        QString reply;
        NiceRecord r;
        const int rc = send(request, reply);
        giVanMoneyRet = 2;
        const QString code = rc == 1 ? ParseCashAuthRes(reply, r) : QString();
        if (rc == 1 && code == QStringLiteral("0000")) {
            msg.set(t(r, "PrintMsg1_028"), t(r, "PrintMsg2_028"), t(r, "PrintMsg3_028"));
            giVanMoneyRet = 1;
            giSetVanMoneyDanID = t(r, "SiteID_010");
            // A number that was sent is kept as entered. Only when the terminal read it, and the
            // request had none, is the printed number of the reply taken over.
            if (giSetVanMoneyNo.isEmpty())
                giSetVanMoneyNo = t(r, "PrintCardNo_020");
            giSetVanMoneyCmitNo = gsNiceAuthNo.trimmed();
            giSetVanMoneyCmitDate = gsNiceAuthDate.trimmed();
        } else {
            outcome(msg, rc, code, r.value(QStringLiteral("RepMsg_036")), reply, QStringLiteral("현금영수"));
        }
    } catch (const NiceFieldTooWide& e) {
        refuse(msg, giVanMoneyRet, e);
    } catch (const std::exception&) {
        platform::logCaughtError("MoneyCmitExecute_NiCE");
        msg.set(QStringLiteral("Err"), QStringLiteral("MoneyCmitExecute_NiCE"), {});
    }
}

// Only asks about a cheque, so an approval brings a message and result 1 but no approval number or
// date. Binding msg to the cheque globals is also what leads outcome() to its milder text when the
// answer is lost.
void SupyoCmitExecute_NiCE()
{
    Messages msg{giSetVanSupyoMsg1, giSetVanSupyoMsg2, giSetVanSupyoMsg3};
    try {
        const QString request = MakeCheckAuthReq();
        QString reply;
        NiceRecord r;
        const int rc = send(request, reply);
        giVanSupyoRet = 2;
        const QString code = rc == 1 ? ParseCheckAuthRes(reply, r) : QString();
        if (rc == 1 && code == QStringLiteral("0000")) {
            msg.set(t(r, "RepMsg_036"), {}, {});
            giVanSupyoRet = 1;
        } else {
            outcome(msg, rc, code, r.value(QStringLiteral("RepMsg_036")), reply, QStringLiteral("수표조회"));
        }
    } catch (const NiceFieldTooWide& e) {
        refuse(msg, giVanSupyoRet, e);
    } catch (const std::exception&) {
        platform::logCaughtError("SupyoCmitExecute_NiCE");
        msg.set(QStringLiteral("Err"), QStringLiteral("SupyoCmitExecute_NiCE"), {});
    }
}

bool NiceSignNumber(const QString& text, QString& number)
{
    if (!text.startsWith(u'#'))
        return false;
    // The two digits at columns 6 and 7 give the length, and the number starts at column 8:
    // "#....041234" gives "1234".
    const int n = StrToLng(StrMidH(text, 6, 2));
    // A length of 0 still returns true, with an empty number. Text without the leading '#' returns
    // false and leaves number untouched, so callers must test the return value first.
    number = n > 0 ? StrMidH(text, 8, n) : QString();
    return true;
}
