#pragma once
// The VAN job blocks: the one set of process-wide values through which every card,
// cash-receipt, cheque and customer-number request of the counter passes, whichever path carries
// it out (an agent adapter or the external IC program). The tender dialogs fill a block's request
// fields and start the job; the path leaves its answer in the same block and sets the block's
// result code. Texts carry the gi prefix like the integers: the names are those of the values
// the IC program's mailbox exchanges.
//
// Also here: the VAT of a tax-inclusive amount (CalcVat), the tax option applied around an
// adapter call (VanTaxOptionScope), the fixed-width code page 949 byte strings of the DLL agents
// (StrToAnsiFixed, AnsiZToText) and the IC program's mailbox in the machine settings.

#include "foundation/untLogOn.h"
#include "platform/Currency.h"

#include <QByteArray>
#include <QString>

// ---- Job kinds and result codes ----
inline int giSetVanCardExecute = 0;   // card job: 0 approval, 1 cancel
inline int giSetVanMoneyExecute = 0;  // cash-receipt job: 0 issue, 1 cancel
inline int giCardOk = 0;              // 1: the card dialog ended with an approved slot
inline int giMoneyOk = 0;             // 1: the cash-receipt dialog ended with an approval
inline int giSupyoOk = 0;             // the cheque dialog's flag (an inquiry only informs)
inline int giVanCardRet = 0;          // last card job: 0 none, 1 approved, 2 refused or failed
inline int giVanMoneyRet = 0;         // last cash-receipt job: 0 none, 1 approved, 2 refused or failed
inline int giVanSupyoRet = 0;         // last cheque inquiry: 0 none, 1 valid, 2 error
inline int giVanSignRet = 0;          // 1: a number arrived from the pad in giSetVanSignNo
inline int giVanCardEdtOk = 0;        // 1: a card approval entered by hand
inline int giVanMoneyEdtOk = 0;       // 1: a cash-receipt approval entered by hand

// ---- Card block ----
inline QString giSetVanCardDanID;      // answer: terminal ID
inline QString giSetVanCardBalName;    // answer: issuer name
inline QString giSetVanCardComNo;      // answer: acquirer code (an integer in the slip)
inline QString giSetVanCardComName;    // answer: acquirer name
inline QString giSetVanCardNo;         // both: card number; "K"/"Z" first marks KakaoPay/ZeroPay
inline QString giSetVanCardDate;       // answer: card date text
inline Currency giSetVanCardHab;       // request: amount, negative for a cancel
inline Currency giSetVanCardGum;       // request: supply value
inline Currency giSetVanCardBuga;      // request: VAT
inline int giSetVanCardHalbu = 0;      // request: instalment months, 0 lump sum
inline QString giSetVanCardGamyNo;     // answer: merchant number
inline QString giSetVanCardCmitNo;     // answer: approval number
inline QString giSetVanCardCmitDate;   // answer: approval date
inline QString giSetVanCardOrgCmitNo;  // request: approval number of the sale being cancelled
inline QString giSetVanCardOrgCmitDate;
inline QString giSetVanCardMsg1, giSetVanCardMsg2, giSetVanCardMsg3;  // answer: code line, two messages
inline int giSetVanKaKaoZero = 0;                                     // 0 card, 1 KakaoPay, 2 ZeroPay
inline QString giSetVanKakaoZeroBar;                                  // request: the customer's payment barcode
inline QString giSetVanKakaoZeroSelt;                                 // both: KakaoPay method letter
inline Currency giSetVanKakaoZeroHab;                                 // request: amount of the mobile payment
inline Currency giSetVanKakaoZeroDc;                                  // both: discount of the mobile payment

// ---- Cash-receipt block ----
inline QString giSetVanMoneyDanID;  // answer
inline QString giSetVanMoneyNo;     // request: mobile, card or business registration number
inline Currency giSetVanMoneyHab;   // request: amount, negative for a cancel
inline Currency giSetVanMoneyGum;
inline Currency giSetVanMoneyBuga;
inline Currency gcVanMoneyNTax;         // tax-free part (no path sends it)
inline Currency gcVanMoneyZTax;         // zero-rated part (no path sends it)
inline int giSetVanMoneySaupChk = 0;    // 0 personal, 1 business
inline int giSetVanMoneyCancelChk = 0;  // 0 거래취소, 1 오류발급, 2 기타
inline QString giSetVanMoneyCmitNo, giSetVanMoneyCmitDate;
inline QString giSetVanMoneyOrgCmitNo, giSetVanMoneyOrgCmitDate;
inline Currency gcVanMoneyCstKey;  // customer key of the slip, 0 none
inline QString giSetVanMoneyMsg1, giSetVanMoneyMsg2, giSetVanMoneyMsg3;

// ---- Cheque block ----
inline int giSetVanSupyoGbn = 0;  // 1 자기앞수표, 2 가계수표
inline int giSetVanSupyoKwn = 0;  // 1..4: 10만원, 30만원, 50만원, 100만원
inline QString giSetVanSupyoNo, giSetVanSupyoKyeja, giSetVanSupyoDate;
inline Currency giSetVanSupyoHab;
inline QString giSetVanSupyoJumin;
inline QString giSetVanSupyoMsg1, giSetVanSupyoMsg2, giSetVanSupyoMsg3;

