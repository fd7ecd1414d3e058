/*
 * Handles the shared VAN job blocks: clears the card block, works out VAT, cleans the agents'
 * answers, converts CP949 text and exchanges jobs with the IC program through a mailbox in the
 * settings store. A job is sent by storing the block's values and then its flag as 0. PollVanJob
 * looks at that flag; on an answer it sets the flag to -1 and copies the stored values back into
 * the same globals. One field list for each job serves both directions, so request and result
 * share their names.
 */
#include "payment/untVanCommons.h"

#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "platform/Cp949.h"
#include "platform/SettingsFile.h"
#include "sale/untPanme.h"

#include <QDebug>
#include <QHash>
#include <QtGlobal>

#include <vector>

void ClearVanCardBlock()
{
    // giSetVanKaKaoZero, giSetVanKakaoZeroHab, giSetVanKakaoZeroDc and giSetVanCardTaxSelt are not
    // reset here and keep their values.
    for (QString* s : {&giSetVanCardDanID, &giSetVanCardBalName, &giSetVanCardComNo, &giSetVanCardComName,
                       &giSetVanCardNo, &giSetVanCardDate, &giSetVanCardGamyNo, &giSetVanCardCmitNo,
                       &giSetVanCardCmitDate, &giSetVanCardOrgCmitNo, &giSetVanCardOrgCmitDate, &giSetVanCardMsg1,
                       &giSetVanCardMsg2, &giSetVanCardMsg3, &giSetVanKakaoZeroBar, &giSetVanKakaoZeroSelt})
        s->clear();
    giSetVanCardHab = giSetVanCardGum = giSetVanCardBuga = Currency();
    giSetVanCardHalbu = 0;
}

// ---------------------------------------------------------------- helpers

Currency CalcVat(int mode, Currency amount)
{
    // The sum is done on the absolute amount and the sign put back, so a cancel mirrors its sale.
    // For 500, dividing by 1.1 gives about 454.5; adding 0.5 and cutting to whole won gives 455,
    // so the VAT is 45, and -500 gives -45. Mode 1 returns half of the VAT.
    const bool negative = amount < Currency();
    const Currency a = CurAbs(amount);
    // fromRaw counts ten-thousandths: 11000 is 1.1, and 5000 below is 0.5.
    const Currency s = CurDiv(0, a, Currency::fromRaw(11000));  // a / 1.1, two decimals
    const Currency r = CurAdd(1, s, Currency::fromRaw(5000));   // rounded half up
    Currency v = CurSub(1, a, r);
    if (mode == 1)
        v = CurDiv(1, v, Currency(2));
    return negative ? -v : v;
}

QString VanAnswerField(const QString& agent, const QString& field, const QString& text, int columns)
{
    QString kept = text;
    bool changed = false;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const QChar c = kept.at(i);
        // A complete surrogate pair is one valid character and is skipped whole; half a pair falls
        // to the next branch.
        if (c.isHighSurrogate() && i + 1 < kept.size() && kept.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.isSurrogate()) {
            // Replaced by a space rather than removed, so the characters after it keep their
            // places.
            kept[i] = u' ';
            changed = true;
        }
    }
    // The limit is in display columns, not characters, so wide text is cut after fewer characters.
    if (StrLenH(kept) > columns) {
        kept = StrLeftH(kept, columns);
        changed = true;
    }
    if (changed) {
        QString sent;
        // The log shows the text as received, up to columns * 2 code units, with control
        // characters spelled out: an escape character appears as \x1b. Both halves of a surrogate
        // pair are spelled out too.
        for (const QChar c : text.left(columns * 2))
            sent += c.unicode() < 0x20 || c.unicode() == 0x7F || c.isSurrogate()
                        ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                        : QString(c);
        // The arg call with several strings replaces its markers in one pass, so a %1 inside the
        // received text is not taken for a marker.
        qWarning().noquote() << QStringLiteral("%1 answer field %2: \"%3\"%4 kept as \"%5\"")
                                    .arg(agent, field, sent,
                                         text.size() > columns * 2 ? QStringLiteral("...") : QString(), kept);
    }
    return kept;
}

namespace {
const platform::Cp949Codec& codec()
{
    // Built on the first call and shared from then on.
    static const platform::Cp949Codec c;
    return c;
}
}  // namespace

