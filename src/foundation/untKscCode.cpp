#include "foundation/untKscCode.h"

#include <QDebug>

#include <cerrno>
#include <iconv.h>
#include <memory>

namespace {

// The 19 initial consonants, as Hangul compatibility jamo, in syllable order.
constexpr char16_t kInitials[19] = {u'ㄱ', u'ㄲ', u'ㄴ', u'ㄷ', u'ㄸ', u'ㄹ', u'ㅁ', u'ㅂ', u'ㅃ', u'ㅅ',
                                    u'ㅆ', u'ㅇ', u'ㅈ', u'ㅉ', u'ㅊ', u'ㅋ', u'ㅌ', u'ㅍ', u'ㅎ'};

// The 21 vowels as keypad keys: compound vowels are written as their two components.
constexpr const char16_t* kVowelKeys[21] = {u"ㅏ", u"ㅐ", u"ㅑ", u"ㅒ", u"ㅓ", u"ㅔ", u"ㅕ", u"ㅖ", u"ㅗ", u"ㅗㅏ", u"ㅗㅐ",
                                            u"ㅗㅣ", u"ㅛ", u"ㅜ", u"ㅜㅓ", u"ㅜㅔ", u"ㅜㅣ", u"ㅠ", u"ㅡ", u"ㅡㅣ", u"ㅣ"};

// The 27 finals (index 1..27; 0 = none) as keypad keys: compound finals as their two consonants,
// double consonants as one key.
constexpr const char16_t* kFinalKeys[28] = {u"", u"ㄱ", u"ㄲ", u"ㄱㅅ", u"ㄴ", u"ㄴㅈ", u"ㄴㅎ", u"ㄷ", u"ㄹ", u"ㄹㄱ",
                                            u"ㄹㅁ", u"ㄹㅂ", u"ㄹㅅ", u"ㄹㅌ", u"ㄹㅍ", u"ㄹㅎ", u"ㅁ", u"ㅂ", u"ㅂㅅ", u"ㅅ",
                                            u"ㅆ", u"ㅇ", u"ㅈ", u"ㅊ", u"ㅋ", u"ㅌ", u"ㅍ", u"ㅎ"};

constexpr char16_t kFirstSyllable = 0xAC00;   // 가
constexpr int kSyllablesPerInitial = 21 * 28;

struct IconvCloser {
    void operator()(iconv_t cd) const { iconv_close(cd); }
};
using IconvHandle = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

IconvHandle openConverter(const char* to, const char* from)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        qWarning("code page 949 converter not available (%s -> %s)", from, to);
        return IconvHandle();
    }
    return IconvHandle(cd);
}

// One UTF-16 code unit from two bytes of code page 949; 0 when the code does not decode to one.
char16_t decode949(iconv_t cd, unsigned lead, unsigned trail)
{
    char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    char16_t out[4] = {};
    char* inPtr = in;
    size_t inLeft = 2;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof(out);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0
        || sizeof(out) - outLeft != sizeof(char16_t))
        return 0;
    return out[0];
}

// Two bytes of code page 949 for one UTF-16 code unit; 0 when it has no two-byte code.
unsigned encode949(iconv_t cd, char16_t c)
{
    char16_t in[1] = {c};
    unsigned char out[8] = {};
    char* inPtr = reinterpret_cast<char*>(in);
    size_t inLeft = sizeof(in);
    char* outPtr = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof(out);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || sizeof(out) - outLeft != 2)
        return 0;
    return (static_cast<unsigned>(out[0]) << 8) | out[1];
}

QString hex4(unsigned code) { return QString::number(code, 16).toUpper().rightJustified(4, u'0'); }

// The KS X 1001 Hangul syllables (codes B0A1 to C8FE) in code order, with their codes.
struct Syllable {
    char16_t ch;
    unsigned code;
};

QList<Syllable> ksSyllables()
{
    QList<Syllable> out;
    const IconvHandle cd = openConverter("UTF-16LE", "CP949");
    if (!cd)
        return out;
    out.reserve(2350);
    for (unsigned lead = 0xB0; lead <= 0xC8; ++lead) {
        for (unsigned trail = 0xA1; trail <= 0xFE; ++trail) {
            const char16_t c = decode949(cd.get(), lead, trail);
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
    const IconvHandle toCp949 = openConverter("CP949", "UTF-16LE");
    if (syllables.isEmpty() || !toCp949)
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
            add(kInitials[l], encode949(toCp949.get(), kInitials[l]));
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
            QString(QChar(kInitials[l])) + QString::fromUtf16(kVowelKeys[v]) + QString::fromUtf16(kFinalKeys[t]);
        ++count;
    }
    giJamoCount = count;
}
