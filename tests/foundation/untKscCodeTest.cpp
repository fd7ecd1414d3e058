/*
 * Checks the contents of two lookup tables, one pairing characters with two-byte codes and one
 * pairing syllables with the keys that type them, and the code lookup that answers through two
 * globals. The code table counts from 1, the syllable table from 0. Both must be loaded before a
 * test reads them, which the fixture does once for the suite.
 */
#include "foundation/untKscCode.h"

#include <QHash>

#include <gtest/gtest.h>

#include <set>

using namespace Qt::StringLiterals;

namespace {
class untKscCodeTables : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        KscTableLoad();
        JamoTableLoad();
    }
};

// The range also holds compound jamo such as ㄳ and ㅘ, so a character that passes is not
// necessarily a single key.
bool isCompatibilityJamo(QChar c) { return c.unicode() >= 0x3131 && c.unicode() <= 0x3163; }
}  // namespace

TEST_F(untKscCodeTables, CodeTableContent)
{
    ASSERT_FALSE(gsKscChar[2393].isEmpty());
    EXPECT_EQ(gsKscChar[1], u"ㄱ");
    EXPECT_EQ(gsKscCode[1], u"A4A1");
    EXPECT_EQ(gsKscChar[2], u"가");
    EXPECT_EQ(gsKscCode[2], u"B0A1");
    EXPECT_EQ(gsKscChar[2393], u"힝");
    EXPECT_EQ(gsKscCode[2393], u"C8FE");

    int jamo = 0;
    std::set<QString> syllables;
    QStringList doubled;
    QString lastCode;
    for (std::size_t i = 1; i <= 2393; ++i) {
        const QString& ch = gsKscChar[i];
        const QString& code = gsKscCode[i];
        ASSERT_EQ(ch.size(), 1) << i;
        ASSERT_EQ(code.size(), 4) << i;
        EXPECT_EQ(code, code.toUpper());
        if (isCompatibilityJamo(ch[0])) {
            ++jamo;
            EXPECT_TRUE(code.startsWith(u"A4"_s)) << code.toStdString();
            // A consonant leads the syllables that begin with it.
            const int initial = (gsKscChar[i + 1][0].unicode() - 0xAC00) / 588;
            EXPECT_EQ(ch[0], u"ㄱㄲㄴㄷㄸㄹㅁㅂㅃㅅㅆㅇㅈㅉㅊㅋㅌㅍㅎ"_s[initial]) << i;
            continue;
        }
        syllables.insert(ch);
        // Equal neighbours are allowed, but must be exactly the 24 row starts B1A1 to C8A1. Jamo
        // never get here, as their A4 codes would break the order. The sizes add up: 2350 + 19 +
        // 24 = 2393.
        EXPECT_GE(code, lastCode) << i;  // code order
        if (code == lastCode)
            doubled << code;
        lastCode = code;
    }
    EXPECT_EQ(jamo, 19);
    EXPECT_EQ(syllables.size(), 2350u);
    QStringList rowStarts;
    for (int row = 0xB1; row <= 0xC8; ++row)
        rowStarts << QString::number(row, 16).toUpper() + u"A1"_s;
    EXPECT_EQ(doubled, rowStarts);
}

TEST_F(untKscCodeTables, KscFind)
{
    struct Case {
        const char16_t* ch;
        int lead;
        int trail;
    };
    const Case cases[] = {
        {u"가", 0xB0, 0xA1}, {u"힝", 0xC8, 0xFE}, {u"ㄱ", 0xA4, 0xA1}, {u"ㅎ", 0xA4, 0xBE},
        {u"각", 0xB0, 0xA2}, {u"똠", 0, 0},       {u"A", 0, 0},        {u" ", 0, 0},
        {u"", 0, 0},         {u"가나", 0, 0},     {u"긁", 0xB1, 0xDC}, {u"길", 0xB1, 0xE6},
    };
    for (const auto& c : cases) {
        // With -1 set beforehand, a miss must write 0 into both globals, not leave them untouched.
        giKscLead = giKscTrail = -1;
        KscFind(QString::fromUtf16(c.ch));
        EXPECT_EQ(giKscLead, c.lead) << QString::fromUtf16(c.ch).toStdString();
        EXPECT_EQ(giKscTrail, c.trail) << QString::fromUtf16(c.ch).toStdString();
    }
}

TEST_F(untKscCodeTables, SyllableTableContent)
{
    ASSERT_EQ(giJamoCount, 2350);
    EXPECT_EQ(gsJamoSyl[0], u"가");
    EXPECT_EQ(gsJamoSeq[0], u"ㄱㅏ");
    EXPECT_EQ(gsJamoSyl[1], u"각");
    EXPECT_EQ(gsJamoSeq[1], u"ㄱㅏㄱ");
    EXPECT_EQ(gsJamoSyl[2349], u"힝");
    EXPECT_EQ(gsJamoSeq[2349], u"ㅎㅣㅇ");

    QHash<QString, QString> seqOf;
    std::set<QString> sequences;
    const QString compounds = u"ㄳㄵㄶㄺㄻㄼㄽㄾㄿㅀㅄㅘㅙㅚㅝㅞㅟㅢ"_s;
    for (int i = 0; i < giJamoCount; ++i) {
        const QString& seq = gsJamoSeq[static_cast<std::size_t>(i)];
        EXPECT_GE(seq.size(), 2);
        EXPECT_LE(seq.size(), 5);
        for (const QChar c : seq) {
            EXPECT_TRUE(isCompatibilityJamo(c));
            EXPECT_FALSE(compounds.contains(c)) << seq.toStdString();
        }
        sequences.insert(seq);
        seqOf.insert(gsJamoSyl[static_cast<std::size_t>(i)], seq);
        // Same syllables, same order as the code table.
        if (i > 0) {
            // Strictly less, so no syllable repeats here, unlike in the code table.
            EXPECT_LT(gsJamoSyl[static_cast<std::size_t>(i - 1)], gsJamoSyl[static_cast<std::size_t>(i)]);
        }
    }
    // A full set means no two syllables share a key sequence, so a typed sequence names one
    // syllable.
    EXPECT_EQ(sequences.size(), 2350u);
    // Compound vowels and endings are split into keys, ㅙ into ㅗㅐ and ㅄ into ㅂㅅ, but ㄲ, ㅆ and ㅔ
    // each stay one key.
    EXPECT_EQ(seqOf.value(u"괆"_s), u"ㄱㅗㅏㄹㅁ");
    EXPECT_EQ(seqOf.value(u"닭"_s), u"ㄷㅏㄹㄱ");
    EXPECT_EQ(seqOf.value(u"꽤"_s), u"ㄲㅗㅐ");
    EXPECT_EQ(seqOf.value(u"웬"_s), u"ㅇㅜㅔㄴ");
    EXPECT_EQ(seqOf.value(u"쓿"_s), u"ㅆㅡㄹㅎ");
    EXPECT_EQ(seqOf.value(u"없"_s), u"ㅇㅓㅂㅅ");
    EXPECT_EQ(seqOf.value(u"의"_s), u"ㅇㅡㅣ");
    EXPECT_EQ(seqOf.value(u"있"_s), u"ㅇㅣㅆ");
    EXPECT_FALSE(seqOf.contains(u"똠"_s));  // not among the 2350
    EXPECT_FALSE(seqOf.contains(u"뷁"_s));
}
