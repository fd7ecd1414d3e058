#include "platform/DeviceNames.h"

namespace platform {
namespace {
int portNumber(const QString& name, QStringView prefix)
{
    if (!name.startsWith(prefix, Qt::CaseInsensitive))
        return 0;
    bool ok = false;
    const int n = name.mid(prefix.size()).toInt(&ok);
    return ok && n > 0 ? n : 0;
}
}  // namespace

QString serialDevicePath(const QString& portName)
{
    const int n = portNumber(portName.trimmed(), u"COM");
    return n > 0 ? QStringLiteral("/dev/ttyS%1").arg(n - 1) : QString();
}

QString printerDevicePath(const QString& portName)
{
    const int n = portNumber(portName.trimmed(), u"LPT");
    return n > 0 ? QStringLiteral("/dev/usb/lp%1").arg(n - 1) : QString();
}

}  // namespace platform
