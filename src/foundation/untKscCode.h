#pragma once
// Hangul tables: the code table (Hangul characters with their two-byte code page 949 codes)
// and the syllable table (each syllable with the keypad jamo keys that type it).

#include <QString>

#include <array>

// Code table, entries 1..2393 (entry 0 unused): character and its code as 4 upper-case hex digits.
inline std::array<QString, 2394> gsKscChar;
inline std::array<QString, 2394> gsKscCode;
// Lead and trail byte found by the last KscFind; 0 when not found.
inline int giKscLead = 0;
inline int giKscTrail = 0;
// Syllable table, entries 0..giJamoCount-1.
inline int giJamoCount = 0;
inline std::array<QString, 2500> gsJamoSyl;
inline std::array<QString, 2500> gsJamoSeq;

void KscTableLoad();
void KscFind(const QString& character);
void JamoTableLoad();
