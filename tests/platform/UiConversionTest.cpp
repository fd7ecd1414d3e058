// Virtual-key numbers <-> Qt keys, Windows colour numbers <-> QColor.

#include "platform/ui/Colors.h"
#include "platform/ui/Keys.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// One row is checked in both directions, so its key and modifiers must be exactly what the number
// converts back to. A key that shares its number with another, such as Enter with Return, cannot
// be a row.
struct KeyCase {
    int vk;
    int qtKey;
    Qt::KeyboardModifiers modifiers;
};

}  // namespace

TEST(UiKeys, EveryListedKeyConvertsBothWays)
{
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers pad = Qt::KeypadModifier;
    // The digits show why the modifiers are part of a row: 48 and 96 both belong to Qt::Key_0, and
    // only the keypad modifier tells them apart.
    const KeyCase cases[] = {
        {13, Qt::Key_Return, none},   {27, Qt::Key_Escape, none}, {8, Qt::Key_Backspace, none},
        {9, Qt::Key_Tab, none},       {32, Qt::Key_Space, none},  {33, Qt::Key_PageUp, none},
        {34, Qt::Key_PageDown, none}, {35, Qt::Key_End, none},    {36, Qt::Key_Home, none},
        {37, Qt::Key_Left, none},     {38, Qt::Key_Up, none},     {39, Qt::Key_Right, none},
        {40, Qt::Key_Down, none},     {45, Qt::Key_Insert, none}, {46, Qt::Key_Delete, none},
        {48, Qt::Key_0, none},        {53, Qt::Key_5, none},      {57, Qt::Key_9, none},
        {65, Qt::Key_A, none},        {77, Qt::Key_M, none},      {90, Qt::Key_Z, none},
        {96, Qt::Key_0, pad},         {101, Qt::Key_5, pad},      {105, Qt::Key_9, pad},
        {106, Qt::Key_Asterisk, pad}, {107, Qt::Key_Plus, pad},   {109, Qt::Key_Minus, pad},
        {110, Qt::Key_Period, pad},   {111, Qt::Key_Slash, pad},  {112, Qt::Key_F1, none},
        {117, Qt::Key_F6, none},      {123, Qt::Key_F12, none},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.vk);
        EXPECT_EQ(vkFromQtKey(c.qtKey, c.modifiers), c.vk);
        EXPECT_EQ(qtKeyFromVk(c.vk), c.qtKey);
        EXPECT_EQ(keypadModifiersOfVk(c.vk), c.modifiers);
    }
}

TEST(UiKeys, KeypadEnterModifiersAndUnknownKeys)
{
    // One way only: 13 converts back to Key_Return, so the pad's Enter would fail the round trip
    // above.
    EXPECT_EQ(vkFromQtKey(Qt::Key_Enter, Qt::KeypadModifier), 13);
    // Shift and Ctrl do not change the number of a letter.
    EXPECT_EQ(vkFromQtKey(Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier), 65);
    // The operators of the main block are not the number pad's.
    EXPECT_EQ(vkFromQtKey(Qt::Key_Minus), 189);
    EXPECT_EQ(vkFromQtKey(Qt::Key_Period), 190);
    EXPECT_EQ(vkFromQtKey(Qt::Key_Equal), 187);
    // 0 stands for "no such key" in both directions. The listed function keys end at F12 (123).
    EXPECT_EQ(vkFromQtKey(Qt::Key_F13), 0);
    EXPECT_EQ(vkFromQtKey(Qt::Key_unknown), 0);
    EXPECT_EQ(qtKeyFromVk(0), 0);
    EXPECT_EQ(qtKeyFromVk(255), 0);
    // Both digit rows give the same digit: 52 - 48 = 4 and 100 - 96 = 4. Other keys give -1,
    // because 0 is a digit itself.
    EXPECT_EQ(digitOfVk(52), 4);
    EXPECT_EQ(digitOfVk(100), 4);
    EXPECT_EQ(digitOfVk(65), -1);
}

TEST(UiColors, WindowsColourNumbersAreBlueGreenRed)
{
    struct ColorCase {
        int win;
        QColor color;
    };
    // Red is the lowest byte: 15453831 is 0xEBCE87, so red is 0x87 = 135, green 0xCE = 206 and
    // blue 0xEB = 235.
    const ColorCase cases[] = {
        {255, QColor(255, 0, 0)},          {65535, QColor(255, 255, 0)},      {15453831, QColor(135, 206, 235)},
        {12632256, QColor(192, 192, 192)}, {8388736, QColor(128, 0, 128)},    {0, QColor(0, 0, 0)},
        {0xFFFFFF, QColor(255, 255, 255)}, {0xC0FFFF, QColor(255, 255, 192)},
    };
    for (const ColorCase& c : cases) {
        SCOPED_TRACE(c.win);
        EXPECT_EQ(colorFromWin(c.win), c.color);
        EXPECT_EQ(winFromColor(c.color), c.win);
    }
    // System colours and negative numbers name no colour.
    EXPECT_FALSE(colorFromWin(static_cast<int>(0x8000000Fu)).isValid());
    // The low three bytes of -1 are those of white, so the sign has to be tested before the bytes
    // are split.
    EXPECT_FALSE(colorFromWin(-1).isValid());
    // An invalid colour cannot give 0, which is black.
    EXPECT_EQ(winFromColor(QColor()), -1);
    // The alpha of 10 is dropped; only the three colour bytes count.
    EXPECT_EQ(winFromColor(QColor(1, 2, 3, 10)), 0x030201);
}