// ---- Customer-number block ----
inline QString giSetVanSignNo;

// ---- Shared values ----
inline const Currency gcVanSignLimit = Currency(50001);  // |amount| at least this needs a signature
inline QString gsKisAgentIp = QStringLiteral("127.0.0.1");
inline int giKisAgentPort = 1515;
inline QString gsKiccAgentIp = QStringLiteral("127.0.0.1");
inline int giKiccAgentPort = 80;
inline QString gsSmartroAgentIp = QStringLiteral("127.0.0.1");
inline int giSmartroAgentPort = 13855;
inline QString gsFdkAgentIp = QStringLiteral("127.0.0.1");
inline int giFdkAgentPort = 2003;

// Empties the card block: every text, amount, supply value, VAT and instalment.
void ClearVanCardBlock();

// ---- Helpers ----
// The VAT contained in a tax-inclusive amount, whole won, with the amount's sign: mode 0 the
// full VAT (amount - amount / 1.1 rounded half up), mode 1 half of it (cut).
Currency CalcVat(int mode, Currency amount);
// One byte per character up to "~", two code page 949 bytes for every other character ("xx"
// when it has none), so that a text cut by display columns stays aligned byte for byte.
QByteArray StrToAnsiFixed(const QString& text);
// Code page 949 bytes up to the first zero byte, as text trimmed of blanks at both ends.
QString AnsiZToText(const QByteArray& bytes);

// ---- Agents' answers ----
// The one reader of every field of an agent's answer (KIS, KICC, SMARTRO, NiCE, FDK and the text
// values of the IC program's mailbox): each control
// code (U+0000 to U+001F, U+007F) and each lone UTF-16 surrogate becomes a blank, so that an
// approval can be kept on both databases, shown and printed whatever the agent sent, and the text
// is cut to `columns` display columns (by default more than any free field of the agents'
// protocols; the slip's columns take their own widths where the block is copied into the slip;
// a fixed-width record gives its field's width). Blanks stay (a fixed-width record keeps its
// columns); a field that changed is logged with the agent's text, its control codes as \xNN.
constexpr int kVanAnswerColumns = 128;
QString VanAnswerField(const QString& agent, const QString& field, const QString& text,
                       int columns = kVanAnswerColumns);

// Applies the tax option to the VAT field of a block for the life of the guard: the field is
// kept aside, set to 0 (option 0), to the full VAT (option 1) or half of it (option 2) of the
// amount, and put back when the guard goes, whatever the adapter did.
class VanTaxOptionScope {
public:
    VanTaxOptionScope(Currency& vat, Currency amount, int option);
    ~VanTaxOptionScope() { vat_ = kept_; }
    VanTaxOptionScope(const VanTaxOptionScope&) = delete;
    VanTaxOptionScope& operator=(const VanTaxOptionScope&) = delete;

private:
    Currency& vat_;
    Currency kept_;
};

// ---- The IC program's mailbox ----
// Job flags in the machine settings: "-1" idle, "0" pending, "1" done, "2" refused or failed.
// A flag never written (missing or empty) reads -1: the mailbox never held a job of that kind. A
// malformed one reads 0 (a job may be pending).
enum class VanJob { Card, Money, Supyo, Sign };
QString VanJobFlagName(VanJob job);  // giVanCardDanFlg, giVanMoneyDanFlg, giVanSupyoDanFlg, giVanSignDanFlg
int ReadVanJobFlag(VanJob job);
bool WriteVanJobFlag(VanJob job, int value);

// Job writers: every value of the job in one replace of the settings file, then the flag "0"
// in a second one, so that the IC program never sees a pending job with half its values. The
// card job also writes giSetSelectSignOnOff (the sales screen's pad switch),
// giSetDspCashSignOnOff (1 when |amount| >= gcVanSignLimit) and giSetVanCardTaxSelt; the
// cash-receipt job giSetVanCardTaxSelt. False when the settings file could not be written (the
// flag is then not set).
bool WriteVanCardJob();
bool WriteVanMoneyJob();
bool WriteVanSupyoJob();
bool WriteVanSignJob();

// Result readers: every value the job writer writes except the flag, the job kind and the three
// extras, from one read of the file. A value the IC program wrote replaces the block's field,
// an empty one too; a value missing from the file keeps the field as it was (a charged card
// never reads back as a 0 amount).
void ReadVanCardResult();
void ReadVanMoneyResult();
void ReadVanSupyoResult();
void ReadVanSignResult();

// The answer values the mailbox holds for a card or cash-receipt job, read without touching the
// block (an answer that may belong to another job): approval number and date, amount, and the
// card number (cash receipt: the identification number). Fields the file does not hold stay
// empty; hasAmount says whether it holds the amount.
struct VanMailboxAnswer {
    QString cmitNo, cmitDate, number;
    Currency amount;
    bool hasAmount = false;
};
VanMailboxAnswer PeekVanAnswer(VanJob job);

// One poll of a tender dialog's timer: when the job's flag reads 1 or 2, sets it back to "-1",
// reads the result into the block and returns the flag (the result code); otherwise 0 and
// nothing changes. A job is thus acted on exactly once. The pad's job counts only "1": a number
// arrived; its "2" is left as it is.
int PollVanJob(VanJob job);
