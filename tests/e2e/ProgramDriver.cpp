/*
 * Sets up a throwaway shop in a temporary folder, starts the real program on it as a child
 * process, and drives that program from outside. Shop comes first: it has the databases made by
 * the shop tool, writes the settings, and stands in for the printer with a file and for the
 * scanner with a pseudo-terminal. Program then talks to its child over a local socket, one JSON
 * line per request, and its wait methods poll the answers until a condition holds. The cashier
 * functions build on those waits to walk through whole screens by keys, each expecting the screen
 * where the previous one ended. Waiting for an observed change, not for a fixed time, is what
 * keeps the steps in order.
 */
#include "e2e/ProgramDriver.h"

#include "peers/escpos/EscPosDecode.h"
#include "platform/SettingsFile.h"
#include "platform/db/Recordset.h"
#include "support/EventWait.h"
#include "support/OwnCluster.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QThread>

#include <sys/types.h>
#include <unistd.h>

#include <csignal>
#include <iostream>

namespace e2e {

namespace {

// Both the main and the till database are SQLite files in the shop's folder unless the caller
// gives a main text, so they share this one form.
QString localText(const QString& path)
{
    db::ConnectionText t;
    t.driver = QStringLiteral("{SQLite}");
    t.database = path;
    return t.toString();
}

}  // namespace

// Each step relies on the one before it, so the first failure leaves its text in error_ and ok_
// stays unset. A test has to check ok() before it starts a Program on the shop.
Shop::Shop(const QString& mainText, const QStringList& toolArguments) : mainText_(mainText)
{
    if (!dir_.isValid() || !scanner_.ok()) {
        error_ = QStringLiteral("no folder or no pseudo-terminal");
        return;
    }
    // An empty text asks for a SQLite main database in the shop's own folder; any other text is
    // used as given, for example the one that makeMainDatabase returns.
    if (mainText_.isEmpty())
        mainText_ = localText(dir_.path() + QStringLiteral("/main.db"));
    error_ = runTool(
        QStringList{QStringLiteral("--main"), mainText_, QStringLiteral("--pos"), posText(), QStringLiteral("--demo")} +
        toolArguments);
    if (!error_.isEmpty())
        return;
    // Creates the printer's file empty, so that printedBytes() starts at 0 and printedLines() has
    // a file to open before anything is printed.
    QFile(capture()).open(QIODevice::WriteOnly);
    // The chain stops at the first setting that cannot be written. LPT1 leads to the capture file
    // and gsSetPrnPort selects it; COM3 leads to the slave end of the pseudo-terminal whose master
    // end scan() writes to.
    ok_ = setSetting(QStringLiteral("LPT1"), capture(), QStringLiteral("Devices")) &&
          setSetting(QStringLiteral("COM3"), scanner_.slave(), QStringLiteral("Devices")) &&
          setSetting(QStringLiteral("giSetPrint"), QStringLiteral("4")) &&
          setSetting(QStringLiteral("gsSetPrnPort"), QStringLiteral("LPT1")) &&
          setSetting(QStringLiteral("giSetHandScaner"), QStringLiteral("0")) &&
          setSetting(QStringLiteral("giSetScanPort"), QStringLiteral("3"));
    if (!ok_)
        error_ = QStringLiteral("the settings file could not be written");
}

// An empty result means success. Otherwise it is the tool's error output, or a fixed text when the
// tool said nothing, so a failure can never look like success. The exit status is checked as well
// as the code, because the code means nothing after a crash.
QString Shop::runTool(const QStringList& arguments) const
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVANE_SETTINGS"), settingsFile());
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(KORVANE_SHOP_TOOL), arguments);
    if (!tool.waitForFinished(120000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(tool.readAllStandardError());
        return said.isEmpty() ? QStringLiteral("the shop tool failed") : said;
    }
    return {};
}

QString Shop::posText() const { return localText(dir_.path() + QStringLiteral("/pos.db")); }

