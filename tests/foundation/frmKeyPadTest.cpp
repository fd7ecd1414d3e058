// The on-screen keypad window: keys, composition in the box, confirm and cancel.

#include "foundation/frmKeyPad.h"

#include "foundation/untKscCode.h"
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

using platform::ui::ModalScript;
using platform::ui::showModal;

namespace {

// Clicks the keys of a real keypad window and checks what reaches its box, the globals
// gsKeyPadText and gsKeyPadKeys, and the dialog result. Every test gets a fresh form, and
// KeyPadFrm points to it while the test runs. Tests that open the window queue a closure with
// ModalScript before they call showModal, because the closure has to type and close the dialog
// while that call is still running. The globals outlive the form, so they are emptied after each
// test.
class frmKeyPad : public ::testing::Test {
protected:
    // The syllable table is loaded once for the whole suite, so a test that changes its count has
    // to put it back.
    static void SetUpTestSuite() { JamoTableLoad(); }
    void SetUp() override { KeyPadFrm = &form; }
    void TearDown() override
    {
        // The form dies with the fixture right after this, so the global pointer must be gone
        // first.
        KeyPadFrm = nullptr;
        gsKeyPadText.clear();
        gsKeyPadKeys.clear();
    }

    // Clicks the named keys in order ("KeyHan8Lbl", "KeyALbl" ...).
    void click(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            QPushButton* k = form.key(QString::fromLatin1(name));
            // A failed ASSERT leaves only click(), not the calling test: the keys after the
            // missing one stay unclicked and the test goes on.
            ASSERT_NE(k, nullptr) << name;
            k->click();
        }
    }
    QString box() const { return form.KeyGumTxt->text(); }

    TKeyPadFrm form;
};

}  // namespace

TEST_F(frmKeyPad, LayoutOfTheKeys)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("숫자 문자 입력"));
    EXPECT_EQ(form.size(), QSize(722, 485));
    const QList<QPushButton*> keys = form.findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
    EXPECT_EQ(keys.size(), TKeyPadFrm::kKeyCount);
    QSet<QString> names;
    for (const QPushButton* k : keys) {
        names.insert(k->objectName());
        EXPECT_TRUE(form.rect().contains(k->geometry())) << k->objectName().toStdString();
        // A key that took the focus when clicked would pull it out of the box, and the physical
        // keyboard would stop typing there.
        EXPECT_EQ(k->focusPolicy(), Qt::NoFocus);
        // Every key, "확인" and "취소" too, in the bold 32-pixel font.
        EXPECT_EQ(k->font().pixelSize(), 32) << k->objectName().toStdString();
        EXPECT_TRUE(k->font().bold()) << k->objectName().toStdString();
    }
    // The set drops duplicates, so two keys sharing one name would make it smaller than the key
    // count.
    EXPECT_EQ(names.size(), TKeyPadFrm::kKeyCount) << "every key has a name of its own";
    for (int n = 0; n <= 32; ++n)
        EXPECT_NE(form.KeyHanLbl(n), nullptr) << n;
    EXPECT_EQ(form.KeyHanLbl(0)->text(), QStringLiteral("ㅃ"));
    EXPECT_EQ(form.KeyHanLbl(32)->text(), QStringLiteral("ㅡ"));
    EXPECT_EQ(form.KeyEnterLbl->text(), QStringLiteral("확인"));
    EXPECT_EQ(form.KeyExitLbl->text(), QStringLiteral("취소"));
    for (const QPushButton* k : {form.KeyEnterLbl, form.KeyExitLbl})
        EXPECT_LE(QFontMetrics(k->font()).horizontalAdvance(k->text()), k->width()) << "the caption fits its key";
    // No two keys overlap.
    for (const QPushButton* a : keys) {
        for (const QPushButton* b : keys) {
            // A rectangle intersects itself, so a key is not compared with itself.
            if (a != b) {
                EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                    << a->objectName().toStdString() << " " << b->objectName().toStdString();
            }
        }
    }
}

