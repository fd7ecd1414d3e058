// The counter on its own X display, with no window manager and no help from the driver: the real
// program on a virtual display (Xvfb), worked by the display's own key events (xdotool) as a
// keyboard would, the drive channel only watching. The logon, a scan, the work menu by Alt+J and by
// Alt alone, a payment whose cash is typed after Esc, the closing by keys to its report and Esc out
// of it, a menu right after a message box, three codes typed by a keyboard-wedge scanner 0.6 s apart
// across the merge prompt, and the end.

#include "e2e/DemoShopTest.h"
#include "e2e/ProgramDriver.h"
#include "platform/SettingsFile.h"
#include "support/EventWait.h"
#include "support/TestSupport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using e2e::Program;
namespace cashier = e2e::cashier;

namespace {

// A screen's pixels, 0xRRGGBB each, row after row.
struct ScreenPixels {
    int width = 0, height = 0;
    std::vector<quint32> rgb;
    quint32 at(int x, int y) const
    {
        return rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

// Waits at most ms for a process asked to end, then kills it.
void bareAwaitEnd(QProcess& process, int ms)
{
    if (!process.waitForFinished(ms)) {
        process.kill();
        process.waitForFinished(ms);
    }
}

// A virtual X display for as long as the object lives, with no window manager.
class BareDisplay {
public:
    BareDisplay()
    {
        // Xvfb picks a free display and writes its number to the named descriptor (its output).
        // A key the tool presses is released at once by a scanner; on a loaded machine the tool's
        // release can come late enough for the display's own key repeat to type the digit twice.
        // Its screen is also a file in XWD form (-fbdir), read back by screen().
        server_.start(u"Xvfb"_s, {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1024x768x24"_s, u"-nolisten"_s,
                                  u"tcp"_s, u"-ardelay"_s, u"30000"_s, u"-fbdir"_s, screenDir_.path()});
        QDeadlineTimer deadline(20000);
        while (name_.isEmpty() && !deadline.hasExpired() && server_.state() != QProcess::NotRunning) {
            if (server_.canReadLine())
                name_ = u":"_s + QString::fromLatin1(server_.readLine()).trimmed();
            else
                server_.waitForReadyRead(100);
        }
    }
    ~BareDisplay()
    {
        server_.terminate();
        bareAwaitEnd(server_, 5000);
    }
    BareDisplay(const BareDisplay&) = delete;
    BareDisplay& operator=(const BareDisplay&) = delete;

    const QString& name() const { return name_; }

    // The display's own key events: xdotool with these arguments (a key such as "alt+j", or
    // "type" and a text); false when it failed or took more than ten seconds.
    bool xdotool(const QStringList& arguments) const
    {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_s, name_);
        tool.setProcessEnvironment(env);
        tool.start(u"xdotool"_s, arguments);
        if (!tool.waitForFinished(10000)) {
            tool.kill();
            tool.waitForFinished(5000);
            return false;
        }
        return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    }
    bool key(const QString& name) const { return xdotool({u"key"_s, name}); }

    // What the display shows now; null when its file cannot be read. The file is an XWD dump:
    // a header of 25 big-endian 32-bit fields (its own size first), the window name, a colour
    // map of 12 bytes an entry, then the pixels, 32 bits each in the byte order the header names.
    ScreenPixels screen() const
    {
        QFile f(screenDir_.filePath(u"Xvfb_screen0"_s));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray data = f.readAll();
        if (data.size() < 100)
            return {};
        std::array<quint32, 25> h{};
        for (std::size_t i = 0; i < h.size(); ++i)
            h[i] = qFromBigEndian<quint32>(data.constData() + 4 * i);
        const quint32 headerSize = h[0], width = h[4], height = h[5], byteOrder = h[7], bitsPerPixel = h[11],
                      bytesPerLine = h[12], colours = h[19];
        const qsizetype start = static_cast<qsizetype>(headerSize) + static_cast<qsizetype>(colours) * 12;
        if (bitsPerPixel != 32 || width == 0 || height == 0 ||
            start + static_cast<qsizetype>(bytesPerLine) * height > data.size())
            return {};
        ScreenPixels image{static_cast<int>(width), static_cast<int>(height), {}};
        image.rgb.reserve(static_cast<std::size_t>(width) * height);
        for (quint32 y = 0; y < height; ++y)
            for (quint32 x = 0; x < width; ++x) {
                const char* px = data.constData() + start + static_cast<qsizetype>(y * bytesPerLine + x * 4);
                const quint32 v = byteOrder == 0 ? qFromLittleEndian<quint32>(px) : qFromBigEndian<quint32>(px);
                image.rgb.push_back(v & 0xFFFFFFu);
            }
        return image;
    }
    // Typed as a keyboard-wedge scanner types a code: its characters quickly, then Enter.
    bool scan(const QString& code) const
    {
        return xdotool({u"type"_s, u"--delay"_s, u"15"_s, code}) && key(u"Return"_s);
    }
    // Enter, then each code and its Enter, in one burst with no delay between keys: what reaches the
    // display at once when a fast scanner reads the next customer's goods as the cashier's Enter goes.
    bool enterAndScan(const QStringList& codes) const
    {
        QStringList keys{u"key"_s, u"--delay"_s, u"0"_s, u"Return"_s};
        for (const QString& code : codes) {
            for (const QChar c : code)
                keys << QString(c);
            keys << u"Return"_s;
        }
        return xdotool(keys);
    }

private:
    QTemporaryDir screenDir_;
    QProcess server_;
    QString name_;
};

class BareDisplayRoad : public e2e::DemoShopTest {
protected:
    void SetUp() override
    {
        for (const QString& tool : {u"Xvfb"_s, u"xdotool"_s})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << tool.toStdString() << " is not installed (scripts/setup.sh installs it)";
        DemoShopTestOf::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The receipt prints without asking.
        ASSERT_TRUE(shop->setSetting(u"giSetPrintMenu"_s, u"1"_s));
        display = std::make_unique<BareDisplay>();
        ASSERT_FALSE(display->name().isEmpty()) << "Xvfb did not start";
    }

