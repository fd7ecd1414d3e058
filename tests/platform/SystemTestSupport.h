#pragma once
// Helpers of the settings file and system service tests: environment variables set for a scope,
// and the path of a simulated peer program.

#include <QCoreApplication>
#include <QFile>
#include <QString>

namespace platformtest {

// Sets (or with a null value removes) an environment variable for the life of the object.
class EnvScope {
public:
    EnvScope(const char* name, const QString& value) : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, QFile::encodeName(value));
    }
    ~EnvScope()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

// A simulated peer program (tests/peers/<name>.cpp).
inline QString peerPath(const QString& name)
{
    QString dir = qEnvironmentVariable("KORVANE_TEST_PEERS");
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath();
    return dir + QStringLiteral("/peer_") + name;
}

}  // namespace platformtest
