#pragma once
// Windows port names ("COM1", "LPT1") to device paths. Defaults: COMn -> /dev/ttyS(n-1),
// LPTn -> /dev/usb/lp(n-1); each port can be pointed elsewhere in the settings file: application
// "KibPanme", group [Devices], value = the port name, e.g. COM3=/dev/ttyUSB0 or LPT1=/var/tmp/receipt.prn
// (a capture file). Blanks around the path are ignored. These routines only name paths: the
// port routines open them without ever creating a file at a device path.

#include <QString>

namespace platform {

// Device path of a serial port name ("COM1" ... any n); empty when the name is not a COM name.
QString serialDevicePath(const QString& portName);
// Device path of a printer port name ("LPT1", "LPT2"); empty when not an LPT name.
QString printerDevicePath(const QString& portName);

}  // namespace platform
