/*
 * Maps a port name to a device path: a path set for that port wins, otherwise the number less one
 * is added to the default base.
 */
#include "platform/DeviceNames.h"

#include "platform/SettingsFile.h"

namespace platform {
namespace {
int portNumber(const QString& name, QStringView prefix)
{
    if (!name.startsWith(prefix, Qt::CaseInsensitive))
        return 0;
    bool ok = false;
    const int n = name.mid(prefix.size()).toInt(&ok);
    // Bare "COM", "COM1:" and "COM0" all give 0, which the caller takes as no such port.
    return ok && n > 0 ? n : 0;
}

// The path set for the port in the settings, else the default.
QString devicePath(const QString& portName, QStringView prefix, QStringView defaultBase)
{
    const int n = portNumber(portName.trimmed(), prefix);
    if (n <= 0)
        return {};
    // The key is rebuilt from the parsed number, so "com03" looks up COM3.
    const QString own =
        GetSettingValue(QStringLiteral("KibPanme"), QStringLiteral("Devices"), prefix.toString() + QString::number(n))
            .trimmed();
    return own.isEmpty() ? defaultBase.toString() + QString::number(n - 1) : own;
}
}  // namespace

QString serialDevicePath(const QString& portName) { return devicePath(portName, u"COM", u"/dev/ttyS"); }

QString printerDevicePath(const QString& portName) { return devicePath(portName, u"LPT", u"/dev/usb/lp"); }

}  // namespace platform
