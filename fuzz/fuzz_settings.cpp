// The machine settings file as another program may have written it: every read of any file
// comes back, and a value read is one the file holds.
#include "platform/SettingsFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QString settingsPath()
{
    static const QString path = [] {
        const QString dir = QDir::tempPath() + QStringLiteral("/korvane-fuzz-settings-%1").arg(::getpid());
        QDir().mkpath(dir);
        const QString file = dir + QStringLiteral("/settings.ini");
        qputenv("KORVANE_SETTINGS", QFile::encodeName(file));
        return file;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = settingsPath();
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    const QString app = QStringLiteral("KibPanme");
    for (const QString& section : {QStringLiteral("KibPosSet"), QStringLiteral("Agents")}) {
        const auto entries = platform::settingEntries(app, section);
        // The first entry of a name is the one a read finds (one read a section: every read
        // reads the whole file again).
        if (!entries.empty()) {
            const QString& name = entries.front().first;
            const QString read = platform::GetSettingValue(app, section, name);
            bool first = true;
            for (const auto& [other, otherValue] : entries) {
                if (other.compare(name, Qt::CaseInsensitive) != 0)
                    continue;
                if (first && read != otherValue)
                    std::abort();
                first = false;
            }
        }
        (void)platform::settingNames(app, section);
    }
    return 0;
}
