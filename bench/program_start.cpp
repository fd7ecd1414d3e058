// The program's start as the cashier meets it, on a fresh demo shop (the shop tool's demo content,
// both databases SQLite): the program (build target korvane) started as a process of its own on
// the offscreen platform and watched through its drive channel (KORVANE_DRIVE), as the
// end-to-end tests drive it.
//
//   Start/raw        a trivial Qt program showing one dialog: this program started again with
//                    --raw-window (a QApplication, one dialog, the drive channel)
//   Start/program    start (exec) to the logon window shown: the first answer of the program's
//                    event loop that finds the logon window visible
//   FirstTick/raw    the same trivial program: Enter on its button shows a second window and starts
//                    a one-second timer whose tick writes a label (the floor the screen's timer sets)
//   FirstTick/program  the Enter on "확인" (the pre-filled cashier) to the sales screen's first
//                    timer tick done (the clock label no longer "00:00:00"), the start's data
//                    exchange with the receive of the masters included
//
// Each iteration starts on a fresh copy of the shop and kills the program at its end. The time
// service is a loopback port where nothing listens (the request is refused at once), as in the
// end-to-end tests; KORVANE_BENCH_TIME_SERVICE names another address ("builtin": the program's
// own). KORVANE_BENCH_PROGRAM runs another build of the program (side by side comparisons);
// KORVANE_BENCH_LOG names a file that collects the output of the programs started.
// Besides the real time, cpu_ms is the CPU time of the measured process's main thread until the
// measured moment (/proc/<pid>/schedstat). Medians: --benchmark_repetitions=5.

#include "platform/ui/DriveChannel.h"
#include "support/BenchSupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLocalSocket>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kBoundMs = 60000;
constexpr int kPollMs = 2;
const QString kStartClock = QStringLiteral("00:00:00");

#ifndef KORVANE_PROGRAM
#define KORVANE_PROGRAM ""
#endif
#ifndef KORVANE_SHOP_TOOL
#define KORVANE_SHOP_TOOL ""
#endif

QString programPath()
{
    const QString own = qEnvironmentVariable("KORVANE_BENCH_PROGRAM");
    return own.isEmpty() ? QStringLiteral(KORVANE_PROGRAM) : own;
}