// SaveSettingValues takes no path, so the file is chosen through the environment variable, set
// here in the test's own process. The children get the same path through their own environments.
bool Shop::setSetting(const QString& key, const QString& value, const QString& group)
{
    testsupport::EnvScope file("KORVANE_SETTINGS", settingsFile());
    return platform::SaveSettingValues(QStringLiteral("KibPanme"), group, {{key, value}});
}

// Opens a new connection at each call, and the caller owns it. Holding it in an inner block, as
// the look-up test does, ends it before the program is started or driven further.
db::Connection Shop::main() const
{
    db::Connection c;
    c.open(db::ConnectionText::parse(mainText_), {});
    return c;
}

db::Connection Shop::pos() const
{
    db::Connection c;
    c.open(db::ConnectionText::parse(posText()), {});
    return c;
}

// Takes an offset noted earlier with printedBytes(), so that only later output is decoded: with
// 1200 noted before a sale, printedLines(1200) starts at byte 1200. The offset should lie between
// two print jobs, since decoding starts there without what came before. A file that cannot be
// opened gives an empty list, just like no output.
QStringList Shop::printedLines(qint64 fromByte) const
{
    QFile f(capture());
    if (!f.open(QIODevice::ReadOnly) || !f.seek(fromByte))
        return {};
    return escpos::lines(escpos::decode(f.readAll()));
}

// A new QFileInfo each time, because one that is kept may answer with a cached size while the file
// grows.
qint64 Shop::printedBytes() const { return QFileInfo(capture()).size(); }

// Bytes written to the master end arrive as input on the slave end, as if from a serial scanner. A
// partial write counts as failure. The bytes go out as they are, so the caller adds the ending
// carriage return.
bool Shop::scan(const QByteArray& bytes) const
{
    return ::write(scanner_.master(), bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
}

// ---------------------------------------------------------------------------------------------

Program::Program(const Shop& shop, const QStringList& extraEnvironment) : process_(std::make_unique<QProcess>())
{
    // The time in the name gives a program started later on the same shop a socket path of its
    // own, so it does not meet the file left by an earlier one.
    socketPath_ = shop.dir() + QStringLiteral("/drive-%1.sock").arg(QDateTime::currentMSecsSinceEpoch());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVANE_SETTINGS"), shop.settingsFile());
    env.insert(QStringLiteral("KORVANE_DATA_DIR"), shop.dir());
    env.insert(QStringLiteral("KORVANE_RUNTIME_DIR"), shop.dir() + QStringLiteral("/run"));
    env.insert(QStringLiteral("KORVANE_TIME_SERVICE"), QStringLiteral("http://127.0.0.1:9/"));
    env.insert(QStringLiteral("KORVANE_DRIVE"), socketPath_);
    // Qt's offscreen platform needs no display, so the tests also run on a machine without a
    // screen.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A value inherited from the caller's shell must not reach the program. It is removed before
    // the extra entries are added, so a test can still set it on purpose.
    env.remove(QStringLiteral("KORVANE_FAULT"));
    for (const QString& e : extraEnvironment) {
        // Splits at the first equals sign only, so a value may contain more of them: "A=b=c" sets
        // A to "b=c". Each entry must have one.
        const qsizetype eq = e.indexOf(u'=');
        env.insert(e.left(eq), e.mid(eq + 1));
    }
    QDir().mkpath(shop.dir() + QStringLiteral("/run"));
    process_->setProcessEnvironment(env);
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->start(QStringLiteral(KORVANE_PROGRAM), {});
    if (!process_->waitForStarted(10000))
        return;
    // The socket can be reached only some time after the process has started, so connecting is
    // tried again for up to 30 seconds. A program that ends early stops the loop, and started_
    // then stays unset.
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired() && process_->state() == QProcess::Running) {
        socket_.connectToServer(socketPath_);
        if (socket_.waitForConnected(500)) {
            started_ = true;
            return;
        }
        process_->waitForReadyRead(100);
    }
}

