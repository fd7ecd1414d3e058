#include "platform/Cp949.h"

#include <QDebug>

#include <iconv.h>

#include <cerrno>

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
    if (bytes.isEmpty() || !decoder_)
        return decoder_ ? QString() : QString::fromLatin1(bytes);
    const iconv_t cd = handle(decoder_);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    QString text;
    QByteArray input = bytes;
    char* in = input.data();
    size_t inLeft = static_cast<size_t>(input.size());
    char16_t buffer[512];
    while (inLeft > 0) {
        char* out = reinterpret_cast<char*>(buffer);
        size_t outLeft = sizeof(buffer);
        const size_t rc = iconv(cd, &in, &inLeft, &out, &outLeft);
        text += QStringView(buffer, static_cast<qsizetype>((sizeof(buffer) - outLeft) / sizeof(char16_t)));
        if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
            text += QChar(QChar::ReplacementCharacter);
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return text;
}

char16_t Cp949Codec::decodePair(unsigned lead, unsigned trail) const
{
    if (!decoder_)
        return 0;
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