    std::unique_ptr<BareDisplay> display;
};

// The focus frame on the display: every pixel of the frame's colour lies in one ring three pixels
// wide, closed all round, at least 20 by 10 (a control's); its rectangle, or a null one.
QRect bareFocusFrame(const ScreenPixels& screen)
{
    constexpr quint32 frame = 0x0000C0;
    QRect box;
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x)
            if (screen.at(x, y) == frame)
                box |= QRect(x, y, 1, 1);
    if (box.width() < 20 || box.height() < 10)
        return {};
    const QRect inside = box.adjusted(3, 3, -3, -3);
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const bool ring = !inside.contains(x, y);
            if (ring != (screen.at(x, y) == frame))
                return {};
        }
    return box;
}

QString bareFocus(Program& p) { return p.focus().section(u'/', 1, 1); }
QString barePopup(Program& p) { return p.state().value(u"popup").toString(); }
std::string bareScreen(Program& p) { return QJsonDocument(p.state()).toJson(QJsonDocument::Compact).toStdString(); }

bool bareSalesKeys(Program& p)
{
    const QJsonObject st = p.state();
    return st.value(u"modal").toString().isEmpty() && st.value(u"active").toString().startsWith(u"TSdiMainFrm/") &&
           st.value(u"focus").toString().endsWith(u"/KibBarcodeTxt");
}

// The program on the display, its logon worked by keys up to "확인", which has the focus; null,
// with the failure added, when a step did not come.
std::unique_ptr<Program> bareLogOnUpToEnter(const BareDisplay& x, const e2e::Shop& shop)
{
    auto p = std::make_unique<Program>(
        shop, QStringList{u"QT_QPA_PLATFORM=xcb"_s, u"DISPLAY="_s + x.name(), u"KORVANE_DRIVE_OBSERVE=1"_s});
    if (!p->started()) {
        ADD_FAILURE() << p->output().toStdString();
        return nullptr;
    }
    for (const QString& field : {u"KibIDEdt"_s, u"KibPassEdt"_s, u"KibEnterBtn"_s}) {
        if (field != u"KibIDEdt")
            x.key(u"Return"_s);
        if (!p->waitFocus(field)) {
            ADD_FAILURE() << "no focus on " << field.toStdString() << ": " << bareScreen(*p);
            return nullptr;
        }
    }
    return p;
}

// The program on the display, logged on by keys, its sales screen having the keys; null, with the
// failure added, when a step did not come.
std::unique_ptr<Program> bareLoggedOn(const BareDisplay& x, const e2e::Shop& shop)
{
    std::unique_ptr<Program> p = bareLogOnUpToEnter(x, shop);
    if (p == nullptr)
        return nullptr;
    x.key(u"Return"_s);
    if (!p->waitFor([&] { return bareSalesKeys(*p); }, testsupport::kEventWaitMs)) {
        ADD_FAILURE() << "the sales screen has not the keys: " << bareScreen(*p);
        return nullptr;
    }
    return p;
}

// Space opens the payment, F2 and Enter the card window for the whole amount: its first field has
// the focus.
bool bareUpToCardWindow(const BareDisplay& x, Program& p)
{
    x.key(u"space"_s);
    if (!p.waitModal(u"TCashFrm"_s) || !p.waitFocus(u"KibRecvTxt"_s))
        return false;
    x.key(u"F2"_s);
    if (!p.waitFocus(u"KibCardTxt"_s))
        return false;
    x.key(u"Return"_s);
    return p.waitModal(u"TCardFrm"_s) && p.waitFocus(u"CardGbnTxt"_s);
}

// The name of the goods of that code, as the main database holds it.
QString bareGoodsName(const e2e::Shop& shop, const QString& code)
{
    db::Connection m = shop.main();
    return e2e::column(m,
                       u"SELECT g.GcdName FROM BarCode b JOIN GdsCode g ON g.GcdKey = b.BarGdsKey "
                       u"WHERE b.BarBarcode = ?"_s,
                       {code})
        .value(0)
        .trimmed();
}

qint64 barePosCount(const e2e::Shop& shop, const QString& sql)
{
    db::Connection pos = shop.pos();
    return e2e::count(pos, sql);
}

}  // namespace