// Waits after the kill so that the process is really gone before its QProcess is destroyed, and
// before a Shop declared earlier takes its folder away.
Program::~Program()
{
    socket_.abort();
    if (running()) {
        process_->kill();
        process_->waitForFinished(10000);
    }
}

// Reading drains the buffer: each call returns only what has arrived since the last one, standard
// error included, as the channels are merged.
QString Program::output() const
{
    const QString more = QString::fromLocal8Bit(process_->readAll());
    return more;
}

// Sends one request and blocks until its answer comes. An empty object stands for a lost
// connection or ten seconds without an answer; callers then read the defaults from it, such as
// false, an empty text or -1.
QJsonObject Program::ask(const QJsonObject& request)
{
    if (socket_.state() != QLocalSocket::ConnectedState)
        return {};
    // Numbered, so that the answer to an earlier request given up on (the program did not answer
    // for ten seconds) is passed over, never taken for this one's.
    QJsonObject numbered = request;
    const qint64 id = ++lastRequest_;
    numbered.insert(QStringLiteral("id"), id);
    // Compact JSON contains no line breaks, so the newline marks the end of the request.
    socket_.write(QJsonDocument(numbered).toJson(QJsonDocument::Compact) + '\n');
    socket_.flush();
    QDeadlineTimer deadline(10000);
    while (true) {
        // Reads every complete line before looking at the deadline, so an answer that came during
        // the last wait still counts. If request 7 was given up and 8 is now waiting, the line
        // with id 7 is dropped here and the loop goes on to 8.
        while (socket_.canReadLine()) {
            QJsonObject reply = QJsonDocument::fromJson(socket_.readLine()).object();
            if (reply.value(u"id").toInteger() == id) {
                reply.remove(QStringLiteral("id"));
                return reply;
            }
        }
        if (deadline.hasExpired() || socket_.state() != QLocalSocket::ConnectedState)
            return {};
        socket_.waitForReadyRead(50);
    }
}

// The answer's content is ignored, but waiting for it keeps keys and later questions in order.
void Program::key(const QString& name)
{
    ask({{QStringLiteral("op"), QStringLiteral("key")}, {QStringLiteral("key"), name}});
}

void Program::type(const QString& text)
{
    ask({{QStringLiteral("op"), QStringLiteral("text")}, {QStringLiteral("text"), text}});
}

void Program::typeEnter(const QString& text)
{
    type(text);
    key(QStringLiteral("Return"));
}

bool Program::click(const QString& name)
{
    return ask({{QStringLiteral("op"), QStringLiteral("click")}, {QStringLiteral("name"), name}}).value(u"ok").toBool();
}

QJsonObject Program::state() { return ask({{QStringLiteral("op"), QStringLiteral("state")}}); }

// Keeps the part before the first slash, so "TCashFrm/x" gives "TCashFrm". The result is empty
// both when no modal window is open and when no answer came.
QString Program::modal() { return state().value(u"modal").toString().section(u'/', 0, 0); }

QString Program::focus() { return state().value(u"focus").toString(); }

// No value means the control could not be read, which differs from a control whose text is empty.
std::optional<QString> Program::read(const QString& name)
{
    const QJsonObject a = ask({{QStringLiteral("op"), QStringLiteral("read")}, {QStringLiteral("name"), name}});
    if (!a.value(u"ok").toBool())
        return std::nullopt;
    return a.value(u"text").toString();
}

bool Program::shown(const QString& name)
{
    return ask({{QStringLiteral("op"), QStringLiteral("read")}, {QStringLiteral("name"), name}})
        .value(u"visible")
        .toBool();
}

// Returns -1 when the answer has no step count. The caller's list is emptied first, so no numbers
// from an earlier call remain in it.
int Program::steps(const QString& phase, QList<int>* commits)
{
    const QJsonObject a = ask({{QStringLiteral("op"), QStringLiteral("steps")}, {QStringLiteral("phase"), phase}});
    if (commits != nullptr) {
        commits->clear();
        for (const QJsonValue v : a.value(u"commits").toArray())
            commits->push_back(v.toInt());
    }
    return a.value(u"steps").toInt(-1);
}

