/*
 * Drives a PostgreSQL cluster through a shell script, with dir_ as the handle passed to each
 * script call. The constructor starts the cluster and reads its port and folder back from the env
 * file in dir_; when a step fails, port_ stays 0 and up() is false. halt() and resume() leave
 * stopped_ alone, so the destructor's stop() still runs the script after them.
 */
#include "support/OwnCluster.h"

#include "platform/db/Connection.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTextStream>

namespace testsupport {

namespace {

QString pgClusterScript() { return testsupport::sourcePath(QStringLiteral("tests/support/pgcluster.sh")); }

}  // namespace

OwnCluster::OwnCluster(bool durable)
    : dir_(QDir::tempPath() + QStringLiteral("/korvane-set-pg-%1").arg(QCoreApplication::applicationPid()))
{
    QStringList args{pgClusterScript(), QStringLiteral("start"), dir_};
    if (durable)
        args << QStringLiteral("--durable");
    if (QProcess::execute(QStringLiteral("bash"), args) != 0)
        return;
    QFile f(dir_ + QStringLiteral("/env"));
    if (!f.open(QIODevice::ReadOnly))
        return;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // Both prefixes are seven characters long, so mid(7) is the value: "PGPORT=5433" gives
        // 5433. Text that is no number gives 0, and up() stays false.
        if (line.startsWith(u"PGPORT="))
            port_ = line.mid(7).toInt();
        else if (line.startsWith(u"PGHOME="))
            home_ = line.mid(7);
    }
}

OwnCluster::~OwnCluster() { stop(); }

bool OwnCluster::serverInstalled() { return !QDir(QStringLiteral("/usr/lib/postgresql")).isEmpty(); }

QString OwnCluster::text(const QString& database) const
{
    db::ConnectionText t;
    t.server = QStringLiteral("127.0.0.1:%1").arg(port_);
    t.driver = QStringLiteral("{PostgreSQL}");
    t.uid = QStringLiteral("postgres");
    t.pwd = QStringLiteral("test");
    t.database = database;
    return t.toString();
}

std::vector<pid_t> OwnCluster::serverPids() const
{
    std::vector<pid_t> pids;
    // The cluster's own folder is named in its handle's env (PGHOME); older handles held it.
    QFile pidFile((home_.isEmpty() ? dir_ : home_) + QStringLiteral("/data/postmaster.pid"));
    if (!pidFile.open(QIODevice::ReadOnly))
        return pids;
    // The first line of postmaster.pid is the postmaster's process id; an empty line turns into 0
    // and leaves the list empty.
    const pid_t postmaster = QString::fromLatin1(pidFile.readLine()).trimmed().toInt();
    if (postmaster <= 0)
        return pids;
    pids.push_back(postmaster);
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& e : entries) {
        bool isPid = false;
        const pid_t pid = e.toInt(&isPid);
        QFile stat(QStringLiteral("/proc/") + e + QStringLiteral("/stat"));
        // /proc also has folders that are not processes, and a process may end between the listing
        // and this open; both are passed over.
        if (!isPid || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks, so read after its last ')'.
        const QString line = QString::fromLatin1(stat.readAll());
        // Skipping ") " leaves the state as field 0 and the parent as field 1: "812 (postgres) S
        // 790 ..." becomes "S 790 ...", so 812 is kept when the postmaster is 790.
        const QStringList fields = line.mid(line.lastIndexOf(u')') + 2).split(u' ');
        if (fields.size() > 1 && fields.at(1).toInt() == postmaster)
            pids.push_back(pid);
    }
    return pids;
}

void OwnCluster::stop()
{
    // A test may call stop() itself; the destructor's call then does nothing.
    if (!stopped_)
        QProcess::execute(QStringLiteral("bash"), {pgClusterScript(), QStringLiteral("stop"), dir_});
    stopped_ = true;
}

bool OwnCluster::halt()
{
    return QProcess::execute(QStringLiteral("bash"), {pgClusterScript(), QStringLiteral("halt"), dir_}) == 0;
}

bool OwnCluster::resume()
{
    return QProcess::execute(QStringLiteral("bash"), {pgClusterScript(), QStringLiteral("resume"), dir_}) == 0;
}

}  // namespace testsupport
