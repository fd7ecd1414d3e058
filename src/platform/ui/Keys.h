#pragma once
// Windows virtual-key numbers and Qt keys, converted in this one place.
//
// Handlers of the system's windows speak virtual-key numbers (13 Enter, 27 Esc, 112 F1 ...);
// Qt delivers Qt::Key values with modifiers. The number pad is told apart by
// Qt::KeypadModifier: its digits are 96..105 and its operators 106 *, 107 +, 109 -, 110 .,
// 111 /.

#include <Qt>

namespace platform::ui {

namespace vk {
inline constexpr int Back = 8;
inline constexpr int Tab = 9;
inline constexpr int Return = 13;
inline constexpr int Shift = 16;
inline constexpr int Control = 17;
inline constexpr int Menu = 18;  // Alt
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int Prior = 33;  // PgUp
inline constexpr int Next = 34;   // PgDn
inline constexpr int End = 35;
inline constexpr int Home = 36;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Insert = 45;
inline constexpr int Delete = 46;
inline constexpr int Digit0 = 48;   // ..57 Digit9
inline constexpr int A = 65;        // ..90 Z
inline constexpr int Numpad0 = 96;  // ..105 Numpad9
inline constexpr int Multiply = 106;
inline constexpr int Add = 107;
inline constexpr int Subtract = 109;
inline constexpr int Decimal = 110;
inline constexpr int Divide = 111;
inline constexpr int F1 = 112;       // ..123 F12
inline constexpr int OemPlus = 187;  // "=" / "+" on the main block
inline constexpr int OemComma = 188;
inline constexpr int OemMinus = 189;
inline constexpr int OemPeriod = 190;
inline constexpr int OemSlash = 191;
}  // namespace vk

// The virtual-key number of a Qt key; 0 when it has none.
int vkFromQtKey(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The Qt key of a virtual-key number; 0 when it has none. Number-pad keys give the plain
// key; keypadModifiersOfVk tells the modifier to go with it.
int qtKeyFromVk(int vk);
// Qt::KeypadModifier for the number-pad keys (96..111), none otherwise.
Qt::KeyboardModifiers keypadModifiersOfVk(int vk);

// The digit 0..9 of a key (main block or number pad), or -1.
int digitOfVk(int vk);

}  // namespace platform::ui