// The condition is tested at least once, even with a timeout of 0. It usually asks the program
// something, and a slow answer can make the wait last longer than timeoutMs.
bool Program::waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (true) {
        if (done())
            return true;
        if (deadline.hasExpired() || !running()) {
            // The condition may have come true between the first test and the expiry, or through
            // the program's ending, so it gets one last try.
            if (done())
                return true;
            // What the screen showed when a long wait ran out, for the failure's report (a short
            // one is a step of a longer wait, or a wait for what must not come).
            if (running() && timeoutMs >= 5000)
                std::cerr << "wait ran out; the screen: "
                          << QJsonDocument(state()).toJson(QJsonDocument::Compact).toStdString() << '\n';
            return false;
        }
        process_->waitForReadyRead(20);  // lets the program work; its output is kept
    }
}

bool Program::waitModal(const QString& className, int timeoutMs)
{
    return waitFor([&] { return modal() == className; }, timeoutMs);
}

// An ended program gives an empty state, which would read as "no modal window"; the check that it
// is running keeps the two apart.
bool Program::waitNoModal(int timeoutMs)
{
    return waitFor([&] { return running() && state().value(u"modal").toString().isEmpty(); }, timeoutMs);
}

// The object name is the second part of the focus path: "A/KibRecvTxt" matches KibRecvTxt.
bool Program::waitFocus(const QString& objectName, int timeoutMs)
{
    return waitFor([&] { return focus().section(u'/', 1, 1) == objectName; }, timeoutMs);
}

bool Program::pressUntilFocus(const QString& keyName, const QString& objectName, int timeoutMs)
{
    // The program takes a key before it reads its next request, so every answer after the key
    // shows what the key did. The key is pressed again only when those answers kept the focus
    // still for a second (it came before the window could take it); a slow answer is waited for,
    // never taken for a lost key: a key pressed twice may undo itself (a function key in a card
    // field clears the field).
    const auto there = [&](const QString& focused) { return focused.section(u'/', 1, 1) == objectName; };
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired() && running()) {
        // Taken before the key is sent, so that a move caused by the key is seen as a change and
        // not as the starting point.
        QString seen = focus();
        key(keyName);
        QDeadlineTimer still(1000);
        while (true) {
            const QString now = focus();
            if (there(now))
                return true;
            if (deadline.hasExpired() || !running())
                return false;
            if (now != seen) {
                seen = now;
                // A moving focus shows that something is still going on, so the quiet second
                // starts anew. If the focus moves 0.4 seconds after the key, the next press comes
                // no sooner than 1.4 seconds after it.
                still.setRemainingTime(1000);
            } else if (still.hasExpired()) {
                break;
            }
            process_->waitForReadyRead(20);
        }
    }
    return false;
}

bool Program::waitEnd(int timeoutMs)
{
    // QProcess::waitForFinished returns false for a process that has already ended, so that case
    // is answered first.
    if (!running())
        return true;
    return process_->waitForFinished(timeoutMs);
}

bool Program::running() const { return process_->state() != QProcess::NotRunning; }

bool Program::killedBySignal() const { return process_->exitStatus() == QProcess::CrashExit; }

int Program::exitCode() const { return process_->exitCode(); }

void Program::pause(bool paused)
{
    // The process id is 0 when nothing runs, and a signal sent to 0 would go to the test's whole
    // process group. While the program is stopped, a request runs out its ten seconds; its late
    // answer is later passed over by number.
    if (const qint64 pid = process_->processId(); pid > 0)
        ::kill(static_cast<pid_t>(pid), paused ? SIGSTOP : SIGCONT);
}

// Ends the program with no chance to clean up, and waits, so that a test can look at what it left
// behind or start another on the same shop.
void Program::kill()
{
    process_->kill();
    process_->waitForFinished(10000);
}

// ---------------------------------------------------------------------------------------------

