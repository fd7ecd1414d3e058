/*
 * A tape calculator and a twelve-month calendar, each shown modally. The calculator's state is the
 * text in Memo1: buttons append to it, and evaluation hands the whole text to the free function
 * CalcTapeEvaluate, then replaces tape and total with what comes back. In the calendar the first
 * month leads and the other eleven are derived from its selected date. Both windows reset
 * themselves when shown and are destroyed on closing, so nothing carries over to the next opening.
 */
#include "backoffice/frmCalculate.h"

#include "backoffice/untCalculate.h"
#include "platform/Clock.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/Guards.h"
#include "platform/ui/KeyHandlers.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Modal.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

using platform::ui::guard;
using platform::ui::guarded;
namespace vk = platform::ui::vk;

namespace {

// The buttons refuse focus so that a click leaves the keyboard on the tape, and autoDefault is off
// so that QDialog does not turn Enter into a button press.
QPushButton* calcButton(QWidget* parent, const QString& caption, const QString& name)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumSize(56, 44);
    return b;
}

}  // namespace

// ---------------------------------------------------------------- the calculator

TCalculateFrm::TCalculateFrm(QWidget* parent)
    : QDialog(parent)
    , Memo1(new QPlainTextEdit(this))
    , NumTotTxt(new QLineEdit(this))
    , NumDotBtn(calcButton(this, QStringLiteral("."), QStringLiteral("NumDotBtn")))
    , NumSgnBtn(calcButton(this, QStringLiteral("+/-"), QStringLiteral("NumSgnBtn")))
    , NumPerBtn(calcButton(this, QStringLiteral("%"), QStringLiteral("NumPerBtn")))
    , NumAddBtn(calcButton(this, QStringLiteral("＋"), QStringLiteral("NumAddBtn")))
    , NumSubBtn(calcButton(this, QStringLiteral("－"), QStringLiteral("NumSubBtn")))
    , NumMulBtn(calcButton(this, QStringLiteral("×"), QStringLiteral("NumMulBtn")))
    , NumDivBtn(calcButton(this, QStringLiteral("÷"), QStringLiteral("NumDivBtn")))
    , NumEqualBtn(calcButton(this, QStringLiteral("＝"), QStringLiteral("NumEqualBtn")))
    , NumBsBtn(calcButton(this, QStringLiteral("←"), QStringLiteral("NumBsBtn")))
    , NumClsBtn(calcButton(this, QStringLiteral("C"), QStringLiteral("NumClsBtn")))
    , NumAllClsBtn(calcButton(this, QStringLiteral("AC"), QStringLiteral("NumAllClsBtn")))
    , NumAutoChk(new QCheckBox(QStringLiteral("편집(F1)"), this))
    , Label1(new QLabel(QStringLiteral("전체삭제(F4)"), this))
{
    // The total is read-only and takes no focus, which leaves the tape as the one place for
    // typing.
    setObjectName(QStringLiteral("CalculateFrm"));
    setWindowTitle(QStringLiteral("계산기"));
    setModal(true);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    NumTotTxt->setObjectName(QStringLiteral("NumTotTxt"));
    NumAutoChk->setObjectName(QStringLiteral("NumAutoChk"));
    NumAutoChk->setFocusPolicy(Qt::NoFocus);
    NumTotTxt->setReadOnly(true);
    NumTotTxt->setAlignment(Qt::AlignRight);
    NumTotTxt->setFocusPolicy(Qt::NoFocus);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The tape reads like an adding machine's: every line right-aligned.
    QTextOption tapeOption = Memo1->document()->defaultTextOption();
    // defaultTextOption returns a copy, so the changed option has to be set back on the document
    // to take effect.
    tapeOption.setAlignment(Qt::AlignRight);
    Memo1->document()->setDefaultTextOption(tapeOption);
    Memo1->setMinimumHeight(200);

    auto* pad = new QGridLayout;
    for (int d = 0; d < 10; ++d) {
        // The digit buttons are created here rather than in the initialiser list, so this loop
        // must run before the rows table below reads NumBtn. The click handler captures d by
        // value, as the loop variable is gone by the time of a click.
        NumBtn[static_cast<std::size_t>(d)] = calcButton(this, QString::number(d), QStringLiteral("Num%1Btn").arg(d));
        QPushButton* b = NumBtn[static_cast<std::size_t>(d)];
        connect(b, &QPushButton::clicked, this, guard(this, [this, d] { AppendTape(QString::number(d)); }));
    }
    // 7 8 9 ÷ / 4 5 6 × / 1 2 3 － / 0 . +/- ＋ / % ← C AC / ＝
    const std::array<std::array<QPushButton*, 4>, 5> rows{{
        {NumBtn[7], NumBtn[8], NumBtn[9], NumDivBtn},
        {NumBtn[4], NumBtn[5], NumBtn[6], NumMulBtn},
        {NumBtn[1], NumBtn[2], NumBtn[3], NumSubBtn},
        {NumBtn[0], NumDotBtn, NumSgnBtn, NumAddBtn},
        {NumPerBtn, NumBsBtn, NumClsBtn, NumAllClsBtn},
    }};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c)
            pad->addWidget(rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)], r, c);
    // The equals button takes a sixth row of its own, spanning all four columns.
    pad->addWidget(NumEqualBtn, 5, 0, 1, 4);

    auto* hints = new QHBoxLayout;
    hints->addWidget(NumAutoChk);
    hints->addStretch(1);
    hints->addWidget(Label1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);
    layout->addWidget(NumTotTxt);
    layout->addLayout(hints);
    layout->addLayout(pad);

    connect(NumDotBtn, &QPushButton::clicked, this, guard(this, [this] { AppendTape(QStringLiteral(".")); }));
    connect(NumSgnBtn, &QPushButton::clicked, this, guard(this, [this] { AppendTape(QStringLiteral("-")); }));
    connect(NumPerBtn, &QPushButton::clicked, this, guard(this, [this] { AppendTape(QStringLiteral("%")); }));
    // ＋ and ＝ do the same thing: they evaluate and append no sign. The other three operators also
    // write their own sign.
    connect(NumAddBtn, &QPushButton::clicked, this, guard(this, &TCalculateFrm::CalcTapeEvaluate));
    connect(NumEqualBtn, &QPushButton::clicked, this, guard(this, &TCalculateFrm::CalcTapeEvaluate));
    const std::array<std::pair<QPushButton*, QString>, 3> operators{{
        {NumSubBtn, QStringLiteral("-")},
        {NumMulBtn, QStringLiteral("*")},
        {NumDivBtn, QStringLiteral("/")},
    }};
    // The captions show typographic signs, but the tape receives plain "-", "*" and "/".
    for (const auto& [button, op] : operators)
        connect(button, &QPushButton::clicked, this, guard(this, [this, op] {
                    // Evaluation comes first, so it sees the tape without a dangling operator.
                    // With "12" on the tape, × evaluates "12" and then puts "*" at the end of the
                    // resulting tape.
                    CalcTapeEvaluate();
                    AppendTape(op);
                }));
    connect(NumBsBtn, &QPushButton::clicked, this, guard(this, &TCalculateFrm::Backspace));
    connect(NumClsBtn, &QPushButton::clicked, this, guard(this, &TCalculateFrm::ClearAll));
    connect(NumAllClsBtn, &QPushButton::clicked, this, guard(this, &TCalculateFrm::ClearAll));
    // Two routes watch the tape's keys: memoKeyDown handles key codes such as Esc and F4, while
    // the event filter looks for the typed "=" character.
    platform::ui::onKeyDown(Memo1, [this](int& key, Qt::KeyboardModifiers) { memoKeyDown(key); });
    Memo1->installEventFilter(this);
}

