// A second process for the settings file and lock file tests.
//
//   peer_settings_writer write <app> <section> <prefix> <count>
//       prints "ready", waits for a line on stdin, then saves <count> values named <prefix><i>
//       (value: settingValueFor(prefix, i)); exit 0 when every save succeeded, 3 otherwise.
//   peer_settings_writer churn <app> <section> <name>
//       prints "saving" and saves <name> = 1, 2, 3 ... until it is killed; exits 3 when a save fails.
//   peer_settings_writer hold <name>
//       takes the single-instance lock <name>; prints "held" and keeps it until stdin closes,
//       or prints "busy" / "failed" and exits 1.
//   peer_settings_writer hold-spawn <name> <command line>
//       takes the lock, starts the command detached, prints "held <pid>" and exits at once
//       without stopping the command.

#include "platform/ProcessLauncher.h"
#include "platform/SettingsFile.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

namespace {
// Keep in step with the settings file test.
QString settingValueFor(const QString& prefix, int i)
{
    return QStringLiteral(" %1 #%2 = a,b;c \"q\" 한글 \\n\n\r\\ ").arg(prefix).arg(i);
}

void say(const QByteArray& text)
{
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int write(const QStringList& args)
{
    if (args.size() < 6)
        return 2;
    const QString app = args[2], section = args[3], prefix = args[4];
    const int count = args[5].toInt();
    say("ready");
    std::string go;
    std::getline(std::cin, go);
    for (int i = 0; i < count; ++i) {
        if (!platform::SaveSettingValue(app, section, prefix + QString::number(i), settingValueFor(prefix, i))) {
            say("save failed " + QByteArray::number(i));
            return 3;
        }
    }
    return 0;
}

int churn(const QStringList& args)
{
    if (args.size() < 5)
        return 2;
    say("saving");
    for (qint64 i = 1;; ++i) {
        if (!platform::SaveSettingValue(args[2], args[3], args[4], QString::number(i))) {
            say("save failed " + QByteArray::number(i));
            return 3;
        }
    }
}

int hold(const QStringList& args, bool spawn)
{
    if (args.size() < (spawn ? 4 : 3))
        return 2;
    platform::SingleInstance instance;
    if (!instance.acquire(args[2])) {
        say(instance.status() == platform::SingleInstance::Status::OtherInstance ? "busy" : "failed");
        return 1;
    }
    if (spawn) {
        if (!platform::processLauncher().startDetached(args[3]))
            return 4;
        const QList<qint64> pids = platform::processLauncher().startedPids();
        say("held " + QByteArray::number(pids.isEmpty() ? 0 : pids.last()));
        return 0;
    }
    say("held");
    std::string line;
    while (std::getline(std::cin, line)) {}
    return 0;
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString mode = args.value(1);
    if (mode == QLatin1String("write"))
        return write(args);
    if (mode == QLatin1String("churn"))
        return churn(args);
    if (mode == QLatin1String("hold"))
        return hold(args, false);
    if (mode == QLatin1String("hold-spawn"))
        return hold(args, true);
    return 2;
}
