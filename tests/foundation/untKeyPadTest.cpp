// The keypad's composition of key sequences into Hangul syllables, headless.

#include "foundation/untKeyPad.h"

#include "foundation/untKscCode.h"

#include <gtest/gtest.h>

namespace {

// Composition works on globals: the table loaded once per suite, the typed keys in gsKeyPadKeys
// and their classes in gsKeyPadKinds. Clearing the last two after each test keeps typed text from
// reaching the next.
class untKeyPad : public ::testing::Test {
protected:
    static void SetUpTestSuite() { JamoTableLoad(); }
    void TearDown() override
    {
        gsKeyPadKeys.clear();
        gsKeyPadKinds.clear();
    }

    static QString compose(const QString& keys)
    {
        gsKeyPadKeys = keys;
        return HanComposeText();
    }
};

}  // namespace

TEST_F(untKeyPad, KeySequencesAsTheCashierSeesThem)
{
    struct Case {
        const char16_t* keys;
        const char16_t* shown;
    };
    // Keys that no longer fit a syllable stay as typed: ㄱㅏㄴㄴㄴㄴ gives 간 and three loose ㄴ, while
    // ㅇㅣㄹㄱㄱ uses four keys for 읽 and leaves one ㄱ.
    const Case cases[] = {
        {u"ㄱㅏㄴㄷㅏ", u"간다"},
        {u"ㄷㅏㄹㄱ", u"닭"},
        {u"ㄷㅏㄹㄱㅏ", u"달가"},  // the last consonant moves on when a vowel follows
        {u"ㄱㅗㅏㄴ", u"관"},
        {u"ㄱㅗㅏㄹㅁ", u"괆"},  // a beginning of five keys
        {u"ㄱ", u"ㄱ"},
        {u"ㄱㄴㅏ", u"ㄱ나"},
        {u"ㅏㄱㅏ", u"ㅏ가"},
        {u"abㄱㅏ", u"ab가"},
        {u"ㄱㅏa", u"가a"},
        {u"ㄱㅏ ㄴㅏ", u"가 나"},
        {u"ㄱㅏㄴㄴㄴㄴ", u"간ㄴㄴㄴ"},
        {u"ㄲㅜㅓㅆ", u"꿨"},
        {u"ㅎㅏㄴㄱㅡㄹ", u"한글"},
        {u"ㅇㅣㄹㄱㄱ", u"읽ㄱ"},
        {u"ㅏㅏ", u"ㅏㅏ"},  // no beginning found: the run stays as typed
        {u"A1%", u"A1%"},
        {u"", u""},
    };
    for (const Case& c : cases) {
        const QString keys = QString::fromUtf16(c.keys);
        SCOPED_TRACE(keys.toStdString());
        EXPECT_EQ(compose(keys), QString::fromUtf16(c.shown));
    }
}

TEST_F(untKeyPad, BackspaceRecomposesTheShortenedSequence)
{
    EXPECT_EQ(compose(QStringLiteral("ㄷㅏㄹㄱㅏ")), QStringLiteral("달가"));
    // Composing leaves gsKeyPadKeys as typed, so dropping one key and composing anew is enough:
    // without the vowel, the ㄱ returns from 가 to close 닭.
    gsKeyPadKeys.chop(1);
    EXPECT_EQ(HanComposeText(), QStringLiteral("닭"));
}

TEST_F(untKeyPad, ClassesOfTheKeys)
{
    EXPECT_EQ(HanJamoKind(QStringLiteral("ㄱ")), QStringLiteral("0"));
    EXPECT_EQ(HanJamoKind(QStringLiteral("ㅎ")), QStringLiteral("0"));
    EXPECT_EQ(HanJamoKind(QStringLiteral("ㅏ")), QStringLiteral("1"));
    EXPECT_EQ(HanJamoKind(QStringLiteral("ㅣ")), QStringLiteral("1"));
    // Compound jamo are no keys of their own; syllables, letters and the empty text are "other".
    for (const QString& other : {QStringLiteral("ㄳ"), QStringLiteral("ㅘ"), QStringLiteral("가"), QStringLiteral("a"),
                                 QStringLiteral(" "), QString()})
        EXPECT_EQ(HanJamoKind(other), QStringLiteral(" ")) << other.toStdString();

    // Composing also records one class per key, so the two blanks at the end stand for the letter
    // and the space.
    compose(QStringLiteral("ㄱㅏa "));
    EXPECT_EQ(gsKeyPadKinds, QStringLiteral("01  "));
}

TEST_F(untKeyPad, TableLookUpAndRuns)
{
    EXPECT_EQ(HanTableFind(QStringLiteral("ㄱㅏ")), QStringLiteral("가"));
    EXPECT_EQ(HanTableFind(QStringLiteral("ㄷㅏㄹㄱ")), QStringLiteral("닭"));
    EXPECT_EQ(HanTableFind(QStringLiteral("ㄱ")), QString());
    EXPECT_EQ(HanTableFind(QString()), QString());

    gsKeyPadKeys = QStringLiteral("xㄱㅏㄴㄴ");
    // Both positions count from 1 and the end is included: 2 to 5 covers ㄱㅏㄴㄴ, and an end before
    // the start is the empty run.
    EXPECT_EQ(HanComposeSyllable(2, 5), QStringLiteral("간ㄴ"));
    EXPECT_EQ(HanComposeSyllable(2, 1), QString());  // an empty run
    EXPECT_EQ(HanComposeSyllable(1, 1), QStringLiteral("x"));
}

TEST(untKeyPadNoTable, EmptyTableGivesEmptyText)
{
    const int saved = giJamoCount;
    // A count of 0 hides the table, and then even a plain letter composes to nothing. EXPECT
    // macros do not leave the test on failure, so the saved count is still put back.
    giJamoCount = 0;
    gsKeyPadKeys = QStringLiteral("ㄱㅏ");
    EXPECT_EQ(HanComposeText(), QString());
    gsKeyPadKeys = QStringLiteral("a");
    EXPECT_EQ(HanComposeText(), QString());
    giJamoCount = saved;
    gsKeyPadKeys.clear();
}
