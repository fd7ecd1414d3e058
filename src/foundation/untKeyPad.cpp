/*
 * Composes the pressed keys into Hangul text. HanComposeText classes every key, cuts the sequence
 * into runs and joins what HanComposeSyllable makes of each, using lookups in the syllable table,
 * which must be loaded beforehand. For ㅎㅏㄴㄱㅡㄹ the kinds are 010010, the cut falls before ㄱ, and
 * the runs give 한 and 글.
 */
#include "foundation/untKeyPad.h"

#include "foundation/untKscCode.h"
#include "foundation/untStrings.h"

#include <algorithm>

namespace {

// The consonant and vowel keys of the standard two-set keyboard.
constexpr char16_t kConsonantKeys[] = u"ㄱㄲㄴㄷㄸㄹㅁㅂㅃㅅㅆㅇㅈㅉㅊㅋㅌㅍㅎ";
constexpr char16_t kVowelKeys[] = u"ㅏㅐㅑㅒㅓㅔㅕㅖㅗㅛㅜㅠㅡㅣ";

bool oneOf(const char16_t* keys, QChar c)
{
    for (const char16_t* k = keys; *k; ++k)
        if (c.unicode() == *k)
            return true;
    return false;
}

}  // namespace

QString HanJamoKind(const QString& ch)
{
    if (ch.isEmpty())
        return QStringLiteral(" ");
    const QChar c = ch.at(0);
    if (oneOf(kConsonantKeys, c))
        return QStringLiteral("0");
    if (oneOf(kVowelKeys, c))
        return QStringLiteral("1");
    return QStringLiteral(" ");
}

QString HanTableFind(const QString& seq)
{
    // The smaller of the two limits keeps the index inside the array whatever giJamoCount holds.
    const int count = std::min<int>(giJamoCount, static_cast<int>(gsJamoSeq.size()));
    for (int i = 0; i < count; ++i)
        if (gsJamoSeq[static_cast<std::size_t>(i)] == seq)
            return gsJamoSyl[static_cast<std::size_t>(i)];
    return {};
}

QString HanComposeSyllable(int first, int last)
{
    const int length = last - first + 1;
    if (first < 1 || length <= 0)
        return {};
    const QString run = StrMid(gsKeyPadKeys, first, length);
    if (run.size() == 1)
        return run;
    // Five keys are the maximum: one initial, two for a compound vowel, two for a compound final.
    // Longest first matters: ㄷㅏㄹㄱ has to give 닭 before the shorter ㄷㅏ can match as 다.
    for (int n = std::min<int>(5, static_cast<int>(run.size())); n >= 2; --n) {
        const QString syllable = HanTableFind(run.left(n));
        if (!syllable.isEmpty())
            return syllable + run.mid(n);
    }
    return run;
}

QString HanComposeText()
{
    if (giJamoCount == 0 || gsKeyPadKeys.isEmpty())
        return {};
    gsKeyPadKinds.clear();
    for (const QChar c : std::as_const(gsKeyPadKeys))
        gsKeyPadKinds += HanJamoKind(QString(c));
    const int length = static_cast<int>(gsKeyPadKeys.size());
    if (length == 1)
        return gsKeyPadKeys;

    QString result;
    int start = 1;
    for (int p = 1; p <= length - 1; ++p) {
        // A consonant followed by a vowel opens a new syllable.
        if (gsKeyPadKinds.at(p - 1) == u'0' && gsKeyPadKinds.at(p) == u'1') {
            // When the sequence opens with consonant and vowel, p is 1 and this asks for the run
            // 1..0, which adds nothing.
            result += HanComposeSyllable(start, p - 1);
            start = p;
        }
    }
    // The loop only closes a run when the next one opens, so the last run is added here.
    result += HanComposeSyllable(start, length);
    return result;
}
