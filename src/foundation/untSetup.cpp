/*
 * Moves the machine settings between the settings file and their globals, driven by one table
 * built from the setting list in the header. Each row ties a name and a kind to the address of its
 * global, so loading and saving walk the same rows and a new list entry takes part in both.
 * Loading fills the globals first and applies the defaults afterwards; the start check reads the
 * loaded counter number and therefore has to follow it. Connection texts are unscrambled on the
 * way in and scrambled again on the way out.
 */
#include "foundation/untSetup.h"

#include "foundation/untCommons.h"
#include "foundation/untStrings.h"
#include "platform/CaughtError.h"
#include "platform/SettingsFile.h"

#include <QDebug>
#include <QRegularExpression>

#include <exception>
#include <variant>
#include <vector>

namespace {

// The constants must be spelled like the kinds in the setting list, because the row macro pastes
// the list's word behind Kind::.
enum class Kind { Int, Text, Conn };

// The pointer type in global has to match kind: int* for Int, QString* for Text and Conn. The
// loops pick the alternative by kind, and std::get throws on a mismatch.
struct MachineSetting {
    const char16_t* name;
    Kind kind;
    std::variant<int*, QString*> global;
    QString qname() const { return QString::fromUtf16(name); }
};

// The empty u"" literal joins the stringized name and makes it a char16_t literal, so the stored
// name is always the spelling of the global.
#define KORVANE_MACHINE_SETTING_ROW(kind, name) MachineSetting{u"" #name, Kind::kind, &name},

const std::vector<MachineSetting>& machineSettings()
{
    static const std::vector<MachineSetting> rows{KORVANE_MACHINE_SETTINGS(KORVANE_MACHINE_SETTING_ROW)};
    return rows;
}

#undef KORVANE_MACHINE_SETTING_ROW

QString readSetting(const QString& name) { return GetSetting(KibPanme, KibPosSet, name); }

// Out-of-range counts become 2 and are not clamped to the nearest limit: 0 and 4 both give 2,
// while 1 and 3 stay.
int copiesInRange(int copies) { return copies < 1 || copies > 3 ? 2 : copies; }

}  // namespace

QString GetSetting(const QString& application, const QString& section, const QString& name)
{
    return platform::GetSettingValue(application, section, name);
}

bool SaveSetting(const QString& application, const QString& section, const QString& name, const QString& value)
{
    if (platform::SaveSettingValue(application, section, name, value))
        return true;
    qWarning().noquote() << "settings: could not write" << section + u'/' + name << "to"
                         << platform::settingsFilePath(application);
    return false;
}

void LoadSetup()
{
    bool connectionsRead = false;
    for (const MachineSetting& s : machineSettings()) {
        switch (s.kind) {
        case Kind::Int:
            *std::get<int*>(s.global) = StrToLng(readSetting(s.qname()));
            break;
        case Kind::Text:
            *std::get<QString*>(s.global) = readSetting(s.qname());
            break;
        case Kind::Conn:
            // Both connection settings, at the place of the first one.
            if (!connectionsRead)
                LoadDbSetup();
            // LoadDbSetup fills both connection globals, so the second Conn row must not start it
            // again.
            connectionsRead = true;
            break;
        }
    }
    // The defaults come after the loop because a missing integer reads 0 and a missing text reads
    // empty; a stored 0 is therefore replaced as well.
    if (giSetPosNo == 0)
        giSetPosNo = 1;
    if (gsSetScan.isEmpty())
        gsSetScan = QStringLiteral("9600,N,8,1");
    if (giSetScanPort == 0)
        giSetScanPort = 1;
    if (giSetSignPortNo == 0)
        giSetSignPortNo = 3;
    if (gsSetPrnPort.isEmpty())
        gsSetPrnPort = QStringLiteral("LPT1");
    if (giSetCoinPortNo == 0)
        giSetCoinPortNo = 2;
    giBadalPrintSu = copiesInRange(giBadalPrintSu);
    giSetOiPrnSu = copiesInRange(giSetOiPrnSu);
    // This comes after the loop, when giSetTrsPrs holds the loaded value.
    giTrsPrsNow = giSetTrsPrs;
}