// A spontaneous show event comes from the window system, for instance on restoring a minimised
// window. Skipping it keeps the tape from being wiped in the middle of a calculation.
void TCalculateFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

// ActivationChange also arrives when the window loses activation, hence the isActiveWindow test.
// Only the first activation after FormShow moves the focus.
void TCalculateFrm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !activated_) {
        activated_ = true;
        Memo1->setFocus();
    }
}

// The typed "=" evaluates, and is then typed into the tape as well.
bool TCalculateFrm::eventFilter(QObject* watched, QEvent* event)
{
    // Comparing the text instead of a key code catches "=" whichever key produces it. The event is
    // not consumed, so the editor still inserts the character after the evaluation.
    if (watched == Memo1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->text() == QStringLiteral("="))
        guarded(this, [this] { CalcTapeEvaluate(); });
    return QDialog::eventFilter(watched, event);
}

// Setting key to 0 swallows the key. Return is left as it is, so the editor still receives it.
void TCalculateFrm::memoKeyDown(int& key)
{
    switch (key) {
    case vk::Escape:
        key = 0;
        close();
        break;
    case vk::Return:
        // The key breaks the line afterwards in both modes.
        if (!NumAutoChk->isChecked())
            CalcTapeEvaluate();
        break;
    // The check box takes no keyboard focus, so F1 is its keyboard switch; while it is checked,
    // Return skips the evaluation.
    case vk::F1:
        key = 0;
        NumAutoChk->toggle();
        break;
    case vk::F1 + 3:  // F4
        key = 0;
        ClearAll();
        break;
    default:
        break;
    }
}