TEST_F(BareDisplayRoad, TheWholeDayByTheDisplaysOwnKeysWithoutAWindowManager)
{
    const BareDisplay& x = *display;
    auto p = std::make_unique<Program>(
        *shop, QStringList{u"QT_QPA_PLATFORM=xcb"_s, u"DISPLAY="_s + x.name(), u"KORVANE_DRIVE_OBSERVE=1"_s});
    ASSERT_TRUE(p->started()) << p->output().toStdString();

    // Presses the key until the control of that name has the focus (at most `times` presses).
    const auto tabTo = [&](const QString& key, const QString& name, int times) {
        for (int i = 0; i < times && bareFocus(*p) != name; ++i) {
            const QString before = p->focus();
            x.key(key);
            p->waitFor([&] { return p->focus() != before; }, 2000);
        }
        return bareFocus(*p) == name;
    };
    // The menu opened by that key, then Down to the command and Enter.
    const auto menuCommand = [&](const QString& open, const QString& menu, const QString& command) {
        x.key(open);
        if (!p->waitFor([&] { return barePopup(*p) == menu; }, testsupport::kEventWaitMs))
            return false;
        for (int i = 0; i < 12 && p->state().value(u"item").toString() != command; ++i) {
            const QString before = p->state().value(u"item").toString();
            x.key(u"Down"_s);
            p->waitFor([&] { return p->state().value(u"item").toString() != before; }, 2000);
        }
        return p->state().value(u"item").toString() == command && x.key(u"Return"_s);
    };
    // Space, Enter on the amount received, Enter on "기록": written and printed.
    const auto payInCash = [&] {
        x.key(u"space"_s);
        if (!p->waitModal(u"TCashFrm"_s) || !p->waitFocus(u"KibRecvTxt"_s))
            return false;
        x.key(u"Return"_s);
        if (!p->waitFocus(u"KibWriteBtn"_s))
            return false;
        x.key(u"Return"_s);
        return p->waitFor([&] { return bareSalesKeys(*p); }, testsupport::kEventWaitMs);
    };
    const auto menuOpensAndCloses = [&](const QString& open, const QString& menu) {
        x.key(open);
        if (!p->waitFor([&] { return barePopup(*p) == menu; }, testsupport::kEventWaitMs))
            return false;
        x.key(u"Escape"_s);
        return p->waitFor([&] { return barePopup(*p).isEmpty() && bareSalesKeys(*p); }, testsupport::kEventWaitMs);
    };

    // 1. The logon window has the keys as it appears: Enter for the ID, the password and "확인".
    ASSERT_TRUE(p->waitFocus(u"KibIDEdt"_s)) << bareScreen(*p);
    ASSERT_TRUE(tabTo(u"Return"_s, u"KibEnterBtn"_s, 2)) << bareScreen(*p);
    x.key(u"Return"_s);
    ASSERT_TRUE(p->waitFor([&] { return bareSalesKeys(*p); }, testsupport::kEventWaitMs)) << bareScreen(*p);

    // A second copy started on the same counter shows "이미 실행 중" and ends once Enter closed it;
    // the running copy's screen has the keys again.
    {
        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : {std::pair{u"KORVANE_SETTINGS"_s, shop->settingsFile()},
                                          {u"KORVANE_DATA_DIR"_s, shop->dir()},
                                          {u"KORVANE_RUNTIME_DIR"_s, shop->dir() + u"/run"_s},
                                          {u"KORVANE_TIME_SERVICE"_s, u"http://127.0.0.1:9/"_s},
                                          {u"QT_QPA_PLATFORM"_s, u"xcb"_s},
                                          {u"DISPLAY"_s, x.name()}})
            env.insert(name, value);
        env.remove(u"KORVANE_DRIVE"_s);
        second.setProcessEnvironment(env);
        second.start(QStringLiteral(KORVANE_PROGRAM), {});
        ASSERT_TRUE(second.waitForStarted(10000));
        QDeadlineTimer shown(testsupport::kEventWaitMs);
        while (!x.xdotool({u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"^Korvane$"_s}) && !shown.hasExpired())
            second.waitForFinished(100);
        x.key(u"Return"_s);
        ASSERT_TRUE(second.waitForFinished(30000));
        EXPECT_EQ(second.exitCode(), 0);
    }

    // 2. A scan on the serial scanner; then the work menu by Alt+J and the file menu by Alt alone,
    // the keys never having gone through another window of the program.
    ASSERT_TRUE(cashier::scan(*p, *shop, codes.mid(0, 1))) << bareScreen(*p);
    ASSERT_TRUE(menuOpensAndCloses(u"alt+j"_s, u"작업(&J)"_s)) << bareScreen(*p);
    ASSERT_TRUE(menuOpensAndCloses(u"alt"_s, u"파일(&F)"_s)) << bareScreen(*p);

    // 3. Paid in cash by keys: Esc on the amount received puts the focus on "기록"; the amount the
    // customer hands over, typed there, is the cash received, and the sale is written with its change.
    x.key(u"space"_s);
    ASSERT_TRUE(p->waitModal(u"TCashFrm"_s) && p->waitFocus(u"KibRecvTxt"_s)) << bareScreen(*p);
    x.key(u"Escape"_s);
    ASSERT_TRUE(p->waitFocus(u"KibWriteBtn"_s)) << bareScreen(*p);
    ASSERT_TRUE(x.xdotool({u"type"_s, u"--delay"_s, u"30"_s, u"50000"_s}));
    ASSERT_TRUE(p->waitFor([&] { return p->read(u"KibRecvTxt"_s) == u"50000"_s; }, testsupport::kEventWaitMs))
        << bareScreen(*p);
    ASSERT_TRUE(bareFocus(*p) == u"KibRecvTxt") << bareScreen(*p);
    x.key(u"Return"_s);
    ASSERT_TRUE(p->waitFocus(u"KibWriteBtn"_s)) << bareScreen(*p);
    x.key(u"Return"_s);
    ASSERT_TRUE(p->waitFor([&] { return bareSalesKeys(*p); }, testsupport::kEventWaitMs)) << bareScreen(*p);
    ASSERT_EQ(barePosCount(*shop, u"SELECT COUNT(*) FROM PanChitCs WHERE PctYear <> 0"_s), 1);
    EXPECT_EQ(barePosCount(*shop, u"SELECT COUNT(*) FROM PanChitCs WHERE PctYear <> 0 AND PctRGum = 50000 "
                                  u"AND PctCGum = 50000 - PctHab AND PctCGum > 0"_s),
              1);

    // 4. The closing by keys: Alt+J, down to "마감 정산 작업"; Tab to "정산하기", Enter, Enter on the
    // question: the closing is stored and its report printed; Esc closes the window.
    ASSERT_TRUE(menuCommand(u"alt+j"_s, u"작업(&J)"_s, u"마감 정산 작업"_s)) << bareScreen(*p);
    ASSERT_TRUE(p->waitModal(u"TTerminateFrm"_s)) << bareScreen(*p);
    ASSERT_TRUE(tabTo(u"Tab"_s, u"KibDepositBtn"_s, 12)) << bareScreen(*p);
    const qint64 printed = shop->printedBytes();
    x.key(u"Return"_s);
    ASSERT_TRUE(p->waitModal(u"TYesNoFrm"_s) && p->waitFocus(u"KibEnterBtn"_s)) << bareScreen(*p);
    x.key(u"Return"_s);
    ASSERT_TRUE(p->waitFor([&] { return barePosCount(*shop, u"SELECT COUNT(*) FROM TemDataCs"_s) == 1; },
                           testsupport::kEventWaitMs))
        << bareScreen(*p);
    ASSERT_TRUE(p->waitFor([&] { return p->modal() == u"TTerminateFrm" && shop->printedBytes() > printed; },
                           testsupport::kEventWaitMs))
        << bareScreen(*p);
    // Esc on the list, which has the focus after the closing, closes the window.
    ASSERT_TRUE(p->waitFocus(u"vaSpread1"_s)) << bareScreen(*p);
    x.key(u"Escape"_s);
    ASSERT_TRUE(p->waitFor([&] { return bareSalesKeys(*p); }, testsupport::kEventWaitMs)) << bareScreen(*p);

    // 5. A message box answered by Enter, then a menu by its letter.
    ASSERT_TRUE(cashier::scan(*p, *shop, codes.mid(3, 1))) << bareScreen(*p);
    const qint64 first = cashier::total(*p).toLongLong();
    ASSERT_TRUE(menuCommand(u"alt+j"_s, u"작업(&J)"_s, u"마감 정산 작업"_s)) << bareScreen(*p);
    ASSERT_TRUE(p->waitModal(u"QMessageBox"_s)) << bareScreen(*p);
    EXPECT_EQ(p->state().value(u"message").toString(), u"* 계산중에는 정산작업이 불가능합니다 !"_s);
    x.key(u"Return"_s);
    ASSERT_TRUE(p->waitFor([&] { return bareSalesKeys(*p); }, testsupport::kEventWaitMs)) << bareScreen(*p);
    ASSERT_TRUE(menuOpensAndCloses(u"alt+u"_s, u"유틸(&U)"_s)) << bareScreen(*p);

    // 6. A keyboard-wedge scanner: B, B and C, 0.6 s apart. The second B opens the merge prompt;
    // C, typed into it, neither answers it nor is lost: Enter merges the two B, then C is entered.
    const QString b = codes.at(1);
    const QString c = codes.at(2);
    ASSERT_TRUE(x.scan(b));
    ASSERT_TRUE(p->waitFor([&] { return cashier::total(*p).toLongLong() > first; })) << bareScreen(*p);
    const qint64 priceB = cashier::total(*p).toLongLong() - first;
    QThread::msleep(600);
    ASSERT_TRUE(x.scan(b));
    // The prompt is up before C comes (a code typed before it is on the screen would reach the
    // screen, which is blocked by then).
    QDeadlineTimer spacing(600);
    ASSERT_TRUE(p->waitFor([&] { return p->modal() == u"TGdsRepeateFrm" && bareFocus(*p) == u"KibEnterBtn"; }))
        << bareScreen(*p);
    QThread::msleep(static_cast<unsigned long>(spacing.remainingTime()));
    ASSERT_TRUE(x.scan(c));
    EXPECT_FALSE(p->waitFor([&] { return p->modal() != u"TGdsRepeateFrm"; }, 1500))
        << "the code's Enter answered the prompt: " << bareScreen(*p);
    x.key(u"Return"_s);  // "확인": merged
    ASSERT_TRUE(
        p->waitFor([&] { return bareSalesKeys(*p) && p->read(u"KibTotSuLbl"_s) == u"4"_s; }, testsupport::kEventWaitMs))
        << bareScreen(*p);
    {
        // The lines: the scan of step 5, B twice in one line, C.
        const qint64 total = cashier::total(*p).toLongLong();
        EXPECT_GT(total, first + 2 * priceB);
    }

    // 7. Paid, and the end by keys: Alt, Down to "끝내기", Enter.
    ASSERT_TRUE(payInCash()) << bareScreen(*p);
    {
        db::Connection pos = shop->pos();
        EXPECT_EQ(e2e::column(pos, u"SELECT CAST(SUM(PcgSu) AS INTEGER) FROM PanGodsCs WHERE PcgYear <> 0"_s),
                  QStringList{u"5"_s});
    }
    ASSERT_TRUE(menuCommand(u"alt"_s, u"파일(&F)"_s, u"끝내기"_s)) << bareScreen(*p);
    ASSERT_TRUE(p->waitEnd(30000)) << bareScreen(*p);
    EXPECT_FALSE(p->killedBySignal());
    EXPECT_EQ(p->exitCode(), 0);
}

