// A simulated IC payment program: answers card and cash-receipt jobs and the pad's customer
// number through the machine settings file, as the counter's mailbox expects
// (payment/untVanCommons.h).
//
//   peer_ic_program approve|refuse|late <ms> [amount <how>] [pad <answer>]
//       prints "ready", then watches the settings file (KORVANE_SETTINGS) until stdin closes.
//       A card or cash-receipt job (giVanCardDanFlg / giVanMoneyDanFlg "0") is reported as
//       "job <amount>" (a cash receipt as "money <amount>") and answered: approval number "IC" +
//       amount, code line "0000" (approve, late) or "8000" (refuse), the card number, the amount
//       as the job sent it, then the flag "1" or "2" last.
//         late <ms>   the first card job is answered only ms later, with the values it came
//                     with (whatever the file holds by then); later jobs at once.
//       The amount written back with an answer (amount <how>):
//         echo        the amount as the job sent it (the default)
//         none        no amount at all (the file keeps what the counter wrote)
//         empty       an empty amount
//         <number>    that amount (a discount taken at the terminal)
//       A pad job (giVanSignDanFlg "0") is reported as "pad" and answered as <answer> says:
//         refuse      the flag "2"
//         silent      never
//         <number>    the number in giSetVanSignNo, then the flag "1"
//       Without "pad" pad jobs are left alone.

#include "platform/SettingsFile.h"

#include <QString>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const QString app = QStringLiteral("KibPanme"), section = QStringLiteral("KibPosSet");

void say(const std::string& text)
{
    std::fputs((text + "\n").c_str(), stdout);
    std::fflush(stdout);
}

QString value(const char* name) { return platform::GetSettingValue(app, section, QString::fromLatin1(name)); }

// False when stdin closed (the test is done), after waiting at most ms for it.
bool stillWanted(int ms)
{
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (::poll(&p, 1, ms) > 0) {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            return false;
    }
    return true;
}

std::string amountMode = "echo";

// Writes the answer of a job, the flag last. False when the file could not be written.
bool answer(bool card, bool approve, const QString& amount)
{
    const QString prefix = card ? QStringLiteral("giSetVanCard") : QStringLiteral("giSetVanMoney");
    std::vector<platform::SettingEntry> values{
        {prefix + QStringLiteral("CmitNo"), QStringLiteral("IC") + amount},
        {prefix + QStringLiteral("CmitDate"), QStringLiteral("20261212")},
        {prefix + QStringLiteral("Msg1"), approve ? QStringLiteral("0000") : QStringLiteral("8000")}};
    if (amountMode == "echo")
        values.push_back({prefix + QStringLiteral("Hab"), amount});
    else if (amountMode == "empty")
        values.push_back({prefix + QStringLiteral("Hab"), QString()});
    else if (amountMode != "none")
        values.push_back({prefix + QStringLiteral("Hab"), QString::fromStdString(amountMode)});
    const bool ok = platform::SaveSettingValues(app, section, values);
    if (card && ok)
        platform::SaveSettingValue(app, section, QStringLiteral("giSetVanCardNo"), QStringLiteral("94101234****5678"));
    return ok && platform::SaveSettingValue(
                     app, section, card ? QStringLiteral("giVanCardDanFlg") : QStringLiteral("giVanMoneyDanFlg"),
                     approve ? QStringLiteral("1") : QStringLiteral("2"));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string mode = argv[1];
    int next = 2;
    int lateMs = 0;
    if (mode == "late" && argc > 2)
        lateMs = std::atoi(argv[next++]);
    if (argc > next + 1 && std::string(argv[next]) == "amount") {
        amountMode = argv[next + 1];
        next += 2;
    }
    std::string pad;
    if (argc > next + 1 && std::string(argv[next]) == "pad")
        pad = argv[next + 1];
    const bool approve = mode != "refuse";
    say("ready");
    while (stillWanted(30)) {
        if (value("giVanCardDanFlg") == u"0") {
            const QString amount = value("giSetVanCardHab");
            say("job " + amount.toStdString());
            if (lateMs > 0) {
                // The program is busy with the customer; the counter may give up meanwhile.
                if (!stillWanted(lateMs))
                    return 0;
                lateMs = 0;
            }
            if (!answer(true, approve, amount))
                return 3;
        }
        if (value("giVanMoneyDanFlg") == u"0") {
            const QString amount = value("giSetVanMoneyHab");
            say("money " + amount.toStdString());
            if (!answer(false, approve, amount))
                return 3;
        }
        if (!pad.empty() && value("giVanSignDanFlg") == u"0") {
            say("pad");
            if (pad == "silent") {
                pad.clear();  // this request is never answered
                continue;
            }
            const bool refuse = pad == "refuse";
            if (!refuse && !platform::SaveSettingValue(app, section, QStringLiteral("giSetVanSignNo"),
                                                       QString::fromStdString(pad)))
                return 3;
            if (!platform::SaveSettingValue(app, section, QStringLiteral("giVanSignDanFlg"),
                                            refuse ? QStringLiteral("2") : QStringLiteral("1")))
                return 3;
        }
    }
    return 0;
}
