#include "foundation/untKscCode.h"

#include "platform/Cp949.h"

#include <QDebug>

namespace {

// The 19 initial consonants, as Hangul compatibility jamo, in syllable order.
constexpr char16_t kInitials[19] = {u'ㄱ', u'ㄲ', u'ㄴ', u'ㄷ', u'ㄸ', u'ㄹ', u'ㅁ', u'ㅂ', u'ㅃ', u'ㅅ',
                                    u'ㅆ', u'ㅇ', u'ㅈ', u'ㅉ', u'ㅊ', u'ㅋ', u'ㅌ', u'ㅍ', u'ㅎ'};

// The 21 vowels as keypad keys: compound vowels are written as their two components.
constexpr const char16_t* kVowelJamo[21] = {u"ㅏ",   u"ㅐ",   u"ㅑ",   u"ㅒ",   u"ㅓ",   u"ㅔ",   u"ㅕ",
                                            u"ㅖ",   u"ㅗ",   u"ㅗㅏ", u"ㅗㅐ", u"ㅗㅣ", u"ㅛ",   u"ㅜ",
                                            u"ㅜㅓ", u"ㅜㅔ", u"ㅜㅣ", u"ㅠ",   u"ㅡ",   u"ㅡㅣ", u"ㅣ"};

// The 27 finals (index 1..27; 0 = none) as keypad keys: compound finals as their two consonants,
// double consonants as one key.
constexpr const char16_t* kFinalKeys[28] = {u"",     u"ㄱ",   u"ㄲ",   u"ㄱㅅ", u"ㄴ",   u"ㄴㅈ", u"ㄴㅎ",
                                            u"ㄷ",   u"ㄹ",   u"ㄹㄱ", u"ㄹㅁ", u"ㄹㅂ", u"ㄹㅅ", u"ㄹㅌ",
                                            u"ㄹㅍ", u"ㄹㅎ", u"ㅁ",   u"ㅂ",   u"ㅂㅅ", u"ㅅ",   u"ㅆ",
                                            u"ㅇ",   u"ㅈ",   u"ㅊ",   u"ㅋ",   u"ㅌ",   u"ㅍ",   u"ㅎ"};

constexpr char16_t kFirstSyllable = 0xAC00;  // 가
constexpr int kSyllablesPerInitial = 21 * 28;

QString hex4(unsigned code) { return QString::number(code, 16).toUpper().rightJustified(4, u'0'); }

// The KS X 1001 Hangul syllables (codes B0A1 to C8FE) in code order, with their codes.
struct Syllable {
    char16_t ch;
    unsigned code;
};

QList<Syllable> ksSyllables()
{
    QList<Syllable> out;
    const platform::Cp949Codec codec;
    if (!codec.valid())
        return out;
    out.reserve(2350);
    for (unsigned lead = 0xB0; lead <= 0xC8; ++lead) {
        for (unsigned trail = 0xA1; trail <= 0xFE; ++trail) {
            const char16_t c = codec.decodePair(lead, trail);
            if (c >= kFirstSyllable && c <= 0xD7A3)
                out.append({c, (lead << 8) | trail});
        }
    }
    return out;
}

}  // namespace

void KscTableLoad()
{
    const QList<Syllable> syllables = ksSyllables();
    const platform::Cp949Codec codec;
    if (syllables.isEmpty() || !codec.valid())
        return;
    std::size_t i = 1;
    auto add = [&i](char16_t ch, unsigned code) {
        if (i < gsKscChar.size()) {
            gsKscChar[i] = QString(QChar(ch));
            gsKscCode[i] = hex4(code);
        }
        ++i;
    };
    int initial = -1;
    for (const Syllable& s : syllables) {
        const int l = (s.ch - kFirstSyllable) / kSyllablesPerInitial;
        if (l != initial) {
            // Each initial consonant leads the syllables that begin with it.
            initial = l;
            add(kInitials[l], codec.encodeUnit(kInitials[l]));
        }
        add(s.ch, s.code);
        // The first syllable of each code row after the first is listed twice.
        if ((s.code & 0xFF) == 0xA1 && (s.code >> 8) >= 0xB1)
            add(s.ch, s.code);
    }
    if (i - 1 != gsKscChar.size() - 1)
        qWarning("Hangul code table has %zu entries", i - 1);
}

void KscFind(const QString& character)
{
    giKscLead = 0;
    giKscTrail = 0;
    for (std::size_t i = 1; i < gsKscChar.size(); ++i) {
        if (!gsKscChar[i].isEmpty() && gsKscChar[i] == character) {
            giKscLead = gsKscCode[i].left(2).toInt(nullptr, 16);
            giKscTrail = gsKscCode[i].mid(2, 2).toInt(nullptr, 16);
            return;
        }
    }
}

void JamoTableLoad()
{
    const QList<Syllable> syllables = ksSyllables();
    int count = 0;
    for (const Syllable& s : syllables) {
        if (static_cast<std::size_t>(count) >= gsJamoSyl.size())
            break;
        const int index = s.ch - kFirstSyllable;
        const int l = index / kSyllablesPerInitial;
        const int v = (index % kSyllablesPerInitial) / 28;
        const int t = index % 28;
        gsJamoSyl[static_cast<std::size_t>(count)] = QString(QChar(s.ch));
        gsJamoSeq[static_cast<std::size_t>(count)] =
            QString(QChar(kInitials[l])) + QString::fromUtf16(kVowelJamo[v]) + QString::fromUtf16(kFinalKeys[t]);
        ++count;
    }
    giJamoCount = count;
}