// A keyboard-wedge scanner used at once after the logon: two codes, the first as the logon's last
// Enter goes (or a little later) and the second 0.3 s after it, while the start still runs (its
// exchange window opens over the screen meanwhile). Each is kept whole and sold once, also when
// the machine is too busy to run the program until both codes are typed: it then reads the Enter
// and every key after it at once, the codes reaching the logon while it checks the cashier.
TEST_F(BareDisplayRoad, TwoCodesScannedInTheFirstSecondAfterTheLogonAreBothSold)
{
    const BareDisplay& x = *display;
    struct Case {
        int afterEnterMs;
        bool busy;
    };
    for (const auto& [afterEnterMs, busy] : {Case{0, true}, Case{0, false}, Case{150, false}, Case{700, false}}) {
        SCOPED_TRACE(testing::Message() << afterEnterMs << (busy ? " ms, busy" : " ms"));
        if (afterEnterMs != 0 || !busy) {
            // A shop of its own: the sale left on the screen is not brought back.
            mainDb = std::make_unique<testsupport::TempDatabase>(db::Engine::PostgreSQL);
            makeShop(mainDb->connectionText());
            ASSERT_TRUE(shop->setSetting(u"giSetPrintMenu"_s, u"1"_s));
        }
        const std::unique_ptr<Program> p = bareLogOnUpToEnter(x, *shop);
        ASSERT_TRUE(p != nullptr);

        {
            if (busy)
                p->pause(true);
            const auto goesOn = qScopeGuard([&] { p->pause(false); });
            x.key(u"Return"_s);
            QThread::msleep(static_cast<unsigned long>(afterEnterMs));
            ASSERT_TRUE(x.scan(codes.at(0)));
            QThread::msleep(300);
            ASSERT_TRUE(x.scan(codes.at(1)));
        }

        ASSERT_TRUE(p->waitFor([&] { return bareSalesKeys(*p) && p->read(u"KibTotSuLbl"_s) == u"2"_s; },
                               testsupport::kEventWaitMs))
            << bareScreen(*p) << p->output().toStdString();
        // Nothing was told (no code cut into an unknown one), the entry line is empty, and the
        // last line is the second code's goods.
        EXPECT_FALSE(p->waitFor([&] { return !p->modal().isEmpty(); }, 1000)) << bareScreen(*p);
        EXPECT_EQ(p->read(u"KibBarcodeTxt"_s), QString()) << bareScreen(*p);
        EXPECT_EQ(p->read(u"GdsInfoNameLbl"_s), bareGoodsName(*shop, codes.at(1)));
    }
}

