#pragma once
// Serial ports: open a port with fixed settings, set its line, read what has arrived without
// waiting, write a block, close. A handle is the port's file descriptor; 0 means no open port.
// Callers hold the handle (ComPortGuard closes it on scope exit).

#include <QByteArray>
#include <QString>

#include <termios.h>

// Opens a port name ("COM1", mapped to a device through the settings) or a device path
// ("/dev/ttyUSB0") exclusively, not inherited by started programs, and sets 9600 baud 8N1
// without handshake. 0 when it cannot be opened or set up.
int ComOpen(const QString& portName);
// parity 1 odd, 2 even, else none; stopBits > 1 two stop bits; options bit 0 RTS/CTS handshake.
// Reads never wait; a write gives up after 30 seconds. False when any step failed.
bool ComSetup(int handle, int baud, int dataBits, int parity, int stopBits, int options);
bool ComSetState(int handle, int baud, int dataBits, int parity, int stopBits, int options);
// Up to size bytes of what has arrived; 0 when nothing is waiting or the read fails.
int ComRead(int handle, char* buffer, int size);
// One write of count bytes; the count written, 0 on failure. A short write is not retried.
int ComWrite(int handle, const char* buffer, int count);
int ComWrite(int handle, const QByteArray& data);
void ComClose(int handle);

namespace serial {
// Longest time one ComWrite waits for the line to take its bytes (tests shorten it).
inline int writeTimeoutMs = 30000;
// Writes count bytes to a descriptor opened non-blocking, waiting with poll() while the device
// is busy, and gives up timeoutMs after the start. The count written (short on a time-out or an
// error). Any descriptor will do: a serial line, a printer device, a capture file.
int writeBounded(int fd, const char* buffer, int count, int timeoutMs);
// The line settings of ComSetup written into a terminal description: raw mode, speed, data bits,
// parity (no parity checking), stop bits, handshake, reads that never wait. False when the
// speed or the data bits are not supported (the rest is written all the same).
bool applyLine(termios& t, int baud, int dataBits, int parity, int stopBits, int options);
}  // namespace serial

// Closes a port handle when the scope ends.
class ComPortGuard {
public:
    explicit ComPortGuard(int handle) noexcept : handle_(handle) {}
    ~ComPortGuard()
    {
        if (handle_ != 0)
            ComClose(handle_);
    }
    ComPortGuard(const ComPortGuard&) = delete;
    ComPortGuard& operator=(const ComPortGuard&) = delete;
    int handle() const noexcept { return handle_; }
    int release() noexcept
    {
        const int h = handle_;
        handle_ = 0;
        return h;
    }

private:
    int handle_;
};
