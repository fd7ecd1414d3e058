#pragma once
// Helpers of the printing tests: the warnings the program logs, and printer bytes read back
// through the independent decoder.

#include "EscPosDecode.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <string>

namespace printtest {

// Collects the warnings logged while it lives.
class WarningLog {
public:
    WarningLog() : previous_(qInstallMessageHandler(&WarningLog::handler)) { sink() = this; }
    ~WarningLog()
    {
        qInstallMessageHandler(previous_);
        sink() = nullptr;
    }
    WarningLog(const WarningLog&) = delete;
    WarningLog& operator=(const WarningLog&) = delete;

    const QStringList& warnings() const { return warnings_; }
    bool contains(const QString& part) const
    {
        for (const QString& w : warnings_)
            if (w.contains(part))
                return true;
        return false;
    }
    void clear() { warnings_.clear(); }

private:
    static WarningLog*& sink()
    {
        static WarningLog* current = nullptr;
        return current;
    }
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (sink() && type == QtWarningMsg)
            sink()->warnings_ << text;
    }

    QtMessageHandler previous_;
    QStringList warnings_;
};

// The text form of printer bytes (UTF-8, readable in failure messages); a decoding error
// fails the test.
inline std::string printed(const QByteArray& bytes)
{
    const escpos::Result r = escpos::decode(bytes);
    EXPECT_TRUE(r.ok()) << r.error.toStdString() << " at byte " << r.errorOffset;
    return escpos::render(r).toStdString();
}

}  // namespace printtest
