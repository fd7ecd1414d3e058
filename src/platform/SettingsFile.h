#pragma once
// The machine settings of the counter PC: a small INI-style file of our own that holds, for one
// application name, groups of named text values (the group is the section).
//
// Location
//   $KORVANE_SETTINGS when set and not empty: that one file holds the settings of every
//   application name (the section names keep them apart). Tests and several counters on one PC
//   use it. Otherwise one file per application: $XDG_CONFIG_HOME/korvane/<app>.ini (normally
//   ~/.config/korvane/KibPanme.ini); characters of the application name that cannot stand in a
//   file name become '_'.
//
// Format (UTF-8, one entry a line, LF line ends; a hand-edited file may use CRLF and a BOM)
//   ; a comment line (also '#')
//   [Section]
//   Name=Value
//   The value is every character after the first unescaped '=' up to the line end, blanks
//   included: values come back exactly as saved (commas, semicolons, quotes, '=', Korean ...).
//   Escapes, in section names, names and values: "\\" backslash, "\n" line feed, "\r" carriage
//   return, "\0" NUL; in section names and names also "\=", "\[", "\]", "\;", "\#". A backslash
//   before any other character stands for that character. Lines that are neither a section,
//   an entry nor a comment are kept as they are when the file is rewritten.
//
// Rules
//   - Section and value names are compared without regard to case; a save under another case
//     replaces the existing value (the name keeps its first spelling). When a hand-edited file
//     holds a name twice, the first one counts and a save removes the others.
//   - Nothing is cached: every read reads the file again (another program may have written it).
//   - A read never creates anything (no folder, no file, no lock file), and never waits: what is
//     no regular file (a FIFO, a device) or holds more than 1 MiB reads as unreadable.
//   - A write takes an exclusive lock on "<file>.lock" (flock, waits at most 10 s), reads the
//     current file, writes the new contents to a temporary file "<file>.tmp-XXXXXX" (0600) in
//     the same folder, syncs it to disk, renames it over the file and syncs the folder: a reader
//     sees the old or the new file, never a torn one, a power loss keeps one of them, and two
//     writers never lose each other's values. The file, its lock file and a folder the write
//     creates are private to the user (0600 / 0700).
//   - A write changes only the lines of the values it sets (and the duplicates of their names);
//     every other line stays byte for byte as it was: bytes that are not UTF-8, its own line end
//     (CRLF, or carriage returns at the end of a value), a byte order mark. Lines it writes end
//     like the file's first line (LF or CRLF). A line that is not UTF-8 reads as code page 949
//     (another program may write the Korean code page).
//   - Temporary files left by a save that was killed half way (they hold every value) are
//     removed by the next save, under the lock, and by removeSettingsLeftovers at start.
//   - A write that fails (folder not writable, disk full, lock not obtained) changes nothing and
//     returns false; it reports nothing else. False also when the folder cannot be synced after
//     the rename (the new file is in place, but might not survive a power loss).

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace platform {

using SettingEntry = std::pair<QString, QString>;  // name, value

// Path of the settings file holding the given application's settings.
QString settingsFilePath(const QString& app);

// False when the settings file is there but is no file to read: not a regular file (a FIFO, a
// device), larger than 1 MiB, or unreadable. Such a file reads as empty and is never written
// over; a missing file is readable (it has no values yet).
bool settingsFileReadable(const QString& app);

// Value of name in section of app; the empty text when the file, the section or the name is missing.
QString GetSettingValue(const QString& app, const QString& section, const QString& name);

// Writes one value (creating the file and the section when needed). False when nothing could be written.
bool SaveSettingValue(const QString& app, const QString& section, const QString& name, const QString& value);

// Writes several values of one section in one locked replace (all or none).
bool SaveSettingValues(const QString& app, const QString& section, const std::vector<SettingEntry>& entries);

// Removes the temporary copies that saves killed half way left beside the settings file of app
// (waits at most 2 s for the lock; a save under way removes them anyway). Returns how many went.
// Creates nothing when there are none. Called once at start.
int removeSettingsLeftovers(const QString& app);

// Every entry of a section in file order (one read of the file), and their names.
std::vector<SettingEntry> settingEntries(const QString& app, const QString& section);
QStringList settingNames(const QString& app, const QString& section);

}  // namespace platform