void TCalculateFrm::FormShow()
{
    activated_ = false;
    Memo1->clear();
    NumTotTxt->clear();
}

// The total is cleared before evaluating, so a tape that cannot be evaluated shows an empty total
// instead of an outdated one, and its text stays as typed.
void TCalculateFrm::CalcTapeEvaluate()
{
    NumTotTxt->clear();
    // The leading :: selects the free function; without it the name would resolve to this method.
    const CalcTapeResult r = ::CalcTapeEvaluate(Memo1->toPlainText());
    if (!r.evaluated)
        return;
    Memo1->setPlainText(r.tape);
    NumTotTxt->setText(r.totalText);
    // setPlainText puts the caret back at the start, so it is moved to the end for the next entry.
    Memo1->moveCursor(QTextCursor::End);
}

// The caret may be anywhere, or text may be selected, after a click in the tape. Moving to the end
// first drops the selection, which insertPlainText would otherwise overwrite.
void TCalculateFrm::AppendTape(const QString& text)
{
    Memo1->moveCursor(QTextCursor::End);
    Memo1->insertPlainText(text);
    Memo1->moveCursor(QTextCursor::End);
    Memo1->setFocus();
}

// Shared by C, AC and F4, which therefore have the same effect: tape and total are both emptied.
void TCalculateFrm::ClearAll()
{
    Memo1->clear();
    NumTotTxt->clear();
    Memo1->setFocus();
}

// Deletes at the caret, not at the end of the tape, and removes a selection as a whole. At the
// very start nothing happens. The total keeps its old value until the next evaluation.
void TCalculateFrm::Backspace()
{
    Memo1->setFocus();
    QTextCursor cursor = Memo1->textCursor();
    cursor.deletePreviousChar();
    Memo1->setTextCursor(cursor);
}

// showModal runs while this call is still active, so the static counter turns away a second
// request until the first window closes.
void ShowCalculateFrm(QWidget* parent)
{
    static int open = 0;
    platform::ui::ReentryGuard g(open);
    if (!g)
        return;
    TCalculateFrm form(parent);
    platform::ui::showModal(form);
}

// ---------------------------------------------------------------- the calendar

TCalendarFrm::TCalendarFrm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CalendarFrm"));
    setWindowTitle(QStringLiteral("달력"));
    setModal(true);
    auto* layout = new QGridLayout(this);
    // The months fill four rows of three: n = 4, the fifth calendar, lands in row 1, column 1.
    // Only the first has a navigation bar, since the others follow it.
    for (int n = 0; n < 12; ++n) {
        auto* c = new QCalendarWidget(this);
        c->setObjectName(QStringLiteral("MonthCalendar%1").arg(n + 1));
        c->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        c->setNavigationBarVisible(n == 0);
        MonthCalendar[static_cast<std::size_t>(n)] = c;
        layout->addWidget(c, n / 3, n % 3);
    }
    // clicked is emitted for mouse clicks on a date, not for setSelectedDate, so filling the
    // months from code cannot trigger this slot again.
    connect(MonthCalendar[0], &QCalendarWidget::clicked, this, guard(this, &TCalendarFrm::FillMonths));
}

void TCalendarFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

// Starts from today. FillMonths must be called explicitly, because selecting a date from code
// emits no clicked signal.
void TCalendarFrm::FormShow()
{
    MonthCalendar[0]->setSelectedDate(platform::currentDateTime().date());
    FillMonths();
}

// Index 0 is skipped because that calendar is the source. With a March date selected there, the
// second calendar turns to April; the page is set along with the date so that the right month is
// visible.
void TCalendarFrm::FillMonths()
{
    const std::array<QDate, 12> months = CalendarMonths(MonthCalendar[0]->selectedDate());
    for (std::size_t n = 1; n < months.size(); ++n) {
        MonthCalendar[n]->setSelectedDate(months[n]);
        MonthCalendar[n]->setCurrentPage(months[n].year(), months[n].month());
    }
}

// Has its own counter, independent of the calculator's, so one tool being open does not by itself
// block this function.
void ShowCalendarFrm(QWidget* parent)
{
    static int open = 0;
    platform::ui::ReentryGuard g(open);
    if (!g)
        return;
    TCalendarFrm form(parent);
    platform::ui::showModal(form);
}