// A code scanned right after another whose Enter opens a prompt, read together by a machine too
// busy to run the program meanwhile: the second code's keys were sent to the sales screen, which
// the prompt blocks by the time they are handed over. They go to the prompt, which holds them as a
// code: Enter merges the repeated goods, then the code is sold.
TEST_F(BareDisplayRoad, ACodeScannedBehindTheMergePromptOnABusyMachineIsSold)
{
    const BareDisplay& x = *display;
    const std::unique_ptr<Program> p = bareLoggedOn(x, *shop);
    ASSERT_TRUE(p != nullptr);
    const QString b = codes.at(1);
    const QString c = codes.at(2);
    ASSERT_TRUE(x.scan(b));
    ASSERT_TRUE(p->waitFor([&] { return p->read(u"KibTotSuLbl"_s) == u"1"_s; })) << bareScreen(*p);

    {
        p->pause(true);
        const auto goesOn = qScopeGuard([&] { p->pause(false); });
        ASSERT_TRUE(x.scan(b));
        ASSERT_TRUE(x.scan(c));
    }
    ASSERT_TRUE(p->waitFor([&] { return p->modal() == u"TGdsRepeateFrm" && bareFocus(*p) == u"KibEnterBtn"; }))
        << bareScreen(*p);
    // The code's Enter did not answer the prompt.
    EXPECT_FALSE(p->waitFor([&] { return p->modal() != u"TGdsRepeateFrm"; }, 1500)) << bareScreen(*p);
    x.key(u"Return"_s);  // "확인": merged
    ASSERT_TRUE(
        p->waitFor([&] { return bareSalesKeys(*p) && p->read(u"KibTotSuLbl"_s) == u"3"_s; }, testsupport::kEventWaitMs))
        << bareScreen(*p) << p->output().toStdString();
    EXPECT_EQ(p->read(u"GdsInfoNameLbl"_s), bareGoodsName(*shop, c));
}

// What the cashier sees on the display itself: the logon window's focused field, then its "확인",
// and the card window's first field, each inside the one focus frame.
TEST_F(BareDisplayRoad, TheLogonAndTheCardWindowShowTheFocusFramedOnTheDisplay)
{
    const BareDisplay& x = *display;
    auto p = std::make_unique<Program>(
        *shop, QStringList{u"QT_QPA_PLATFORM=xcb"_s, u"DISPLAY="_s + x.name(), u"KORVANE_DRIVE_OBSERVE=1"_s});
    ASSERT_TRUE(p->started()) << p->output().toStdString();
    // The frame drawn round the focused control, once the display shows it (at most ten seconds).
    const auto framed = [&] {
        QRect r;
        p->waitFor([&] { return !(r = bareFocusFrame(x.screen())).isNull(); }, 10000);
        return r;
    };

    ASSERT_TRUE(p->waitFocus(u"KibIDEdt"_s)) << bareScreen(*p);
    const QRect idField = framed();
    EXPECT_FALSE(idField.isNull()) << "the ID field is not framed";
    x.key(u"Return"_s);
    ASSERT_TRUE(p->waitFocus(u"KibPassEdt"_s)) << bareScreen(*p);
    x.key(u"Return"_s);
    ASSERT_TRUE(p->waitFocus(u"KibEnterBtn"_s)) << bareScreen(*p);
    const QRect enter = framed();
    EXPECT_FALSE(enter.isNull()) << "\"확인\" is not framed";
    EXPECT_NE(enter, idField);

    x.key(u"Return"_s);
    ASSERT_TRUE(p->waitFor([&] { return bareSalesKeys(*p); }, testsupport::kEventWaitMs)) << bareScreen(*p);
    ASSERT_TRUE(x.scan(codes.at(0)));
    ASSERT_TRUE(p->waitFor([&] { return p->read(u"KibTotSuLbl"_s) == u"1"_s; })) << bareScreen(*p);
    ASSERT_TRUE(bareUpToCardWindow(x, *p)) << bareScreen(*p);
    EXPECT_FALSE(framed().isNull()) << "the card window's field is not framed";
}