// Every key is silver inside its grey border, its caption in its kind's colour: letters black,
// signs purple, digits blue-green, jamo green, "확인" blue, "취소" maroon; no
// key shows another kind's colour.
TEST_F(frmKeyPad, KeysShowTheirKindsColourOnSilver)
{
    // One key stands for each kind, and no two rows share a text colour, so the inner loop can
    // tell kinds apart by colour alone.
    const struct {
        const char* key;
        QColor text;
    } cases[] = {{"KeyALbl", QColor(0, 0, 0)},       {"KeyPlusLbl", QColor(128, 0, 128)},
                 {"Key7Lbl", QColor(0, 128, 192)},   {"KeyHan0Lbl", QColor(0, 128, 64)},
                 {"KeyEnterLbl", QColor(0, 0, 255)}, {"KeyExitLbl", QColor(128, 0, 0)}};
    for (const auto& c : cases) {
        QPushButton* k = form.key(QString::fromLatin1(c.key));
        ASSERT_NE(k, nullptr) << c.key;
        // grab() renders the key into an image, so the window need not be shown.
        const QImage image = k->grab().toImage();
        EXPECT_EQ(image.pixelColor(0, 0), QColor(128, 128, 128)) << c.key << ": the border";
        EXPECT_EQ(image.pixelColor(2, 2), QColor(192, 192, 192)) << c.key << ": the key";
        for (const auto& other : cases) {
            int pixels = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    pixels += image.pixelColor(x, y) == other.text ? 1 : 0;
            // Only exact matches were counted; a pixel blended between caption and key colour adds
            // to neither side.
            if (other.text == c.text)
                EXPECT_GT(pixels, 10) << c.key << ": its caption's colour";
            else
                EXPECT_EQ(pixels, 0) << c.key << " shows the colour of " << other.key;
        }
    }
}

TEST_F(frmKeyPad, TypingComposesInTheBoxAndConfirmTrims)
{
    ModalScript script;
    QStringList seen;
    script.onNextDialog([&](QDialog&) {
        EXPECT_EQ(QApplication::focusWidget(), form.KeyGumTxt);
        click({"KeySpcLbl", "KeyHan7Lbl", "KeyHan28Lbl", "KeyHan13Lbl", "KeyHan8Lbl"});  // □ ㄷ ㅏ ㄹ ㄱ
        seen << box();
        // The vowel pulls the last ㄱ out of 닭 to begin a new syllable, which gives 달가.
        click({"KeyHan28Lbl"});  // ㅏ
        seen << box();
        // Backspace removes the last key, not the last character: without ㅏ the sequence composes
        // to 닭 again, where deleting 가 would have left 달.
        click({"KeyBsLbl"});
        seen << box();
        click({"KeyAhLbl", "KeyZLbl", "Key7Lbl", "KeyWonLbl", "KeyAmpLbl", "KeyApoLbl", "KeySpc2Lbl"});
        seen << box();
        EXPECT_EQ(form.KeyGumTxt->cursorPosition(), box().size());
        form.KeyEnterLbl->click();
    });
    EXPECT_EQ(showModal(form), QDialog::Accepted);
    EXPECT_EQ(seen, (QStringList{QStringLiteral(" 닭"), QStringLiteral(" 달가"), QStringLiteral(" 닭"),
                                 QStringLiteral(" 닭Az7\\&' ")}));
    // Confirming trims the text at both ends, while the key sequence keeps its leading and
    // trailing blank.
    EXPECT_EQ(gsKeyPadText, QStringLiteral("닭Az7\\&'"));
    EXPECT_EQ(gsKeyPadKeys, QStringLiteral(" ㄷㅏㄹㄱAz7\\&' "));
    // Qt reads a single & in a button text as a shortcut mark, so the caption doubles it; the box
    // still gets one &.
    EXPECT_EQ(form.key(QStringLiteral("KeyAmpLbl"))->text(), QStringLiteral("&&"));
}

