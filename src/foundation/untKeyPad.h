#pragma once
// The on-screen keypad's text and the composition of its key sequence into Hangul syllables.
//
// The keypad keeps every key pressed since it was shown in gsKeyPadKeys, one character per key
// (letters, digits, signs, blanks and jamo alike), and after every jamo key or backspace shows
// the composition of the whole sequence: the sequence is cut into runs wherever a consonant is
// followed by a vowel, and each run becomes the syllable of its longest beginning (5 down to 2
// keys) found in the syllable table (gsJamoSeq / gsJamoSyl, filled by JamoTableLoad), followed
// by the rest of the run unchanged. Positions are 1-based.

#include <QString>

// The result for the caller: the trimmed text of the box when the cashier confirmed; emptied
// whenever the keypad is shown.
inline QString gsKeyPadText;
// The key sequence since the keypad was shown, shortened by backspace, emptied by clear.
inline QString gsKeyPadKeys;
// Working text of the composition: the class (HanJamoKind) of each character of gsKeyPadKeys.
inline QString gsKeyPadKinds;

// "0" for the 19 consonant keys, "1" for the 14 vowel keys, " " for any other character (only
// the first character of ch counts; an empty ch is " ").
QString HanJamoKind(const QString& ch);
// The composition of the whole of gsKeyPadKeys (sets gsKeyPadKinds). Empty when the syllable
// table is not loaded (giJamoCount 0) or the sequence is empty.
QString HanComposeText();
// The composition of the run gsKeyPadKeys[first..last]; empty for an empty run.
QString HanComposeSyllable(int first, int last);
// The syllable of the first table entry whose key sequence equals seq exactly; empty when none.
QString HanTableFind(const QString& seq);
