// The field chain, the focus sink and Enter on buttons.

#include "platform/ui/EntryChain.h"
#include "platform/ui/FocusSink.h"
#include "platform/ui/KeyHandlers.h"
#include "platform/ui/Keys.h"
#include "support/EventWait.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// A window with three fields and a confirm button, shown and active.
class UiEntryChain : public ::testing::Test {
protected:
    // Builds the fields in the order the tests chain them, with the button below. The wait for
    // activation is needed because focusWidget() and the focus events the chain reacts to depend
    // on an active window; without it the tests would fail for reasons of timing.
    void SetUp() override
    {
        for (auto*& f : fields) {
            f = new QLineEdit(&window);
            layout->addWidget(f);
        }
        layout->addWidget(confirm);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, testsupport::kEventWaitMs));
    }

    // Declared first because the initialisers below take its address, and so destroyed last: the
    // chain goes while the fields still exist, then the window deletes its layout, fields and
    // button.
    QWidget window;
    QVBoxLayout* layout = new QVBoxLayout(&window);
    QLineEdit* fields[3] = {};
    QPushButton* confirm = new QPushButton(QStringLiteral("확인"), &window);
    EntryChain chain;
};

}  // namespace

TEST_F(UiEntryChain, EnterDownUpEscMoveThroughTheChainWithColoursAndNormaliser)
{
    int normalised = 0;
    // Runs when the focus leaves the field, so the count tells how often the chain saw it left.
    chain.add(fields[0], EntryOptions().leave([&] {
        ++normalised;
        fields[0]->setText(fields[0]->text().trimmed());
    }));
    chain.add(fields[1]);
    chain.add(fields[2]);
    chain.setConfirm(confirm);

    fields[0]->setFocus();
    EXPECT_EQ(fieldColor(fields[0]), EntryChain::focusColor());
    EXPECT_EQ(fieldColor(fields[1]), EntryChain::idleColor());
    // This field has no digits() option, so the blanks get in and it is the leave callback that
    // has to trim them.
    QTest::keyClicks(fields[0], QStringLiteral(" 12 "));
    QTest::keyClick(fields[0], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), fields[1]);
    EXPECT_EQ(fieldColor(fields[0]), EntryChain::idleColor());
    EXPECT_EQ(fieldColor(fields[1]), EntryChain::focusColor());
    EXPECT_EQ(normalised, 1);
    EXPECT_EQ(fields[0]->text(), QStringLiteral("12"));

    QTest::keyClick(fields[1], Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), fields[2]);
    QTest::keyClick(fields[2], Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), fields[1]);
    QTest::keyClick(fields[1], Qt::Key_Up);
    QTest::keyClick(fields[0], Qt::Key_Up);  // no wrap: stays on the first
    EXPECT_EQ(QApplication::focusWidget(), fields[0]);
    QTest::keyClick(fields[0], Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(fields[1], Qt::Key_Return);
    QTest::keyClick(fields[2], Qt::Key_Return);  // after the last: the confirm button
    EXPECT_EQ(QApplication::focusWidget(), confirm);
    EXPECT_EQ(fieldColor(fields[2]), EntryChain::idleColor());

    // With no escape handler set, Esc goes straight to the confirm button and skips the fields
    // between.
    fields[1]->setFocus();
    QTest::keyClick(fields[1], Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), confirm);
    // Once by Return and once by the pad's Enter. The Up that stayed on the first field was no
    // leaving.
    EXPECT_EQ(normalised, 2);  // left twice

    int escaped = 0;
    // A handler replaces the jump to the confirm button: the focus stays where it was.
    chain.setEscape([&] { ++escaped; });
    chain.setWrapUp(true);
    fields[0]->setFocus();
    QTest::keyClick(fields[0], Qt::Key_Escape);
    EXPECT_EQ(escaped, 1);
    EXPECT_EQ(QApplication::focusWidget(), fields[0]);
    // Wrapping goes to the last field, not to the confirm button after it.
    QTest::keyClick(fields[0], Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), fields[2]);
}

TEST_F(UiEntryChain, AmountFieldsTakeDigitsAndTheZeroShortcuts)
{
    // Read through the callback at each use, so the setting can change below without adding the
    // field again.
    bool shortcuts = false;
    chain.add(fields[0], EntryOptions().digits());
    chain.add(fields[1], EntryOptions().digits(QStringLiteral("-")).zeros([&] { return shortcuts; }));
    chain.add(fields[2], EntryOptions().selectAll());

    fields[0]->setFocus();
    // Only 1, 2 and 3 pass; without extra characters given to digits(), the minus is dropped too.
    QTest::keyClicks(fields[0], QStringLiteral("1a2-3 .x"));
    EXPECT_EQ(fields[0]->text(), QStringLiteral("123"));
    // Editing keys must get past the digit filter: 123 becomes 12, then the pad's 7 makes it 127.
    QTest::keyClick(fields[0], Qt::Key_Backspace);
    QTest::keyClick(fields[0], Qt::Key_7, Qt::KeypadModifier);
    EXPECT_EQ(fields[0]->text(), QStringLiteral("127"));

    fields[1]->setFocus();
    QTest::keyClicks(fields[1], QStringLiteral("-5=."));
    EXPECT_EQ(fields[1]->text(), QStringLiteral("-5")) << "without the keyboard setting '=' and '.' are dropped";
    shortcuts = true;
    // With the cursor at the front, zeros put in at the cursor would give a wrong amount. The two
    // shortcuts together append five zeros, -5 to -500000, and the cursor ends up behind them.
    fields[1]->setCursorPosition(0);
    QTest::keyClicks(fields[1], QStringLiteral("="));
    QTest::keyClick(fields[1], Qt::Key_Period, Qt::KeypadModifier);
    EXPECT_EQ(fields[1]->text(), QStringLiteral("-500000"));
    EXPECT_EQ(fields[1]->cursorPosition(), fields[1]->text().size());

    fields[2]->setText(QStringLiteral("free text"));
    QTest::keyClick(fields[1], Qt::Key_Return);
    // Lets the event loop run once before the selection is checked, so a selection made after the
    // focus event counts as well.
    QTest::qWait(1);
    EXPECT_EQ(fields[2]->selectedText(), QStringLiteral("free text"));
    // Key code 0 with only a text, so the field must judge the character and not the key. It
    // replaces the selected "free text", and the field without digits() then takes the letter and
    // the minus as well.
    QKeyEvent hangul(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("가"));
    QApplication::sendEvent(fields[2], &hangul);
    QTest::keyClicks(fields[2], QStringLiteral("a-"));
    EXPECT_EQ(fields[2]->text(), QStringLiteral("가a-"));
}

