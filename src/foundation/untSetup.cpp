#include "foundation/untSetup.h"

#include "foundation/untCommons.h"
#include "foundation/untStrings.h"
#include "platform/CaughtError.h"
#include "platform/SettingsFile.h"

#include <QDebug>

#include <exception>
#include <variant>
#include <vector>

namespace {

enum class Kind { Int, Text, Conn };

struct MachineSetting {
    const char16_t* name;
    Kind kind;
    std::variant<int*, QString*> global;
    QString qname() const { return QString::fromUtf16(name); }
};

#define KORVANE_MACHINE_SETTING_ROW(kind, name) MachineSetting{u"" #name, Kind::kind, &name},

const std::vector<MachineSetting>& machineSettings()
{
    static const std::vector<MachineSetting> rows{KORVANE_MACHINE_SETTINGS(KORVANE_MACHINE_SETTING_ROW)};
    return rows;
}

#undef KORVANE_MACHINE_SETTING_ROW

QString readSetting(const QString& name) { return GetSetting(KibPanme, KibPosSet, name); }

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
            connectionsRead = true;
            break;
        }
    }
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
    giTrsPrsNow = giSetTrsPrs;
}

QString SetupRefusal()
{
    if (!platform::settingsFileReadable(KibPanme)) {
        qWarning().noquote() << "settings: the file" << platform::settingsFilePath(KibPanme)
                             << "is no settings file to read (not a regular file, larger than 1 MiB, or unreadable)";
        return QStringLiteral("* 환경설정 파일을 읽을 수 없습니다 : ") + platform::settingsFilePath(KibPanme) +
               QStringLiteral(" 파일을 확인하세요 !");
    }
    if (giSetPosNo < 1 || giSetPosNo > kPosNoMax)
        return QStringLiteral("* 계산대 번호(%1)가 올바르지 않습니다 : 환경설정의 계산대 번호를 1 ~ %2 로 지정하세요 !")
            .arg(giSetPosNo)
            .arg(kPosNoMax);
    return {};
}

void LoadDbSetup()
{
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
