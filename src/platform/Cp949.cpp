#include "platform/Cp949.h"

#include <QDebug>

#include <iconv.h>

namespace platform {
namespace {

void* openConverter(const char* to, const char* from)
{
    const iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        qWarning("code page 949 converter not available (%s -> %s)", from, to);
        return nullptr;
    }
    return cd;
}

iconv_t handle(void* p) { return static_cast<iconv_t>(p); }

// The Korean postal mark (U+327E), code A2 E8 of code page 949 since 2003; glibc's converter
// knows it in neither direction.
constexpr unsigned kPostalMarkLead = 0xA2;
constexpr unsigned kPostalMarkTrail = 0xE8;
constexpr char16_t kPostalMark = 0x327E;

}  // namespace

Cp949Codec::Cp949Codec() : decoder_(openConverter("UTF-16LE", "CP949")), encoder_(openConverter("CP949", "UTF-16LE")) {}

Cp949Codec::~Cp949Codec()
{
    if (decoder_)
        iconv_close(handle(decoder_));
    if (encoder_)
        iconv_close(handle(encoder_));
}

QString Cp949Codec::decode(const QByteArray& bytes) const
{
    if (!decoder_)
        return QString::fromLatin1(bytes);
    // Walked one character at a time, each pair converted on its own: the converter never sees
    // more than the two bytes of one character, so a pair it mishandles (it swallows A2 E8 whole
    // and still reports it invalid) costs that character only.
    QString text;
    text.reserve(bytes.size());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const auto lead = static_cast<unsigned char>(bytes.at(i));
        if (lead < 0x80) {
            text += QChar(char16_t(lead));
            continue;
        }
        const char16_t c = i + 1 < n ? decodePair(lead, static_cast<unsigned char>(bytes.at(i + 1))) : 0;
        if (c != 0) {
            text += QChar(c);
            ++i;
        } else {
            text += QChar(QChar::ReplacementCharacter);
        }
    }
    return text;
}

char16_t Cp949Codec::decodePair(unsigned lead, unsigned trail) const
{
    if (!decoder_ || lead < 0x81 || lead > 0xFE || trail < 0x41 || trail > 0xFE)
        return 0;
    if (lead == kPostalMarkLead && trail == kPostalMarkTrail)
        return kPostalMark;
    const iconv_t cd = handle(decoder_);
    char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    char16_t out[4] = {};
    char* inPtr = in;
    size_t inLeft = 2;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof(out);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0 ||
        sizeof(out) - outLeft != sizeof(char16_t))
        return 0;
    return out[0];
}

unsigned Cp949Codec::encodeUnit(char16_t c) const
{
    if (!encoder_)
        return 0;
    if (c == kPostalMark)
        return kPostalMarkLead << 8 | kPostalMarkTrail;
    const iconv_t cd = handle(encoder_);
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

QString cp949ToText(const QByteArray& bytes)
{
    const Cp949Codec codec;
    return codec.decode(bytes);
}

}  // namespace platform