namespace {

// The goods of those codes, as the main database keys them (the oracle for what was sold).
QStringList bareGoodsOf(const e2e::Shop& shop, const QStringList& codes)
{
    db::Connection m = shop.main();
    QStringList keys;
    for (const QString& code : codes)
        keys
            << e2e::column(m, u"SELECT CAST(BarGdsKey AS BIGINT) FROM BarCode WHERE BarBarcode = ?"_s, {code}).value(0);
    return keys;
}

// The goods of every line the counter sold, sale after sale, line after line.
QStringList bareGoodsSold(const e2e::Shop& shop)
{
    db::Connection pos = shop.pos();
    return e2e::column(pos, u"SELECT CAST(PcgGdsKey AS INTEGER) FROM PanGodsCs WHERE PcgYear <> 0 "
                            u"ORDER BY PcgChtNo, PcgSeqNo"_s);
}

// Space opens the payment on the amount received, Enter takes it: "기록" has the focus.
bool bareUpToWrite(const BareDisplay& x, Program& p)
{
    x.key(u"space"_s);
    if (!p.waitModal(u"TCashFrm"_s) || !p.waitFocus(u"KibRecvTxt"_s))
        return false;
    x.key(u"Return"_s);
    return p.waitFocus(u"KibWriteBtn"_s);
}

// The sales screen has the keys with that many goods on it, and nothing is told meanwhile.
::testing::AssertionResult bareGoodsOnScreen(Program& p, int goods)
{
    const QString want = QString::number(goods);
    if (!p.waitFor([&] { return bareSalesKeys(p) && p.read(u"KibTotSuLbl"_s) == want; }, testsupport::kEventWaitMs))
        return ::testing::AssertionFailure()
               << "not " << goods << " goods on the screen but "
               << p.read(u"KibTotSuLbl"_s).value_or(QString()).toStdString() << ", line \""
               << p.read(u"KibBarcodeTxt"_s).value_or(QString()).toStdString() << "\": " << bareScreen(p);
    if (p.waitFor([&] { return !p.modal().isEmpty() || p.read(u"KibTotSuLbl"_s) != want; }, 1000))
        return ::testing::AssertionFailure() << "told or changed: " << bareScreen(p);
    if (p.read(u"KibBarcodeTxt"_s) != QString())
        return ::testing::AssertionFailure() << "left on the entry line: " << bareScreen(p);
    return ::testing::AssertionSuccess();
}

}  // namespace

// A fast scanner reads the next customer's codes as the cashier's Enter goes, and the display
// gets the Enter and both codes in one burst: at the logon's "확인" (the start's windows open)
// and at the payment's "기록" (the payment window writes and closes). Each code is sold whole,
// once, in the order scanned, and nothing is told.
TEST_F(BareDisplayRoad, CodesScannedInOneBurstWithTheEnterThatClosesAWindowAreEachSoldWhole)
{
    const BareDisplay& x = *display;
    const std::unique_ptr<Program> p = bareLogOnUpToEnter(x, *shop);
    ASSERT_TRUE(p != nullptr);
    ASSERT_TRUE(x.enterAndScan({codes.at(0), codes.at(1)}));
    ASSERT_TRUE(bareGoodsOnScreen(*p, 2)) << p->output().toStdString();

    ASSERT_TRUE(bareUpToWrite(x, *p)) << bareScreen(*p);
    ASSERT_TRUE(x.enterAndScan({codes.at(2), codes.at(3)}));
    ASSERT_TRUE(bareGoodsOnScreen(*p, 2)) << p->output().toStdString();
    EXPECT_EQ(barePosCount(*shop, u"SELECT COUNT(*) FROM PanChitCs WHERE PctYear <> 0"_s), 1);

    ASSERT_TRUE(bareUpToWrite(x, *p)) << bareScreen(*p);
    x.key(u"Return"_s);
    ASSERT_TRUE(p->waitFor([&] { return bareSalesKeys(*p); }, testsupport::kEventWaitMs)) << bareScreen(*p);
    ASSERT_TRUE(p->waitFor([&] {
        return barePosCount(*shop, u"SELECT COUNT(*) FROM PanChitCs WHERE PctYear <> 0"_s) == 2;
    })) << bareScreen(*p);
    EXPECT_EQ(bareGoodsSold(*shop), bareGoodsOf(*shop, codes.mid(0, 4)));
}