QByteArray StrToAnsiFixed(const QString& text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        // Characters up to ~ take one byte and all others exactly two, so the byte length follows
        // from the text alone: "A가" gives the three bytes 41 B0 A1.
        if (u <= u'~') {
            out.append(static_cast<char>(u));
            continue;
        }
        const unsigned code = codec().valid() ? codec().encodeUnit(u) : 0;
        if (code > 0xFF) {
            out.append(static_cast<char>(code >> 8));
            out.append(static_cast<char>(code & 0xFF));
        } else {
            // Stands in for a character without a two-byte code, and for every character above ~
            // when the codec is not valid. Two letters keep the width, so the fields after it do
            // not shift.
            out.append("xx", 2);
        }
    }
    return out;
}

QString AnsiZToText(const QByteArray& bytes)
{
    // A fixed buffer can hold leftover bytes after its terminator, so the text ends at the first
    // NUL; without one all bytes are used. Cutting before decoding keeps the leftovers away from
    // the codec.
    const qsizetype end = bytes.indexOf('\0');
    return platform::cp949ToText(end < 0 ? bytes : bytes.left(end)).trimmed();
}

// The initialiser list takes the old VAT before the body overwrites it. Option 1 sets the full VAT
// and option 2 half of it, so 11000 gives 1000 or 500; any other option leaves zero.
VanTaxOptionScope::VanTaxOptionScope(Currency& vat, Currency amount, int option) : vat_(vat), kept_(vat)
{
    vat_ = Currency();
    if (option == 1)
        vat_ = CalcVat(0, amount);
    else if (option == 2)
        vat_ = CalcVat(1, amount);
}

// ---------------------------------------------------------------- mailbox

namespace {

// One mailbox value: its name and the block field it stands for.
struct MailField {
    QString name;
    // Exactly one of the three pointers must be set. value and set try text, then integer, and
    // otherwise use money without a null test. They point at globals, so a list may be built and
    // dropped freely.
    QString* text = nullptr;
    int* integer = nullptr;
    Currency* money = nullptr;