AgentPeer::AgentPeer(const QStringList& arguments)
{
    process_.start(QStringLiteral(KORVANE_PEER_DIR "/peer_van_agent"), arguments);
    if (!process_.waitForStarted(testsupport::kEventWaitMs))
        return;
    QDeadlineTimer deadline(testsupport::kEventWaitMs);
    // The helper announces its port on a line such as "port 40123", from which 40123 is kept.
    // Other lines are skipped, and port_ stays 0 if the announcement does not come in time.
    while (!deadline.hasExpired() && port_ == 0) {
        // Lines already buffered are read before waiting, because waitForReadyRead waits for new
        // data only.
        if (!process_.canReadLine() && !process_.waitForReadyRead(100))
            continue;
        const QString line = QString::fromUtf8(process_.readLine()).trimmed();
        if (line.startsWith(u"port "))
            port_ = line.mid(5).toInt();
    }
}

AgentPeer::~AgentPeer()
{
    process_.closeWriteChannel();  // it serves until its input closes
    if (!process_.waitForFinished(3000)) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

// Returns all requests since the start, not just the new ones. Only complete lines are taken; the
// beginning of one stays buffered for the next call.
QStringList AgentPeer::requests()
{
    process_.waitForReadyRead(10);
    while (process_.canReadLine()) {
        const QString line = QString::fromUtf8(process_.readLine()).trimmed();
        if (line.startsWith(u"req "))
            requests_ << line.mid(4);
    }
    return requests_;
}

namespace cashier {

namespace {

// True when the sales window exists and nothing but the payment window lies over it. An empty
// state lists no windows, so a missing answer does not count as shown.
bool salesScreenShown(Program& p)
{
    const QJsonObject st = p.state();
    bool screen = false;
    for (const QJsonValue w : st.value(u"windows").toArray())
        screen = screen || w.toString().startsWith(u"TSdiMainFrm/");
    const QString modal = st.value(u"modal").toString().section(u'/', 0, 0);
    return screen && (modal.isEmpty() || modal == u"TCashFrm");
}

}  // namespace

// Goes from the ID box to a sales screen that is ready for goods. With offline set, F2 is pressed
// on the ID box, before the first Return.
bool logOn(Program& p, bool offline)
{
    if (!p.waitFor([&] { return p.focus().section(u'/', 1, 1) == u"KibIDEdt"; }, testsupport::kEventWaitMs))
        return false;
    if (offline)
        p.key(QStringLiteral("F2"));
    p.key(QStringLiteral("Return"));  // the ID, then the password, then "확인"
    p.key(QStringLiteral("Return"));
    if (!p.waitFocus(QStringLiteral("KibEnterBtn"), testsupport::kEventWaitMs))
        return false;
    p.key(QStringLiteral("Return"));
    // The start's data exchange runs in its own window first. What the start finishes it tells
    // over the sales screen: a closing left unfinished by the last run (a message), a sale written
    // just before the last run died (a message, then the receipt question). Each is answered.
    const auto startAsks = [&] {
        const QJsonObject st = p.state();
        bool screen = false;
        for (const QJsonValue w : st.value(u"windows").toArray())
            screen = screen || w.toString().startsWith(u"TSdiMainFrm/");
        const QString modal = st.value(u"modal").toString().section(u'/', 0, 0);
        return screen && (modal == u"QMessageBox" || modal == u"TPrintOnOffFrm");
    };
    QDeadlineTimer deadline(testsupport::kEventWaitMs * 2);
    while (!deadline.hasExpired()) {
        if (!p.waitFor([&] { return salesScreenShown(p) || startAsks(); }, testsupport::kEventWaitMs))
            return false;
        if (!startAsks())
            return true;
        // The whole modal text is compared, not just the class, so one message followed by another
        // is noticed when their names differ. Waiting for the change keeps a second Return from
        // going to a window that is already closing.
        const QString before = p.state().value(u"modal").toString();
        p.key(QStringLiteral("Return"));
        p.waitFor([&] { return p.state().value(u"modal").toString() != before; }, testsupport::kEventWaitMs);
    }
    // Reached when the time ran out just after an answer, which may have been the last one needed.
    return salesScreenShown(p);
}

// Gives the plain digits that tests compare with QString::number: "12,500" becomes "12500". A
// label that cannot be read gives an empty text.
QString total(Program& p)
{
    QString t = p.read(QStringLiteral("KibTotHabLbl")).value_or(QString());
    t.remove(u',');
    return t.trimmed();
}

// Sends the next code only after the total has changed for the one before. Every code must
// therefore change the total: goods priced at 0 would run into the timeout and return false.
bool scan(Program& p, const Shop& shop, const QStringList& codes)
{
    for (const QString& code : codes) {
        const QString before = total(p);
        if (!shop.scan(code.toLatin1() + '\r'))
            return false;
        if (!p.waitFor([&] { return total(p) != before; }, testsupport::kEventWaitMs))
            return false;
    }
    return true;
}

// The same by keyboard. The text goes to whatever has the focus, so the barcode box must have it
// beforehand.
bool key(Program& p, const QStringList& codes)
{
    for (const QString& code : codes) {
        const QString before = total(p);
        p.typeEnter(code);
        if (!p.waitFor([&] { return total(p) != before; }, testsupport::kEventWaitMs))
            return false;
    }
    return true;
}

// Finishes a payment whose window is already open, after payCash or payCardPart has entered the
// money. With a receipt number it also goes through the cash receipt window; without one, that
// window's appearance is a failure, as there is nothing to type.
bool finishInCash(Program& p, const QString& receiptNumber)
{
    // A payment whose write began and may be on the main database opens read-only on "기록".
    const auto on = [&](const char* name) { return p.focus().section(u'/', 1, 1) == QLatin1StringView(name); };
    if (!p.waitFor([&] { return on("KibRecvTxt") || on("KibWriteBtn"); }, testsupport::kEventWaitMs))
        return false;
    if (on("KibRecvTxt")) {
        // A text in this label means a receipt is already held for the payment, so F11 is not
        // pressed for a second one.
        const bool receiptKept = !p.read(QStringLiteral("CashFrm/MnyCmitLbl")).value_or(QString()).trimmed().isEmpty();
        if (!receiptNumber.isEmpty() && !receiptKept)
            p.key(QStringLiteral("F11"));  // "현금영수증 발행"
        p.key(QStringLiteral("Return"));   // to "기록"
        if (!p.waitFocus(QStringLiteral("KibWriteBtn"), testsupport::kEventWaitMs))
            return false;
    }
    p.key(QStringLiteral("Return"));
    if (!p.waitFor([&] { return p.modal() == u"TPrintOnOffFrm" || p.modal() == u"TMoneyFrm"; },
                   testsupport::kEventWaitMs))
        return false;
    if (p.modal() == u"TMoneyFrm") {
        if (receiptNumber.isEmpty() || !p.waitFocus(QStringLiteral("MnyNoTxt"), testsupport::kEventWaitMs))
            return false;
        p.typeEnter(receiptNumber);  // the request goes to the agent
        // The print question, or a message when the write failed.
        const auto ended = [&] { return p.modal() == u"TPrintOnOffFrm" || p.modal() == u"QMessageBox"; };
        if (!p.waitFor(ended, testsupport::kEventWaitMs) || p.modal() != u"TPrintOnOffFrm")
            return false;
    }
    p.key(QStringLiteral("PgUp"));  // "영수증 출력 하기"
    return p.waitFor([&] { return p.modal().isEmpty(); }, testsupport::kEventWaitMs);
}

// Pays one part by card and ends with the focus back in the received-money box, which is where
// finishInCash can start. The payment window must be open.
bool payCardPart(Program& p, const QString& amount)
{
    if (!p.pressUntilFocus(QStringLiteral("F2"), QStringLiteral("KibCardTxt")))
        return false;
    p.type(amount);
    p.key(QStringLiteral("Return"));
    if (!p.waitModal(QStringLiteral("TCardFrm")) || !p.waitFocus(QStringLiteral("CardGbnTxt")))
        return false;
    p.key(QStringLiteral("Return"));  // the request goes to the agent
    return p.waitFor([&] { return p.modal() == u"TCashFrm" && p.focus().section(u'/', 1, 1) == u"KibRecvTxt"; },
                     testsupport::kEventWaitMs);
}

bool payCash(Program& p, const QString& received)
{
    p.key(QStringLiteral("Space"));
    if (!p.waitModal(QStringLiteral("TCashFrm"), testsupport::kEventWaitMs) ||
        !p.waitFocus(QStringLiteral("KibRecvTxt"), testsupport::kEventWaitMs))
        return false;
    // With no amount given, the box is left as the program filled it and finishInCash confirms it
    // as it stands.
    if (!received.isEmpty())
        p.type(received);
    return finishInCash(p);
}

bool closeDay(Program& p)
{
    // Logs the step and the screen and returns false, so that each check can return it directly.
    const auto fail = [&](const char* where) {
        qWarning("closing: %s; the screen: %s", where,
                 QJsonDocument(p.state()).toJson(QJsonDocument::Compact).constData());
        return false;
    };
    if (!p.click(QStringLiteral("mnuTerminateMenuItem")) || !p.waitModal(QStringLiteral("TTerminateFrm")))
        return fail("no closing window");
    p.click(QStringLiteral("TerminateFrm/KibDepositBtn"));  // "정산하기"
    if (!p.waitFor([&] { return p.modal() == u"TYesNoFrm" || p.modal() == u"QMessageBox"; }))
        return fail("no question");
    // The yes-or-no question comes only when there is something to close; a message box means
    // there is not. Either way Return answers it and the closing window is left, so the sales
    // screen is free again before the result is given.
    const bool asked = p.modal() == u"TYesNoFrm";
    p.key(QStringLiteral("Return"));
    if (!p.waitModal(QStringLiteral("TTerminateFrm"), testsupport::kEventWaitMs))
        return fail("the closing did not end");
    p.click(QStringLiteral("TerminateFrm/KibExitBtn"));  // "종료"
    if (!p.waitFor([&] { return p.running() && p.modal().isEmpty(); }))
        return fail("the closing window stays");
    return asked || fail("nothing to close");
}

bool exitProgram(Program& p)
{
    if (!p.click(QStringLiteral("mnuExitMenuItem")))
        return false;
    // The exit status and code are final only after the process has ended, so waitEnd has to come
    // first.
    return p.waitEnd(30000) && !p.killedBySignal() && p.exitCode() == 0;
}

}  // namespace cashier

// ---------------------------------------------------------------------------------------------

QString makeMainDatabase(const testsupport::OwnCluster& cluster, const QString& name)
{
    // A new database can be created only while connected to an existing one, here "postgres". The
    // name is put straight into the statement, since an identifier cannot be a parameter. It must
    // be a plain lower-case word: PostgreSQL folds unquoted names to lower case, while the
    // returned text keeps the name as given.
    db::Connection admin;
    admin.open(cluster.text(QStringLiteral("postgres")), {});
    admin.execute(QStringLiteral("CREATE DATABASE ") + name, {});
    return cluster.text(name);
}

// Collects the first column in row order, trimmed. No rows give an empty list, so callers who want
// one value use value(0), which is then an empty text.
QStringList column(db::Connection& c, const QString& sql, const QVariantList& params)
{
    QStringList out;
    db::Recordset rs = c.query(sql, params);
    while (!rs.Eof()) {
        out << rs.value(0).toString().trimmed();
        rs.MoveNext();
    }
    return out;
}

// A result that is not a whole number becomes 0, which is why the look-up test casts prices to
// INTEGER in its SQL and checks that the first is above 0.
qint64 count(db::Connection& c, const QString& sql, const QVariantList& params)
{
    return c.scalar(sql, params).toLongLong();
}

}  // namespace e2e
