// A simulated IC payment program: answers card jobs through the machine settings file, as the
// counter's mailbox expects (payment/untVanCommons.h).
//
//   peer_ic_program approve|refuse
//       prints "ready", then watches the settings file (KORVANE_SETTINGS) until stdin closes.
//       A card job (giVanCardDanFlg "0") is reported as "job <amount>" and answered: approval
//       number "IC" + amount, code line "0000" (approve) or "8000" (refuse), the request values
//       as they came, then the flag "1" or "2" last.

#include "platform/SettingsFile.h"

#include <QString>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

void say(const std::string& text)
{
    std::fputs((text + "\n").c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const bool approve = std::string(argv[1]) == "approve";
    const QString app = QStringLiteral("KibPanme"), section = QStringLiteral("KibPosSet");
    say("ready");
    for (;;) {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        if (::poll(&p, 1, 30) > 0) {
            char buffer[64];
            if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
                return 0;
        }
        if (platform::GetSettingValue(app, section, QStringLiteral("giVanCardDanFlg")) != u"0")
            continue;
        const QString amount = platform::GetSettingValue(app, section, QStringLiteral("giSetVanCardHab"));
        say("job " + amount.toStdString());
        const bool ok = platform::SaveSettingValues(
            app, section,
            {{QStringLiteral("giSetVanCardCmitNo"), QStringLiteral("IC") + amount},
             {QStringLiteral("giSetVanCardMsg1"), approve ? QStringLiteral("0000") : QStringLiteral("8000")}});
        if (!ok || !platform::SaveSettingValue(app, section, QStringLiteral("giVanCardDanFlg"),
                                               approve ? QStringLiteral("1") : QStringLiteral("2")))
            return 3;
    }
}