// A code scanned while the payment's receipt question is open waits: its Enter does not answer
// the question, the cashier's own Enter does (no receipt), then the code is the next sale's.
TEST_F(BareDisplayRoad, ACodeScannedWhileTheReceiptQuestionIsOpenWaitsForItsAnswer)
{
    ASSERT_TRUE(shop->setSetting(u"giSetPrintMenu"_s, u"0"_s));
    const BareDisplay& x = *display;
    const std::unique_ptr<Program> p = bareLoggedOn(x, *shop);
    ASSERT_TRUE(p != nullptr);
    ASSERT_TRUE(x.scan(codes.at(0)));
    ASSERT_TRUE(bareGoodsOnScreen(*p, 1));
    ASSERT_TRUE(bareUpToWrite(x, *p)) << bareScreen(*p);
    x.key(u"Return"_s);
    ASSERT_TRUE(p->waitModal(u"TPrintOnOffFrm"_s) && p->waitFocus(u"PrintOffBtn"_s)) << bareScreen(*p);
    const qint64 printed = shop->printedBytes();

    ASSERT_TRUE(x.scan(codes.at(1)));
    EXPECT_FALSE(p->waitFor([&] { return p->modal() != u"TPrintOnOffFrm"; }, 1500))
        << "the code's Enter answered the question: " << bareScreen(*p);
    x.key(u"Return"_s);  // "영수증 출력 안함"
    ASSERT_TRUE(bareGoodsOnScreen(*p, 1)) << p->output().toStdString();
    EXPECT_EQ(shop->printedBytes(), printed);
    EXPECT_EQ(bareGoodsSold(*shop), bareGoodsOf(*shop, codes.mid(0, 1)));
    EXPECT_EQ(p->read(u"GdsInfoNameLbl"_s), bareGoodsName(*shop, codes.at(1)));
}
// Another program holds the counter's database locked for 20 s from the logon's Enter: the codes
// scanned with the Enter, 6 s and 12 s after it wait for the start and are each sold whole, once.
TEST_F(BareDisplayRoad, CodesScannedWhileTheCounterDatabaseIsLockedThroughTheStartAreSoldWhole)
{
    const BareDisplay& x = *display;
    const std::unique_ptr<Program> p = bareLogOnUpToEnter(x, *shop);
    ASSERT_TRUE(p != nullptr);
    db::Connection holder;  // another program, its write lock held
    holder.open(db::ConnectionText::parse(shop->posText()));
    holder.execute(u"BEGIN EXCLUSIVE"_s);
    QDeadlineTimer locked(20000);
    ASSERT_TRUE(x.enterAndScan({codes.at(0)}));
    QThread::msleep(6000);
    ASSERT_TRUE(x.scan(codes.at(1)));
    QThread::msleep(6000);
    ASSERT_TRUE(x.scan(codes.at(2)));
    QThread::msleep(static_cast<unsigned long>(locked.remainingTime()));
    holder.execute(u"ROLLBACK"_s);
    holder.close();
    // What the start tells of the lock is answered; the codes wait behind it.
    QStringList told;
    for (int i = 0; i < 5 && p->waitFor([&] { return p->modal().startsWith(u"QMessageBox"); }, 3000); ++i) {
        told << p->state().value(u"message").toString();
        x.key(u"Return"_s);
        p->waitFor([&] { return !p->modal().startsWith(u"QMessageBox"); }, 3000);
    }
    ASSERT_TRUE(bareGoodsOnScreen(*p, 3)) << told.join(u" | "_s).toStdString() << p->output().toStdString();

    ASSERT_TRUE(bareUpToWrite(x, *p)) << bareScreen(*p);
    x.key(u"Return"_s);
    ASSERT_TRUE(p->waitFor([&] {
        return barePosCount(*shop, u"SELECT COUNT(*) FROM PanChitCs WHERE PctYear <> 0"_s) == 1;
    })) << bareScreen(*p);
    EXPECT_EQ(bareGoodsSold(*shop), bareGoodsOf(*shop, codes.mid(0, 3)));
}

namespace {

// The simulated IC program (tests/peers/ic_program) on the shop's settings file, answering the
// first card job only `lateMs` after it came; it ends with the object.
class BareIcProgram {
public:
    BareIcProgram(const e2e::Shop& shop, int lateMs)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"KORVANE_SETTINGS"_s, shop.settingsFile());
        process_.setProcessEnvironment(env);
        process_.start(QStringLiteral(KORVANE_PEER_DIR "/peer_ic_program"), {u"late"_s, QString::number(lateMs)});
        ready_ = process_.waitForReadyRead(testsupport::kEventWaitMs);
    }
    ~BareIcProgram()
    {
        process_.closeWriteChannel();  // it works until its input closes
        bareAwaitEnd(process_, 3000);
    }
    BareIcProgram(const BareIcProgram&) = delete;
    BareIcProgram& operator=(const BareIcProgram&) = delete;
    bool ready() const { return ready_; }
    // The card jobs it was asked ("job <amount>"), as it reported them.
    QStringList jobs()
    {
        process_.waitForReadyRead(50);
        while (process_.canReadLine())
            lines_ << QString::fromUtf8(process_.readLine()).trimmed();
        return lines_.filter(QRegularExpression(u"^job "_s));
    }

private:
    QProcess process_;
    bool ready_ = false;
    QStringList lines_;
};

// The card job's flag in the mailbox (the shop's settings file): "0" while the IC program works.
QString bareCardJobFlag(const e2e::Shop& shop)
{
    const testsupport::EnvScope file("KORVANE_SETTINGS", shop.settingsFile());
    return platform::GetSettingValue(u"KibPanme"_s, u"KibPosSet"_s, u"giVanCardDanFlg"_s);
}

}  // namespace