TEST_F(UiEntryChain, AnotherWindowInFrontIsNoLeavingOfTheField)
{
    int left = 0;
    chain.add(fields[0], EntryOptions().leave([&] { ++left; }));
    chain.add(fields[1]);
    fields[0]->setFocus();
    {
        QDialog other;
        other.show();
        QApplication::setActiveWindow(&other);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other, testsupport::kEventWaitMs));
        // The field lost the keyboard only because its window did, so neither the callback nor the
        // idle colour may come.
        EXPECT_EQ(left, 0);
        EXPECT_EQ(fieldColor(fields[0]), EntryChain::focusColor());
    }
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, testsupport::kEventWaitMs));
    // No one sets the focus again: it returns with the window, and the field must not count as
    // left and entered anew.
    EXPECT_EQ(QApplication::focusWidget(), fields[0]);
    EXPECT_EQ(fieldColor(fields[0]), EntryChain::focusColor());
    QTest::keyClick(fields[0], Qt::Key_Return);
    // The whole trip to the other window and back counts for nothing; only this Return leaves the
    // field.
    EXPECT_EQ(left, 1);

    // A window that opens with the focus in a field shows it entered.
    QWidget second;
    // The focus is never set by hand here. The field gets it when the window becomes active, after
    // it was added to the chain.
    auto* first = new QLineEdit(&second);
    EntryChain secondChain;
    secondChain.add(first);
    second.show();
    QApplication::setActiveWindow(&second);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&second, testsupport::kEventWaitMs));
    ASSERT_EQ(QApplication::focusWidget(), first);
    EXPECT_EQ(fieldColor(first), EntryChain::focusColor());
}

TEST_F(UiEntryChain, FocusSinkAndEnterOnButtons)
{
    // A local with a parent: it is destroyed before the fixture's window and takes itself off the
    // child list, so it is not deleted twice.
    FocusSink sink(&window);
    sink.show();  // the window is up already
    EXPECT_EQ(sink.size(), QSize(1, 1));
    EXPECT_EQ(sink.objectName(), QStringLiteral("SetFocusBtn"));
    sink.park();
    EXPECT_EQ(QApplication::focusWidget(), &sink);

    // Outside dialogs Qt ignores Enter on a button; the windows expect a click.
    int clicks = 0;
    QObject::connect(confirm, &QPushButton::clicked, [&] { ++clicks; });
    confirm->setFocus();
    QTest::keyClick(confirm, Qt::Key_Return);
    // The zero shows that the two clicks below come from clickOnEnter() and not from Qt.
    EXPECT_EQ(clicks, 0);
    clickOnEnter(confirm);
    QTest::keyClick(confirm, Qt::Key_Return);
    QTest::keyClick(confirm, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(clicks, 2);

    // A key-down handler runs first and may consume the key.
    int seen = 0;
    // Installed after clickOnEnter() but runs before it. The key comes by reference as a
    // virtual-key number, and setting it to 0 consumes it.
    onKeyDown(confirm, [&](int& key, Qt::KeyboardModifiers) {
        seen = key;
        if (key == vk::Return)
            key = 0;
    });
    QTest::keyClick(confirm, Qt::Key_Return);
    EXPECT_EQ(seen, vk::Return);
    // Still 2: the consumed Return did not reach the click.
    EXPECT_EQ(clicks, 2);
    QTest::keyClick(confirm, Qt::Key_F3);
    EXPECT_EQ(seen, vk::F1 + 2);
}

TEST(UiFocusSink, EnterOnTheSinkInADialogClicksNoDefaultButton)
{
    QDialog dialog;
    auto* ok = new QPushButton(QStringLiteral("확인"), &dialog);
    // A dialog passes an Enter its focus widget does not take to the default button, so the sink
    // has to keep the key to itself.
    ok->setDefault(true);
    FocusSink sink(&dialog);
    int clicks = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++clicks; });
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, testsupport::kEventWaitMs));
    sink.park();
    QTest::keyClick(&sink, Qt::Key_Return);
    EXPECT_EQ(clicks, 0);
    // The Enter must not close the dialog either.
    EXPECT_TRUE(dialog.isVisible());
}
