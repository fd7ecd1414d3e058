#include "counter/untSdiMain.h"

#include "counter/untPanme.h"
#include "counter/untSaleHooks.h"

#include <array>

QString WaveSoundName(int number)
{
    static const std::array<const char16_t*, 54> names = {
        u"23_Chimes",
        u"23_Chord",
        u"23_Ding",
        u"23_Notify",
        u"23_Recycle",
        u"23_Ringin",
        u"23_Ringout",
        u"23_Start",
        u"23_Tada",
        u"beep",
        u"Black",
        u"eGem",
        u"eMedal",
        u"eMix",
        u"Explo1",
        u"Explosion",
        u"iAlert",
        u"Stone",
        u"TetrisBottom",
        u"TetrisDead",
        u"TetrisDrop",
        u"TetrisLevel",
        u"TetrisLineKill",
        u"TetrisRow",
        u"TetrisStart",
        u"TetrisStop",
        u"TetrisTick",
        u"White",
        u"xp_Balloon",
        u"xp_BatteryCritical",
        u"xp_BatteryLow",
        u"xp_CriticalStop",
        u"xp_Default",
        u"xp_Ding",
        u"xp_Error",
        u"xp_Exclamation",
        u"xp_HardwareFail",
        u"xp_HardwareInsert",
        u"xp_HardwareRemove",
        u"xp_InformationBar",
        u"xp_LogoffSound",
        u"xp_LogonSound",
        u"xp_MenuCommand",
        u"xp_Minimize",
        u"xp_Notify",
        u"xp_PopupBlocked",
        u"xp_PrintComplete",
        u"xp_Recycle",
        u"xp_Restore",
        u"xp_Ringin",
        u"xp_Ringout",
        u"xp_Shutdown",
        u"xp_Start",
        u"xp_Startup",
    };
    if (number < 1 || number > static_cast<int>(names.size()))
        return {};
    return QString::fromUtf16(names[static_cast<std::size_t>(number - 1)]);
}

void PlayWaveSound(int number)
{
    const QString name = WaveSoundName(number);
    if (!name.isEmpty())
        callHook(gSaleHooks.playSoundFile, QStringLiteral("Wave/") + name + QStringLiteral(".wav"));
}

void SetScalePrefixes(const QString& setting)
{
    const QString text = setting.left(12).leftJustified(12, u' ');
    std::array<QString*, 6> prefixes = {&gsJulPrefix1, &gsJulPrefix2, &gsJulPrefix3,
                                        &gsJulPrefix4, &gsJulPrefix5, &gsJulPrefix6};
    for (std::size_t i = 0; i < prefixes.size(); ++i) {
        const QString pair = text.mid(static_cast<qsizetype>(i) * 2, 2);
        *prefixes[i] = pair == u"00" ? QStringLiteral("XX") : pair;
    }
}
