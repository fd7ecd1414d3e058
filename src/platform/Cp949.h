#pragma once
// Code page 949 (the two-byte Korean code of the printer, the card agents and the time service),
// through glibc's iconv "CP949" (not EUC-KR, which lacks syllables such as 똠).

#include <QByteArray>
#include <QString>

namespace platform {

// One converter in each direction, opened once and closed with the object.
class Cp949Codec {
public:
    Cp949Codec();
    ~Cp949Codec();
    Cp949Codec(const Cp949Codec&) = delete;
    Cp949Codec& operator=(const Cp949Codec&) = delete;

    // False when the system has no code page 949 converter.
    bool valid() const { return decoder_ != nullptr && encoder_ != nullptr; }

    // Text of code page 949 bytes, one character per byte below 0x80 (control codes included)
    // or per valid pair; a byte that begins no valid pair (a bad trail, a lead at the end)
    // becomes U+FFFD and decoding goes on with the byte after it. Reads nothing past `bytes`.
    QString decode(const QByteArray& bytes) const;
    // The one UTF-16 code unit that a two-byte code decodes to; 0 when it decodes to anything else
    // or is no code page 949 pair (lead 0x81-0xFE, trail 0x41-0xFE).
    char16_t decodePair(unsigned lead, unsigned trail) const;
    // The two-byte code of one UTF-16 code unit (lead << 8 | trail); 0 when it has none.
    unsigned encodeUnit(char16_t c) const;

private:
    void* decoder_ = nullptr;  // iconv_t
    void* encoder_ = nullptr;
};

// Shorthand for a one-off decode (Latin-1 when no converter exists).
QString cp949ToText(const QByteArray& bytes);

}  // namespace platform