TEST_F(frmKeyPad, CancelAndEscLeaveTheResultEmptyAndShowStartsAfresh)
{
    ModalScript script;
    // Cancel after typing.
    script.onNextDialog([&](QDialog&) {
        click({"KeyHan8Lbl", "KeyHan28Lbl"});
        form.KeyExitLbl->click();
    });
    gsKeyPadText = QStringLiteral("left over");
    EXPECT_EQ(showModal(form), QDialog::Rejected);
    EXPECT_EQ(gsKeyPadText, QString());

    // The next show starts empty; Esc in the box cancels.
    QString boxAtOpen = QStringLiteral("?");
    // A placeholder that an opened pad would not hold, so a closure that did not run shows up as a
    // failure.
    QString keysAtOpen = QStringLiteral("?");
    script.onNextDialog([&](QDialog&) {
        boxAtOpen = box();
        keysAtOpen = gsKeyPadKeys;
        QTest::keyClicks(form.KeyGumTxt, QStringLiteral("abc"));
        QTest::keyClick(form.KeyGumTxt, Qt::Key_Escape);
    });
    EXPECT_EQ(showModal(form), QDialog::Rejected);
    EXPECT_EQ(boxAtOpen, QString());
    EXPECT_EQ(keysAtOpen, QString());
    EXPECT_EQ(gsKeyPadText, QString());

    // Enter in the box confirms what the physical keyboard typed, trimmed.
    script.onNextDialog([&](QDialog&) {
        QTest::keyClicks(form.KeyGumTxt, QStringLiteral("  milk 1L "));
        QTest::keyClick(form.KeyGumTxt, Qt::Key_Return);
    });
    EXPECT_EQ(showModal(form), QDialog::Accepted);
    EXPECT_EQ(gsKeyPadText, QStringLiteral("milk 1L"));
    // The three dialogs have to end by their own button or key, with none left for the script to
    // close.
    EXPECT_EQ(script.dialogsClosedByScript(), 0);
}

TEST_F(frmKeyPad, BackspaceAndClear)
{
    ModalScript script;
    QStringList seen;
    script.onNextDialog([&](QDialog&) {
        // Backspace on an empty key sequence leaves the box as the physical keyboard left it.
        QTest::keyClicks(form.KeyGumTxt, QStringLiteral("xy"));
        click({"KeyBsLbl"});
        seen << box();
        // The next pad key replaces typed text by the composition of the key sequence.
        click({"KeyHan8Lbl", "KeyHan28Lbl", "KeyBsLbl"});
        // Backspace took ㅏ from the sequence ㄱㅏ, so ㄱ is left, and the typed xy does not come
        // back.
        seen << box();
        click({"KeyDelLbl"});
        // Two entries from one click: clearing empties the key sequence as well as the box.
        seen << box() << gsKeyPadKeys;
        form.KeyExitLbl->click();
    });
    showModal(form);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("xy"), QStringLiteral("ㄱ"), QString(), QString()}));
}

TEST_F(frmKeyPad, BeforeTheSyllableTableIsLoadedJamoKeysEmptyTheBox)
{
    const int saved = giJamoCount;
    // A count of zero makes the pad behave as if the table had not been loaded.
    giJamoCount = 0;
    ModalScript script;
    QString afterLetter, afterJamo;
    script.onNextDialog([&](QDialog&) {
        click({"KeyALbl"});
        afterLetter = box();
        click({"KeyHan8Lbl"});
        // The jamo key wipes the letter typed before it too, since the box is rewritten from the
        // whole sequence.
        afterJamo = box();
        form.KeyExitLbl->click();
    });
    showModal(form);
    // Restored before the checks, because the table is not loaded again for later tests.
    giJamoCount = saved;
    EXPECT_EQ(afterLetter, QStringLiteral("a"));
    EXPECT_EQ(afterJamo, QString());
}
