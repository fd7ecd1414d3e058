#pragma once
// A PostgreSQL cluster of one test alone, started with the throwaway cluster script and removed
// when the object goes (the run's shared cluster is never stopped by a test).

#include <QString>

#include <sys/types.h>

#include <vector>

namespace testsupport {

class OwnCluster {
public:
    // durable: fsync and synchronous commits on, so that halt() loses no committed transaction
    // (the run's clusters trade that for speed).
    explicit OwnCluster(bool durable = false);
    ~OwnCluster();
    OwnCluster(const OwnCluster&) = delete;
    OwnCluster& operator=(const OwnCluster&) = delete;

    // False when the server binaries are missing or the cluster did not start.
    static bool serverInstalled();
    bool up() const { return port_ > 0; }
    // Connection text for a database on the cluster (user postgres).
    QString text(const QString& database) const;
    // The server's processes: the postmaster and its children.
    std::vector<pid_t> serverPids() const;
    // pg_ctl stop -m immediate: the server dies under its open sessions; its files go.
    void stop();
    // The server dies under its open sessions (as a crash would) and keeps its files; resume()
    // starts it again on the same port. False when the script failed.
    bool halt();
    bool resume();

private:
    QString dir_;
    QString home_;
    int port_ = 0;
    bool stopped_ = false;
};

}  // namespace testsupport
