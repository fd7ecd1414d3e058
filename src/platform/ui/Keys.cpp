/*
 * Converts Qt keys to virtual-key numbers and back. Digits, letters and function keys are offsets
 * within a range, as both sides number them in a row; the rest come from the two tables, which
 * both directions read. A main-block operator also needs its case in the switch of qtKeyFromVk,
 * because the way back through kOperators matches number-pad numbers only.
 */
#include "platform/ui/Keys.h"

namespace platform::ui {
namespace {

struct KeyPair {
    int vk;
    int qt;
};

// Keys whose number is not derived by a range below. Where two Qt keys give one virtual key
// (Return and Enter), the first is the one qtKeyFromVk gives back.
constexpr KeyPair kFixed[] = {
    {vk::Back, Qt::Key_Backspace},  {vk::Tab, Qt::Key_Tab},       {vk::Tab, Qt::Key_Backtab},
    {vk::Return, Qt::Key_Return},   {vk::Return, Qt::Key_Enter},  {vk::Shift, Qt::Key_Shift},
    {vk::Control, Qt::Key_Control}, {vk::Menu, Qt::Key_Alt},      {vk::Escape, Qt::Key_Escape},
    {vk::Space, Qt::Key_Space},     {vk::Prior, Qt::Key_PageUp},  {vk::Next, Qt::Key_PageDown},
    {vk::End, Qt::Key_End},         {vk::Home, Qt::Key_Home},     {vk::Left, Qt::Key_Left},
    {vk::Up, Qt::Key_Up},           {vk::Right, Qt::Key_Right},   {vk::Down, Qt::Key_Down},
    {vk::Insert, Qt::Key_Insert},   {vk::Delete, Qt::Key_Delete},
};

// Operators: on the number pad, and their nearest key on the main block.
struct OperatorKey {
    int qt;
    int keypadVk;
    int mainVk;
};
constexpr OperatorKey kOperators[] = {
    {Qt::Key_Asterisk, vk::Multiply, vk::Multiply},  // no own key on the main block
    {Qt::Key_Plus, vk::Add, vk::OemPlus},           {Qt::Key_Minus, vk::Subtract, vk::OemMinus},
    {Qt::Key_Period, vk::Decimal, vk::OemPeriod},   {Qt::Key_Slash, vk::Divide, vk::OemSlash},
};

}  // namespace

int vkFromQtKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // Key_7 gives 96 + 7 = 103 with the keypad modifier and 48 + 7 = 55 without it.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return (keypad ? vk::Numpad0 : vk::Digit0) + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return vk::A + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return vk::F1 + (qtKey - Qt::Key_F1);
    for (const OperatorKey& op : kOperators)
        if (op.qt == qtKey)
            return keypad ? op.keypadVk : op.mainVk;
    // Equal and a main-block Plus both give 187, so the way back cannot tell them apart: Plus
    // comes back as Key_Equal.
    if (qtKey == Qt::Key_Equal)
        return vk::OemPlus;
    if (qtKey == Qt::Key_Comma)
        return vk::OemComma;
    // Tab and Backtab both give 9; a caller that needs the direction must look at the modifiers.
    for (const KeyPair& k : kFixed)
        if (k.qt == qtKey)
            return k.vk;
    return 0;
}

int qtKeyFromVk(int vkNumber)
{
    if (vkNumber >= vk::Digit0 && vkNumber <= vk::Digit0 + 9)
        return Qt::Key_0 + (vkNumber - vk::Digit0);
    if (vkNumber >= vk::Numpad0 && vkNumber <= vk::Numpad0 + 9)
        return Qt::Key_0 + (vkNumber - vk::Numpad0);
    if (vkNumber >= vk::A && vkNumber <= vk::A + 25)
        return Qt::Key_A + (vkNumber - vk::A);
    if (vkNumber >= vk::F1 && vkNumber <= vk::F1 + 11)
        return Qt::Key_F1 + (vkNumber - vk::F1);
    // 106 comes back as Key_Asterisk from here, even when vkFromQtKey made it from a star typed
    // without the keypad modifier.
    for (const OperatorKey& op : kOperators)
        if (op.keypadVk == vkNumber)
            return op.qt;
    switch (vkNumber) {
    case vk::OemPlus:
        return Qt::Key_Equal;
    case vk::OemComma:
        return Qt::Key_Comma;
    case vk::OemMinus:
        return Qt::Key_Minus;
    case vk::OemPeriod:
        return Qt::Key_Period;
    case vk::OemSlash:
        return Qt::Key_Slash;
    default:
        break;
    }
    // The first match wins, so the order of rows in kFixed matters: 9 gives Key_Tab, not
    // Key_Backtab.
    for (const KeyPair& k : kFixed)
        if (k.vk == vkNumber)
            return k.qt;
    return 0;
}

// The range takes in 108, which no table holds: it gets the keypad modifier here, while
// qtKeyFromVk gives 0 for it.
Qt::KeyboardModifiers keypadModifiersOfVk(int vkNumber)
{
    return vkNumber >= vk::Numpad0 && vkNumber <= vk::Divide ? Qt::KeypadModifier : Qt::NoModifier;
}

// Both 53 and 101 give 5. Compare the result with -1 and not with 0, since 0 is the digit of 48
// and 96.
int digitOfVk(int vkNumber)
{
    if (vkNumber >= vk::Digit0 && vkNumber <= vk::Digit0 + 9)
        return vkNumber - vk::Digit0;
    if (vkNumber >= vk::Numpad0 && vkNumber <= vk::Numpad0 + 9)
        return vkNumber - vk::Numpad0;
    return -1;
}

}  // namespace platform::ui