    QString value() const
    {
        if (text)
            return *text;
        if (integer)
            return IntToStrZ(*integer, 0, 0);
        return CurToStrZ(0, 0, *money);
    }
    void set(const QString& v) const
    {
        if (text)
            *text = v;
        else if (integer)
            *integer = StrToLng(v);
        else
            *money = StrToCur(v);
    }
};

// #n turns the variable's own name into the mailbox name, so renaming a block variable also
// changes the name under which the value is exchanged.
#define KV_T(n)                                                                                                        \
    MailField { QStringLiteral(#n), &n, nullptr, nullptr }
#define KV_I(n)                                                                                                        \
    MailField { QStringLiteral(#n), nullptr, &n, nullptr }
#define KV_C(n)                                                                                                        \
    MailField { QStringLiteral(#n), nullptr, nullptr, &n }

// The values a result reader takes back, in the writer's order.
std::vector<MailField> cardResultFields()
{
    // WriteVanCardJob sends this same list, so a field added or dropped here changes the request
    // as well as the result.
    return {KV_T(giSetVanCardDanID),    KV_T(giSetVanCardBalName),   KV_T(giSetVanCardComNo),
            KV_T(giSetVanCardComName),  KV_T(giSetVanCardNo),        KV_T(giSetVanCardDate),
            KV_C(giSetVanCardHab),      KV_C(giSetVanCardGum),       KV_C(giSetVanCardBuga),
            KV_I(giSetVanCardHalbu),    KV_T(giSetVanCardGamyNo),    KV_T(giSetVanCardCmitNo),
            KV_T(giSetVanCardCmitDate), KV_T(giSetVanCardOrgCmitNo), KV_T(giSetVanCardOrgCmitDate),
            KV_T(giSetVanCardMsg1),     KV_T(giSetVanCardMsg2),      KV_T(giSetVanCardMsg3),
            KV_I(giSetVanKaKaoZero),    KV_T(giSetVanKakaoZeroBar),  KV_T(giSetVanKakaoZeroSelt),
            KV_C(giSetVanKakaoZeroHab), KV_C(giSetVanKakaoZeroDc)};
}

std::vector<MailField> moneyResultFields()
{
    return {KV_T(giSetVanMoneyDanID),     KV_T(giSetVanMoneyNo),          KV_C(giSetVanMoneyHab),
            KV_C(giSetVanMoneyGum),       KV_C(giSetVanMoneyBuga),        KV_I(giSetVanMoneySaupChk),
            KV_I(giSetVanMoneyCancelChk), KV_T(giSetVanMoneyCmitNo),      KV_T(giSetVanMoneyCmitDate),
            KV_T(giSetVanMoneyOrgCmitNo), KV_T(giSetVanMoneyOrgCmitDate), KV_T(giSetVanMoneyMsg1),
            KV_T(giSetVanMoneyMsg2),      KV_T(giSetVanMoneyMsg3)};
}

std::vector<MailField> supyoResultFields()
{
    return {KV_I(giSetVanSupyoGbn),  KV_I(giSetVanSupyoKwn), KV_T(giSetVanSupyoNo),    KV_T(giSetVanSupyoKyeja),
            KV_T(giSetVanSupyoDate), KV_C(giSetVanSupyoHab), KV_T(giSetVanSupyoJumin), KV_T(giSetVanSupyoMsg1),
            KV_T(giSetVanSupyoMsg2), KV_T(giSetVanSupyoMsg3)};
}

std::vector<MailField> signResultFields() { return {KV_T(giSetVanSignNo)}; }

#undef KV_T
#undef KV_I
#undef KV_C

std::vector<MailField> resultFields(VanJob job)
{
    // With no default label, a compiler can warn when a new job kind is not handled here.
    switch (job) {
    case VanJob::Card:
        return cardResultFields();
    case VanJob::Money:
        return moneyResultFields();
    case VanJob::Supyo:
        return supyoResultFields();
    case VanJob::Sign:
        break;
    }
    return signResultFields();
}

platform::SettingEntry entry(const QString& name, const QString& value) { return {name, value}; }
platform::SettingEntry entry(const MailField& f) { return {f.name, f.value()}; }

QString intText(int v) { return IntToStrZ(v, 0, 0); }

// Writes the values, then the flag "0" (both or nothing: the flag is not set when the values
// could not be written).
bool writeJob(VanJob job, const std::vector<platform::SettingEntry>& values)
{
    // The flag goes last so that whoever sees 0 finds this job's values already stored.
    if (!platform::SaveSettingValues(KibPanme, KibPosSet, values)) {
        qWarning("IC mailbox: the job values of %s could not be written", qPrintable(VanJobFlagName(job)));
        return false;
    }
    return WriteVanJobFlag(job, 0);
}

// The settings of the mailbox by lower-case name, the first of a name.
QHash<QString, QString> storedValues()
{
    QHash<QString, QString> stored;
    // insert would replace an earlier value, so the contains test is what lets the first of two
    // equal names win.
    for (const auto& [name, value] : platform::settingEntries(KibPanme, KibPosSet))
        if (!stored.contains(name.toLower()))
            stored.insert(name.toLower(), value);
    return stored;
}

// The IC program as the log names it when one of its answers was cleaned.
const QString kIcProgram = QStringLiteral("IC program");

void readResult(VanJob job)
{
    // The settings are read once for all fields, not once for each.
    const QHash<QString, QString> stored = storedValues();
    for (const MailField& f : resultFields(job)) {
        const auto it = stored.constFind(f.name.toLower());
        // A name absent from the mailbox leaves its block field as it was, so a value of the
        // request can stand beside those of the answer. Only text is cleaned; numbers and amounts
        // go through their own conversion in set.
        if (it != stored.cend())
            f.set(f.text ? VanAnswerField(kIcProgram, f.name, *it) : *it);
    }
}

}  // namespace

QString VanJobFlagName(VanJob job)
{
    switch (job) {
    case VanJob::Card:
        return QStringLiteral("giVanCardDanFlg");
    case VanJob::Money:
        return QStringLiteral("giVanMoneyDanFlg");
    case VanJob::Supyo:
        return QStringLiteral("giVanSupyoDanFlg");
    case VanJob::Sign:
        break;
    }
    return QStringLiteral("giVanSignDanFlg");
}

int ReadVanJobFlag(VanJob job)
{
    // The -1 for an empty flag is also the idle value that PollVanJob writes, so callers see an
    // unused mailbox and a collected answer alike.
    const QString flag = platform::GetSettingValue(KibPanme, KibPosSet, VanJobFlagName(job)).trimmed();
    // A flag never written: the mailbox never held a job of that kind.
    if (flag.isEmpty())
        return -1;
    return StrToLng(flag);
}

bool WriteVanJobFlag(VanJob job, int value)
{
    if (platform::SaveSettingValue(KibPanme, KibPosSet, VanJobFlagName(job), intText(value)))
        return true;
    qWarning("IC mailbox: %s could not be written", qPrintable(VanJobFlagName(job)));
    return false;
}

bool WriteVanCardJob()
{
    // The absolute amount is compared so that a cancel follows the same limit as a sale; an amount
    // equal to the limit already sets the flag.
    const int sign = CurAbs(giSetVanCardHab) >= gcVanSignLimit ? 1 : 0;
    std::vector<platform::SettingEntry> values{
        entry(QStringLiteral("giSetVanCardExecute"), intText(giSetVanCardExecute)),
        entry(QStringLiteral("giSetSelectSignOnOff"), intText(SelectSignOnOff)),
        entry(QStringLiteral("giSetDspCashSignOnOff"), intText(sign))};
    for (const MailField& f : cardResultFields())
        values.push_back(entry(f));
    values.push_back(entry(QStringLiteral("giSetVanCardTaxSelt"), intText(giSetVanCardTaxSelt)));
    return writeJob(VanJob::Card, values);
}

bool WriteVanMoneyJob()
{
    std::vector<platform::SettingEntry> values{
        entry(QStringLiteral("giSetVanMoneyExecute"), intText(giSetVanMoneyExecute))};
    for (const MailField& f : moneyResultFields())
        values.push_back(entry(f));
    // Card and cash-receipt jobs share one tax option, hence the card name in this job.
    values.push_back(entry(QStringLiteral("giSetVanCardTaxSelt"), intText(giSetVanCardTaxSelt)));
    return writeJob(VanJob::Money, values);
}

bool WriteVanSupyoJob()
{
    std::vector<platform::SettingEntry> values;
    for (const MailField& f : supyoResultFields())
        values.push_back(entry(f));
    return writeJob(VanJob::Supyo, values);
}

// front relies on the sign list holding its one field.
bool WriteVanSignJob() { return writeJob(VanJob::Sign, {entry(signResultFields().front())}); }

VanMailboxAnswer PeekVanAnswer(VanJob job)
{
    VanMailboxAnswer a;
    // Cheque and sign jobs get a default answer without the mailbox being read.
    if (job != VanJob::Card && job != VanJob::Money)
        return a;
    const bool card = job == VanJob::Card;
    // Neither the flag nor a block is changed here, so a later poll still finds the same answer.
    const QHash<QString, QString> stored = storedValues();
    const auto value = [&stored](const char* name) {
        return VanAnswerField(kIcProgram, QString::fromLatin1(name), stored.value(QString::fromLatin1(name).toLower()));
    };
    a.cmitNo = value(card ? "giSetVanCardCmitNo" : "giSetVanMoneyCmitNo");
    a.cmitDate = value(card ? "giSetVanCardCmitDate" : "giSetVanMoneyCmitDate");
    a.number = value(card ? "giSetVanCardNo" : "giSetVanMoneyNo");
    const QString amount = QString::fromLatin1(card ? "giSetVanCardHab" : "giSetVanMoneyHab").toLower();
    // Tells a stored amount of zero from no stored amount.
    a.hasAmount = stored.contains(amount);
    a.amount = StrToCur(stored.value(amount));
    return a;
}

void ReadVanCardResult() { readResult(VanJob::Card); }
void ReadVanMoneyResult() { readResult(VanJob::Money); }
void ReadVanSupyoResult() { readResult(VanJob::Supyo); }
void ReadVanSignResult() { readResult(VanJob::Sign); }

int PollVanJob(VanJob job)
{
    const int flag = ReadVanJobFlag(job);
    // 0 means nothing to act on: a job still waiting at 0, an idle flag at -1 or an unexpected
    // value. A sign job accepts 1 only. If the reset below fails, 0 is returned as well and the
    // answer stays for the next poll.
    if (flag != 1 && (flag != 2 || job == VanJob::Sign))
        return 0;
    // Back to idle before the result is read: a second poll never acts on the same answer.
    if (!WriteVanJobFlag(job, -1))
        return 0;
    // Only the flag was reset; the stored values remain in the mailbox, where PeekVanAnswer can
    // still read those of a card or cash-receipt job.
    readResult(job);
    return flag;
}
