#pragma once
// Helpers of the settings file and system service tests: environment variables set for a scope,
// and the path of a simulated peer program.

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>

namespace platformtest {

using testsupport::EnvScope;

// A simulated peer program (tests/peers/<name>.cpp).
inline QString peerPath(const QString& name)
{
    QString dir = qEnvironmentVariable("KORVANE_TEST_PEERS");
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath();
    return dir + QStringLiteral("/peer_") + name;
}

}  // namespace platformtest
