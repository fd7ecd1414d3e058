#pragma once
// The receipt printer's port: a port name of the settings ("LPT1", "COM3") opened as the device
// it stands for, one bounded write of a whole slip, and the close.
//
//   - "LPTn": the printer device named for the port in the settings file (group [Devices],
//     platform/DeviceNames.h), default /dev/usb/lpN-1. The path may name a capture file
//     instead of a device; bytes are then appended to it, so that it keeps every slip sent.
//     Nothing is ever created at the path: a missing device or file is a failed open.
//   - "COMn": the serial port (foundation/untSerial.h), exclusive, 9600 baud, 8 data bits, no
//     parity, one stop bit, no handshake.
// Anything after a ":" of the name ("LPT1:", "COM1:9600,N,8,1") is not part of the port.
// The port closes with the object at the latest.

#include <QByteArray>
#include <QString>

namespace printing {

// Longest time one slip may take to leave for the port (tests shorten it).
inline int portWriteTimeoutMs = 30000;

class PrinterPort {
public:
    enum class Kind { None, Parallel, Serial };

    PrinterPort() = default;
    ~PrinterPort() { close(); }
    PrinterPort(const PrinterPort&) = delete;
    PrinterPort& operator=(const PrinterPort&) = delete;

    // What the port name's first three letters (any case) make of it.
    static Kind kindOf(const QString& portName);

    // Opens the port; false when it cannot be opened (error() says why).
    bool open(const QString& portName);
    // Writes all bytes, waiting at most timeoutMs for a busy device; false on a short write.
    bool write(const QByteArray& bytes, int timeoutMs);
    void close();

    bool isOpen() const { return fd_ >= 0; }
    // The device path of the open (or last tried) port.
    const QString& path() const { return path_; }
    const QString& error() const { return error_; }

private:
    int fd_ = -1;
    Kind kind_ = Kind::None;
    QString path_;
    QString error_;
};

}  // namespace printing