// A card sale whose card goes to the IC program, which answers late: the card window is left while
// the program works ("결과를 기다리지 않고 닫을까요 ?" answered yes), the sale is held (PgDn) and
// recalled from the held list (PgDn on the empty screen), and the program approves only after the
// recall. The recalled sale is the same sale: its card window offers that approval and takes it,
// once; the program was asked once and the approval is on one journal slip and once on main.
TEST_F(BareDisplayRoad, AHeldSaleWhoseCardTheIcProgramApprovesAfterTheRecallTakesItsOwnApprovalOnce)
{
    ASSERT_TRUE(shop->setSetting(u"giSetVb6Ic"_s, u"1"_s));
    ASSERT_TRUE(shop->setSetting(u"gsSetTicCmd"_s, u"true"_s));  // the test runs the IC program itself
    BareIcProgram ic(*shop, 9000);
    ASSERT_TRUE(ic.ready());
    const BareDisplay& x = *display;
    const std::unique_ptr<Program> p = bareLoggedOn(x, *shop);
    ASSERT_TRUE(p != nullptr);
    ASSERT_TRUE(x.scan(codes.at(0)));
    ASSERT_TRUE(bareGoodsOnScreen(*p, 1));
    const QString total = cashier::total(*p);

    // The whole sale on the card; its request goes to the IC program, which keeps it.
    ASSERT_TRUE(bareUpToCardWindow(x, *p)) << bareScreen(*p);
    x.key(u"Return"_s);
    ASSERT_TRUE(p->waitFor([&] { return ic.jobs().size() == 1; })) << bareScreen(*p);

    // The card window left while the program works, the payment window closed.
    QStringList told;
    const auto answerYes = [&] {
        if (!p->waitFocus(u"KibEnterBtn"_s))
            return false;
        told << p->read(u"YesNoFrm/KibTitleLbl"_s).value_or(QString());
        x.key(u"Return"_s);
        return true;
    };
    x.key(u"Escape"_s);
    ASSERT_TRUE(p->waitModal(u"TYesNoFrm"_s)) << bareScreen(*p);
    ASSERT_TRUE(answerYes()) << bareScreen(*p);
    ASSERT_TRUE(p->waitFor([&] { return p->modal() == u"TCashFrm"; })) << bareScreen(*p);
    x.key(u"Escape"_s);
    ASSERT_TRUE(p->waitFor([&] { return bareSalesKeys(*p); }, testsupport::kEventWaitMs)) << bareScreen(*p);

    // Held, and recalled from the held list, the program still at work.
    x.key(u"Next"_s);
    ASSERT_TRUE(p->waitFor([&] { return bareSalesKeys(*p) && p->read(u"KibTotSuLbl"_s) == u"0"_s; })) << bareScreen(*p);
    x.key(u"Next"_s);
    // The list takes the display's keys once its grid has the focus.
    ASSERT_TRUE(p->waitModal(u"TWatHelpFrm"_s) && p->waitFocus(u"vaSpread1"_s)) << bareScreen(*p);
    x.key(u"Return"_s);
    ASSERT_TRUE(bareGoodsOnScreen(*p, 1)) << bareScreen(*p);
    EXPECT_EQ(cashier::total(*p), total);
    ASSERT_EQ(bareCardJobFlag(*shop), u"0"_s) << "the IC program answered before the recall";

    // The program approves; the card window of the recalled sale offers that approval and takes it.
    ASSERT_TRUE(p->waitFor([&] { return bareCardJobFlag(*shop) == u"1"; }, 20000));
    x.key(u"space"_s);
    ASSERT_TRUE(p->waitModal(u"TCashFrm"_s) && p->waitFocus(u"KibRecvTxt"_s)) << bareScreen(*p);
    x.key(u"F2"_s);
    ASSERT_TRUE(p->waitFocus(u"KibCardTxt"_s)) << bareScreen(*p);
    x.key(u"Return"_s);
    // Every question is answered yes, every message read and closed, until the sale is written.
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        const QString m = p->modal();
        if (m == u"TYesNoFrm") {
            ASSERT_TRUE(answerYes()) << bareScreen(*p);
        } else if (m == u"QMessageBox") {
            told << p->state().value(u"message").toString();
            x.key(u"Return"_s);
        } else if (m == u"TCardFrm" && bareFocus(*p) == u"CardGbnTxt") {
            x.key(u"Return"_s);
        } else if (m == u"TCashFrm" && bareFocus(*p) == u"KibRecvTxt") {
            x.key(u"Return"_s);
        } else if (m == u"TCashFrm" && bareFocus(*p) == u"KibWriteBtn") {
            x.key(u"Return"_s);
        } else if (m.isEmpty() && barePosCount(*shop, u"SELECT COUNT(*) FROM PanChitCs WHERE PctYear <> 0"_s) > 0) {
            break;
        }
        const std::string before = bareScreen(*p);
        p->waitFor([&] { return bareScreen(*p) != before; }, 1500);
    }
    ASSERT_TRUE(p->waitFor([&] { return bareSalesKeys(*p); })) << bareScreen(*p) << told.join(u" | "_s).toStdString();

    // The oracle: the program was asked once; its approval is on one journal slip and once on main,
    // the sale written once, and no approval was refused as another sale's.
    EXPECT_EQ(ic.jobs().size(), 1) << ic.jobs().join(u", "_s).toStdString();
    EXPECT_TRUE(told.filter(u"승인이 아닙니다"_s).isEmpty()) << told.join(u" | "_s).toStdString();
    // Offered at most once: whether the card window asks depends on when the program's answer is
    // read, seen asked on a quiet machine and not on a loaded one; the approval taken is checked on
    // the slip and on main below.
    EXPECT_LE(told.filter(u"받을까요"_s).size(), 1)
        << "the approval was offered more than once: " << told.join(u" | "_s).toStdString();
    EXPECT_EQ(barePosCount(*shop, u"SELECT COUNT(*) FROM PanChitCs WHERE PctYear <> 0"_s), 1);
    EXPECT_EQ(barePosCount(
                  *shop, u"SELECT COUNT(*) FROM PanChitCs WHERE PctYear <> 0 AND "
                         u"((PctCmitNo1 LIKE 'IC%' AND PctCard1 <> 0) OR (PctCmitNo2 LIKE 'IC%' AND PctCard2 <> 0))"_s),
              1);
    db::Connection m = shop->main();
    EXPECT_EQ(e2e::count(m, u"SELECT COUNT(*) FROM PanChit WHERE PctCmitNo LIKE 'IC%' AND PctCard <> 0"_s) +
                  e2e::count(m, u"SELECT COUNT(*) FROM PanCard WHERE PcdCmitNo LIKE 'IC%' AND PcdCardGum <> 0"_s),
              1);
    EXPECT_EQ(bareGoodsSold(*shop), bareGoodsOf(*shop, codes.mid(0, 1)));
}