// --raw-window: the trivial program of the raw sides. Its dialog's button (focused) shows a main
// window and starts a one-second timer whose first tick writes the clock label.
int runRawWindow(int argc, char** argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("RawDialog"));
    auto* button = new QPushButton(QStringLiteral("확인"), &dialog);
    button->setObjectName(QStringLiteral("KibEnterBtn"));
    (new QVBoxLayout(&dialog))->addWidget(button);
    QMainWindow screen;
    screen.setObjectName(QStringLiteral("RawScreen"));
    auto* clock = new QLabel(kStartClock, &screen);
    clock->setObjectName(QStringLiteral("KibClockLbl"));
    screen.setCentralWidget(clock);
    QTimer timer;
    timer.setInterval(1000);
    QObject::connect(&timer, &QTimer::timeout, clock,
                     [clock] { clock->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss"))); });
    QObject::connect(button, &QPushButton::clicked, &screen, [&] {
        screen.show();
        timer.start();
    });
    dialog.show();
    dialog.activateWindow();
    button->setFocus(Qt::OtherFocusReason);
    if (!platform::ui::startDriveChannel())
        return 1;
    return QApplication::exec();
}

// Milliseconds the main thread of the process ran on a processor so far; 0 when unknown.
double cpuMs(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/schedstat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.readAll().split(' ').value(0).toDouble() / 1e6;
}

// The fresh demo shop: made once by the shop tool into `live`, kept as `pristine`, and put back
// before every start (the settings file names the databases by their path in `live`).
class DemoShop {
public:
    DemoShop()
    {
        QDir().mkpath(live());
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KORVANE_SETTINGS"), settingsFile());
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral(KORVANE_SHOP_TOOL), {QStringLiteral("--data"), live(), QStringLiteral("--demo")});
        if (!tool.waitForFinished(120000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
            throw std::runtime_error("the shop tool failed: " + tool.readAllStandardError().toStdString());
        copyFiles(live(), pristine());
    }

    // The shop as the tool left it.
    void reset() const
    {
        QDir(live()).removeRecursively();
        copyFiles(pristine(), live());
        QDir().mkpath(live() + QStringLiteral("/run"));
    }

    QString live() const { return dir_.filePath(QStringLiteral("shop")); }
    QString settingsFile() const { return live() + QStringLiteral("/KibPanme.ini"); }

private:
    QString pristine() const { return dir_.filePath(QStringLiteral("pristine")); }

    static void copyFiles(const QString& from, const QString& to)
    {
        QDir().mkpath(to);
        for (const QString& name : QDir(from).entryList(QDir::Files))
            if (!QFile::copy(from + u'/' + name, to + u'/' + name))
                throw std::runtime_error("cannot copy the shop's file " + name.toStdString());
    }

    benchsupport::TempDir dir_;
};

DemoShop& demoShop()
{
    static DemoShop shop;
    return shop;
}

// One run of a program, watched through its drive channel.
class Run {
public:
    Run(const QString& program, const QStringList& arguments, const QString& folder)
        : socketPath_(folder + QStringLiteral("/drive.sock"))
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KORVANE_SETTINGS"), folder + QStringLiteral("/KibPanme.ini"));
        env.insert(QStringLiteral("KORVANE_DATA_DIR"), folder);
        env.insert(QStringLiteral("KORVANE_RUNTIME_DIR"), folder + QStringLiteral("/run"));
        env.insert(QStringLiteral("KORVANE_DRIVE"), socketPath_);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("KORVANE_FAULT"));
        const QString timeService =
            qEnvironmentVariable("KORVANE_BENCH_TIME_SERVICE", QStringLiteral("http://127.0.0.1:9/"));
        if (timeService == u"builtin")
            env.remove(QStringLiteral("KORVANE_TIME_SERVICE"));
        else
            env.insert(QStringLiteral("KORVANE_TIME_SERVICE"), timeService);
        QFile::remove(socketPath_);
        process_.setProcessEnvironment(env);
        // Its output goes to the file KORVANE_BENCH_LOG names (appended), else nowhere.
        const QString log = qEnvironmentVariable("KORVANE_BENCH_LOG");
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.setStandardOutputFile(log.isEmpty() ? QProcess::nullDevice() : log, QIODevice::Append);
        started_ = benchsupport::Clock::now();
        process_.start(program, arguments);
    }

    ~Run()
    {
        socket_.abort();
        process_.kill();
        process_.waitForFinished(10000);
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    benchsupport::Clock::time_point started() const { return started_; }
    double cpuMs() const { return ::cpuMs(process_.processId()); }

    // Connects to the channel as soon as it listens; false at the bound or when the program ended.
    bool connect()
    {
        QDeadlineTimer deadline(kBoundMs);
        while (!deadline.hasExpired()) {
            if (process_.state() == QProcess::NotRunning && !process_.waitForStarted(kBoundMs))
                return false;
            socket_.connectToServer(socketPath_);
            if (socket_.waitForConnected(100))
                return true;
            QThread::msleep(kPollMs);
        }
        return false;
    }

    QJsonObject ask(const QJsonObject& request)
    {
        socket_.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
        socket_.flush();
        QDeadlineTimer deadline(kBoundMs);
        while (!socket_.canReadLine()) {
            if (deadline.hasExpired() || socket_.state() != QLocalSocket::ConnectedState)
                return {};
            socket_.waitForReadyRead(50);
        }
        return QJsonDocument::fromJson(socket_.readLine()).object();
    }

    std::optional<QString> read(const QString& name, bool mustBeVisible)
    {
        const QJsonObject a = ask({{QStringLiteral("op"), QStringLiteral("read")}, {QStringLiteral("name"), name}});
        if (!a.value(u"ok").toBool() || (mustBeVisible && !a.value(u"visible").toBool()))
            return std::nullopt;
        return a.value(u"text").toString();
    }

    void key(const QString& name)
    {
        ask({{QStringLiteral("op"), QStringLiteral("key")}, {QStringLiteral("key"), name}});
    }

    QString focus() { return ask({{QStringLiteral("op"), QStringLiteral("state")}}).value(u"focus").toString(); }

    // Asks until `done` holds; false at the bound.
    template <class Done>
    bool waitFor(Done done)
    {
        QDeadlineTimer deadline(kBoundMs);
        while (!deadline.hasExpired()) {
            if (socket_.state() != QLocalSocket::ConnectedState)
                return false;
            if (done())
                return true;
            QThread::msleep(kPollMs);
        }
        return false;
    }

    // Connects and asks until the window of that name is visible; false at the bound.
    bool waitShown(const QString& window)
    {
        return connect() && waitFor([&] { return read(window, true).has_value(); });
    }

private:
    QProcess process_;
    QLocalSocket socket_;
    QString socketPath_;
    benchsupport::Clock::time_point started_;
};

struct Sides {
    QString program;
    QStringList arguments;
    QString firstWindow;  // the window shown first
};

Sides sidesOf(bool raw)
{
    if (raw)
        return {QCoreApplication::applicationFilePath(), {QStringLiteral("--raw-window")}, QStringLiteral("RawDialog")};
    return {programPath(), {}, QStringLiteral("LogOnFrm")};
}

// The folder a run works in: the fresh demo shop, or an empty one for the raw program.
QString freshFolder(bool raw)
{
    if (raw) {
        static benchsupport::TempDir dir;
        return dir.path();
    }
    demoShop().reset();
    return demoShop().live();
}

// What one run measured: the real time in seconds and the main thread's CPU time in ms, or
// what did not come.
struct Figures {
    double seconds = 0;
    double cpuMs = 0;
    const char* failed = nullptr;
};

// One run per iteration, on a fresh folder, up to its first window shown; `measure` takes it on
// from there.
void eachRun(benchmark::State& state, bool raw, const std::function<Figures(Run&)>& measure)
{
    const Sides sides = sidesOf(raw);
    std::vector<double> cpu;
    for (auto _ : state) {
        const QString folder = freshFolder(raw);
        Run run(sides.program, sides.arguments, folder);
        const Figures f =
            run.waitShown(sides.firstWindow) ? measure(run) : Figures{0, 0, "the first window was not shown"};
        if (f.failed != nullptr)
            return state.SkipWithError(f.failed);
        state.SetIterationTime(f.seconds);
        cpu.push_back(f.cpuMs);
    }
    state.counters["cpu_ms"] = benchsupport::median(cpu);
}

// Start (exec) to the first window shown.
void startToFirstWindow(benchmark::State& state, bool raw)
{
    eachRun(state, raw, [](Run& run) {
        return Figures{benchsupport::micros(run.started(), benchsupport::Clock::now()) / 1e6, run.cpuMs()};
    });
}

// The Enter that accepts the pre-filled cashier to the first timer tick done.
void logOnToFirstTick(benchmark::State& state, bool raw)
{
    eachRun(state, raw, [](Run& run) {
        // Enter in the ID, then in the password: the focus on "확인" (one Enter per control).
        QString pressedIn;
        const bool onButton = run.waitFor([&] {
            const QString focus = run.focus().section(u'/', 1, 1);
            if (focus == u"KibEnterBtn")
                return true;
            if (!focus.isEmpty() && focus != pressedIn) {
                run.key(QStringLiteral("Return"));
                pressedIn = focus;
            }
            return false;
        });
        if (!onButton)
            return Figures{0, 0, "the focus never came to the logon button"};
        const double cpuBefore = run.cpuMs();
        const auto enter = benchsupport::Clock::now();
        run.key(QStringLiteral("Return"));
        const auto ticked = [&] {
            const std::optional<QString> clock = run.read(QStringLiteral("KibClockLbl"), true);
            return clock.has_value() && !clock->isEmpty() && *clock != kStartClock;
        };
        if (!run.waitFor(ticked))
            return Figures{0, 0, "the first timer tick never came"};
        return Figures{benchsupport::micros(enter, benchsupport::Clock::now()) / 1e6, run.cpuMs() - cpuBefore};
    });
}

int iterations() { return qEnvironmentVariableIsSet("KORVANE_BENCH_SMOKE") ? 1 : 5; }

void registerAll()
{
    for (const bool raw : {true, false}) {
        const char* side = raw ? "raw" : "program";
        benchmark::RegisterBenchmark((std::string("Start/") + side).c_str(), startToFirstWindow, raw)
            ->UseManualTime()
            ->Iterations(iterations())
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("FirstTick/") + side).c_str(), logOnToFirstTick, raw)
            ->UseManualTime()
            ->Iterations(iterations())
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--raw-window") == 0)
            return runRawWindow(argc, argv);
    registerAll();
    return benchsupport::runBenchmarks(argc, argv);
}
