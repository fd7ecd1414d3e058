#pragma once
// The whole program under test: a fresh shop in a folder of its own (the counter's SQLite POS
// database, a main database on PostgreSQL, the settings file, the receipt printer's capture
// file, a scanner on a pseudo-terminal), and the program itself started on it as a separate
// process on the offscreen platform, driven through its drive channel by keys and typed text,
// as a cashier would. Every wait is bounded.

#include "platform/db/Connection.h"
#include "support/EventWait.h"
#include "support/PtyPair.h"

#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

namespace testsupport {
class OwnCluster;
}

namespace e2e {

// A shop for one test: made by the shop tool with its demo content.
class Shop {
public:
    // mainText: the main database (a PostgreSQL connection text, or empty for SQLite in the folder);
    // toolArguments: more for the tool's first run (e.g. the counter's number).
    explicit Shop(const QString& mainText, const QStringList& toolArguments = {});
    bool ok() const { return ok_; }
    const QString& error() const { return error_; }

    QString dir() const { return dir_.path(); }
    QString settingsFile() const { return dir_.path() + QStringLiteral("/KibPanme.ini"); }
    QString capture() const { return dir_.path() + QStringLiteral("/receipt.prn"); }
    const QString& mainText() const { return mainText_; }
    QString posText() const;
    const testsupport::PtyPair& scanner() const { return scanner_; }

    // Runs the shop tool with these arguments on this shop's settings file; its error output, or
    // the empty text when it ran and succeeded.
    QString runTool(const QStringList& arguments) const;

    // Writes a value into the counter's settings file (group KibPosSet unless named).
    bool setSetting(const QString& key, const QString& value, const QString& group = QStringLiteral("KibPosSet"));

    db::Connection main() const;
    db::Connection pos() const;
    // The receipt printer's capture file, decoded as a printer would print it.
    QStringList printedLines(qint64 fromByte = 0) const;
    qint64 printedBytes() const;
    // Sends bytes as the scanner would, on the master side of its pseudo-terminal.
    bool scan(const QByteArray& bytes) const;

private:
    QTemporaryDir dir_;
    QString mainText_;
    testsupport::PtyPair scanner_;
    bool ok_ = false;
    QString error_;
};

// One run of the program.
class Program {
public:
    explicit Program(const Shop& shop, const QStringList& extraEnvironment = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // False when the program did not start or its channel did not answer within the bound.
    bool started() const { return started_; }
    QString output() const;

    void key(const QString& name);
    void type(const QString& text);
    void typeEnter(const QString& text);
    // Clicks a button or a menu command by its name; false when there is none.
    bool click(const QString& name);
    // The screen as the channel reports it; empty when it did not answer.
    QJsonObject state();
    QString modal();  // class of the active modal window, empty when none
    QString focus();  // class/objectName of the control with the focus
    std::optional<QString> read(const QString& name);
    // Whether the control of that name is visible (false when there is none).
    bool shown(const QString& name);
    int steps(const QString& phase, QList<int>* commits = nullptr);

    // Waits until the condition holds, asking the screen every few milliseconds.
    bool waitFor(const std::function<bool()>& done, int timeoutMs = testsupport::kEventWaitMs);
    bool waitModal(const QString& className, int timeoutMs = testsupport::kEventWaitMs);
    bool waitNoModal(int timeoutMs = testsupport::kEventWaitMs);
    bool waitFocus(const QString& objectName, int timeoutMs = testsupport::kEventWaitMs);
    // Presses the key until the control has the focus (a window still busy after its last step
    // drops keys, as it would drop a cashier's); false when it never came.
    bool pressUntilFocus(const QString& keyName, const QString& objectName, int timeoutMs = testsupport::kEventWaitMs);

    // Whether the process ended within the wait; how it ended.
    bool waitEnd(int timeoutMs = 30000);
    bool running() const;
    bool killedBySignal() const;
    int exitCode() const;
    void kill();
    // Stops the program where it is (as a machine too busy to run it would), or lets it go on.
    void pause(bool paused);

private:
    QJsonObject ask(const QJsonObject& request);

    std::unique_ptr<QProcess> process_;
    QLocalSocket socket_;
    qint64 lastRequest_ = 0;
    QString socketPath_;
    bool started_ = false;
};

// A simulated agent (tests/peers/van_agent) on a loopback port, for as long as the object lives.
class AgentPeer {
public:
    explicit AgentPeer(const QStringList& arguments);
    ~AgentPeer();
    AgentPeer(const AgentPeer&) = delete;
    AgentPeer& operator=(const AgentPeer&) = delete;
    int port() const { return port_; }
    // The requests it was sent so far ("req ..." lines).
    QStringList requests();

private:
    QProcess process_;
    int port_ = 0;
    QStringList requests_;
};

// What a cashier does, by keys. Each returns false when the screen did not come to the state
// the step leads to within its bound.
namespace cashier {
// Logs on with the cashier the settings pre-fill (offline: F2 first) and waits for the sales
// screen (or for the payment window of a sale resumed at the start).
bool logOn(Program& p, bool offline = false);
// Scans each code through the serial scanner and waits until the total shows it.
bool scan(Program& p, const Shop& shop, const QStringList& codes);
// Types each code on the entry line, Enter after each.
bool key(Program& p, const QStringList& codes);
// Pays the shown sale in cash (Space opens the payment window; received empty: the exact amount)
// and prints the receipt.
bool payCash(Program& p, const QString& received = {});
// In the open payment window: the rest in cash, written and printed. With a receipt number, the
// cash part gets a cash receipt: F11 checks its box (unless the window keeps a receipt approved
// before a restart), and the receipt window that "기록" opens takes the number and approves it.
bool finishInCash(Program& p, const QString& receiptNumber = {});
// In the open payment window: a card for part of the sale (F2, the amount, Enter), approved in the
// card window (Enter); waits until the payment window asks for the cash still owed.
bool payCardPart(Program& p, const QString& amount);
// The day's closing from the work menu ("마감 정산 작업", "정산하기", yes), the window closed
// again. False when there was nothing to close (its message answered) or a step did not come.
bool closeDay(Program& p);
// Ends the program by "끝내기" and waits for it to end.
bool exitProgram(Program& p);
// The sales screen's total as shown, digits only ("" when it cannot be read).
QString total(Program& p);
}  // namespace cashier

// A new database of that name on the cluster, for a shop's main database; its connection text.
QString makeMainDatabase(const testsupport::OwnCluster& cluster, const QString& name);

// Rows of a query's first column as text, trimmed.
QStringList column(db::Connection& c, const QString& sql, const QVariantList& params = {});
qint64 count(db::Connection& c, const QString& sql, const QVariantList& params = {});

}  // namespace e2e
