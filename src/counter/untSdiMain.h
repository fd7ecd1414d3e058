#pragma once
// The sales screen's own rules that need no window: its sounds, the scale prefixes of the shop
// setting.

#include <QString>

// The name of sound 1..54 ("23_Chimes" .. "xp_Startup"); empty for any other number.
QString WaveSoundName(int number);
// Plays sound 1..54 from the program's Wave folder (through the sound-file hook); any other
// number does nothing.
void PlayWaveSound(int number);

// The six scale prefixes of the setting PosJulBarcode: the text cut or padded with blanks to
// 12 characters, in pairs; a pair "00" becomes "XX" (never matching).
void SetScalePrefixes(const QString& setting);
