#include "platform/Cp949.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

namespace {

const QString kNoCharacter(QChar(QChar::ReplacementCharacter));

// Decodes the bytes from a buffer of exactly their size (the sanitized build sees any read
// past it).
QString decodeExact(const platform::Cp949Codec& codec, const QByteArray& bytes)
{
    const QByteArray exact(bytes.constData(), bytes.size());
    return codec.decode(exact);
}

}  // namespace

// A2 E8 (the postal mark), which the system's converter swallows whole and reports invalid,
// decodes as its character wherever it stands, and the characters after it are kept.
TEST(Cp949Decode, PairsTheConverterMishandlesCostNothingAround)
{
    const platform::Cp949Codec codec;
    ASSERT_TRUE(codec.valid());
    const struct {
        const char* hex;
        QString text;
    } cases[] = {
        {"a2e8", QStringLiteral("㉾")},
        {"3b20a2e8", QStringLiteral("; ㉾")},
        {"a2e8c7d1", QStringLiteral("㉾한")},
        {"41a2e842", QStringLiteral("A㉾B")},
        {"a2e8a2e8a2e8", QStringLiteral("㉾㉾㉾")},
        {"c7d1a2e8b1db", QStringLiteral("한㉾글")},
        {"a2", kNoCharacter},
        {"c7d1a2", QStringLiteral("한") + kNoCharacter},
        {"a2e6a2e7", QStringLiteral("€®")},
        {"8c63", QStringLiteral("똠")},
        {"0d0a1b70", QStringLiteral("\r\n\x1bp")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeExact(codec, QByteArray::fromHex(c.hex)), c.text) << c.hex;
    // The printer's direction knows the mark too.
    EXPECT_EQ(codec.encodeUnit(u'㉾'), 0xA2E8u);
    EXPECT_EQ(codec.decodePair(0xA2, 0xE8), u'㉾');
}

// Every lead byte with every trail that makes no character: one U+FFFD for the lead, and the
// byte after it read again on its own (an ASCII trail is kept as itself), never past the end.
TEST(Cp949Decode, EveryLeadWithABadTrailKeepsWhatFollows)
{
    const platform::Cp949Codec codec;
    ASSERT_TRUE(codec.valid());
    int bad = 0;
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        for (int trail = 0; trail <= 0xFF; ++trail) {
            const char16_t pair = codec.decodePair(static_cast<unsigned>(lead), static_cast<unsigned>(trail));
            QByteArray bytes;
            bytes.append(static_cast<char>(lead));
            bytes.append(static_cast<char>(trail));
            const QString alone = decodeExact(codec, bytes);
            const QString followed = decodeExact(codec, bytes + "Z");
            if (pair != 0) {
                ASSERT_EQ(alone, QString(QChar(pair))) << lead << ' ' << trail;
                ASSERT_EQ(followed, QString(QChar(pair)) + u'Z') << lead << ' ' << trail;
                continue;
            }
            ++bad;
            const QString rest = decodeExact(codec, bytes.mid(1));
            ASSERT_EQ(alone, kNoCharacter + rest) << lead << ' ' << trail;
            ASSERT_EQ(followed, kNoCharacter + decodeExact(codec, bytes.mid(1) + "Z")) << lead << ' ' << trail;
            if (trail < 0x80) {
                ASSERT_EQ(rest, QString(QChar(trail))) << lead << ' ' << trail;
            }
        }
        // A lead byte as the last byte of the text.
        ASSERT_EQ(decodeExact(codec, QByteArray(1, static_cast<char>(lead))), kNoCharacter) << lead;
        ASSERT_EQ(decodeExact(codec, QByteArray("x") + static_cast<char>(lead)), u'x' + kNoCharacter) << lead;
    }
    EXPECT_GT(bad, 10000);  // not a table of only good pairs
}
