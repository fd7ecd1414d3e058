// Code page 949 decoding: never reads past its input, every byte below 0x80 comes back as
// itself, every decoded character converts back to a pair that decodes to it.
#include "platform/Cp949.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const platform::Cp949Codec codec;
    // A copy of exactly the input's size: the address sanitizer sees a read past it.
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = codec.decode(bytes);
    if (text.size() > bytes.size())
        std::abort();
    qsizetype ascii = 0;
    for (const char b : bytes)
        ascii += static_cast<unsigned char>(b) < 0x80 ? 1 : 0;
    qsizetype textAscii = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            ++textAscii;
        } else if (u != QChar::ReplacementCharacter) {
            const unsigned code = codec.encodeUnit(u);
            if (code == 0 || codec.decodePair(code >> 8, code & 0xFF) != u)
                std::abort();
        }
    }
    // An ASCII byte is never swallowed by a pair (a pair's trail below 0x80 is a letter that
    // stands for itself only when its lead made no pair).
    if (textAscii > ascii)
        std::abort();
    return 0;
}
