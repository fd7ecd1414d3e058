#pragma once
// The sales screen's colours: the lighter scheme of the screen variant giSetKibHome 1, one
// colour for each control, found by its object name.

#include <QRgb>

#include <span>

struct SdiThemeColor {
    const char16_t* name;  // the control's object name; "SdiMainFrm" is the window itself
    QRgb color;
};

// The lighter scheme, control by control.
std::span<const SdiThemeColor> SdiLightTheme();