QString SetupRefusal()
{
    // This check comes first because an empty number text counts as counter 1 further down, so a
    // file that yields nothing would otherwise pass.
    if (!platform::settingsFileReadable(KibPanme)) {
        qWarning().noquote() << "settings: the file" << platform::settingsFilePath(KibPanme)
                             << "is no settings file to read (not a regular file, larger than 1 MiB, or unreadable)";
        return QStringLiteral("* 환경설정 파일을 읽을 수 없습니다 : ") + platform::settingsFilePath(KibPanme) +
               QStringLiteral(" 파일을 확인하세요 !");
    }
    // The file's own text: a number beyond 32 bits reads 0 (counter 1) as an integer.
    if (const QString stored = readSetting(QStringLiteral("giSetPosNo")); !PosNoFromText(stored))
        return PosNoRefusedText(stored, platform::settingsFilePath(KibPanme));
    // The global is tested as well as the text, since it is the value the program goes on to use.
    if (giSetPosNo < 1 || giSetPosNo > kPosNoMax)
        return PosNoRefusedText(QString::number(giSetPosNo), platform::settingsFilePath(KibPanme));
    return {};
}

// Blanks around the number are ignored: " 7 " gives 7, "0" and "" give 1, "100" and "-1" give
// nullopt.
std::optional<int> PosNoFromText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 1;
    bool isNumber = false;
    const qlonglong n = t.toLongLong(&isNumber);
    if (!isNumber) {
        // Beyond 64 bits, or no plain number: the integer reading decides, 0 only for a zero.
        const int read = StrToLng(t);
        // A reading of 0 from text with a digit from 1 to 9 is no real zero, so it is refused and
        // not turned into counter 1.
        if (read == 0 && t.contains(QRegularExpression(QStringLiteral("[1-9]"))))
            return std::nullopt;
        return read >= 0 && read <= kPosNoMax ? std::optional<int>(read == 0 ? 1 : read) : std::nullopt;
    }
    if (n == 0)
        return 1;
    if (n < 1 || n > kPosNoMax)
        return std::nullopt;
    return static_cast<int>(n);
}

QString PosNoRefusedText(const QString& text, const QString& settingsFile)
{
    const QString where = settingsFile.isEmpty()
                              ? QStringLiteral("계산대 번호를")
                              : QStringLiteral("환경설정 파일(") + settingsFile + QStringLiteral(")의 계산대 번호를");
    return QStringLiteral("* 계산대 번호(%1)가 올바르지 않습니다 : %2 1 ~ %3 로 지정하세요 !")
        .arg(text.trimmed(), where)
        .arg(kPosNoMax);
}

void LoadDbSetup()
{
    // Both globals are emptied before reading, so a failure cannot leave an earlier connection in
    // place. If the main text fails, the POS text is not read and stays empty too; if only the POS
    // text fails, the main one is kept.
    gsSetMainDB.clear();
    gsSetPosDB.clear();
    try {
        gsSetMainDB = UnscrambleText(readSetting(QStringLiteral("gsSetMainDB")));
        gsSetPosDB = UnscrambleText(readSetting(QStringLiteral("gsSetPosDB")));
    } catch (const std::exception&) {
        // The setting not yet read stays empty; the logon reports it as incomplete.
        platform::logCaughtError("connection settings");
    }
}

bool SaveSetup()
{
    // The values are gathered first and handed over in one call, so that the file is replaced once
    // for the whole set.
    std::vector<platform::SettingEntry> entries;
    entries.reserve(machineSettings().size());
    for (const MachineSetting& s : machineSettings()) {
        QString value;
        switch (s.kind) {
        case Kind::Int:
            value = QString::number(*std::get<int*>(s.global));
            break;
        case Kind::Text:
            value = *std::get<QString*>(s.global);
            break;
        case Kind::Conn:
            // Needed to match LoadDbSetup, which unscrambles whatever the file holds under these
            // names.
            value = ScrambleText(*std::get<QString*>(s.global));
            break;
        }
        entries.emplace_back(s.qname(), value);
    }
    if (platform::SaveSettingValues(KibPanme, KibPosSet, entries))
        return true;
    qWarning().noquote() << "settings: could not write the machine settings to" << platform::settingsFilePath(KibPanme)
                         << "(folder not writable, disk full or the file locked by another program)";
    return false;
}
