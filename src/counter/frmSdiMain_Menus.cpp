// The sales screen's window menu, the registration and edit buttons and the two clickable
// labels. The dialogs themselves come through gSdiLaunchers.

#include "counter/frmSdiMain.h"
#include "counter/untCustomerSel.h"
#include "counter/untPriceLevels.h"
#include "counter/untSdiLaunchers.h"
#include "counter/untSdiMain.h"
#include "foundation/untGetSetup5.h"
#include "foundation/untValues.h"
#include "journal/untDataRecSend.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/FocusSink.h"
#include "platform/ui/Guards.h"
#include "platform/ui/Modal.h"
#include "records/untCdeType_Customer.h"
#include "records/untCdeType_Goods.h"
#include "sale/untPanme.h"
#include "sale/untSaleHooks.h"
#include "sale/untSaleLines.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcutEvent>
#include <QTimer>

using platform::ui::guard;

namespace {

// Opens a menu of the bar as the keyboard does: its first command highlighted, so that the
// arrows and Enter go on from there.
void openMenuByKeys(QMenuBar& bar, QMenu& menu)
{
    bar.setActiveAction(menu.menuAction());
    const QList<QAction*> items = menu.actions();
    for (QAction* a : items)
        if (!a->isSeparator() && a->isVisible() && a->isEnabled()) {
            menu.setActiveAction(a);
            break;
        }
}

// Alt pressed and released with no other key between opens the bar's first menu, so that a
// keyboard-only counter reaches every command. Only while the sales screen has the keys: no menu,
// popup or modal window open. Every other key goes on to its control untouched. Alt with a menu's
// letter (the bar's own shortcut for the letter its caption marks) opens that menu the same way,
// the focus staying where it is: the bar's own handling would take the focus into the bar and so
// out of the open entry field.
class AltOpensMenu : public QObject {
public:
    AltOpensMenu(QMainWindow& screen, QMenu& first) : QObject(&screen), screen_(screen), first_(first) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A key from the display reaches the screen's window (not a widget) first, then the
        // control with the focus: only the control's delivery counts.
        const bool keyEvent = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
        if (keyEvent && !watched->isWidgetType())
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt)
                armed_ = armed_ || screenHasTheKeys(watched);
            else
                armed_ = false;
            break;
        case QEvent::KeyRelease:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt && armed_) {
                armed_ = false;
                if (screenHasTheKeys(watched)) {
                    openMenuByKeys(*screen_.menuBar(), first_);
                    return true;
                }
            }
            break;
        case QEvent::Shortcut:
            if (watched == screen_.menuBar())
                return openByLetter(static_cast<QShortcutEvent*>(event)->key());
            break;
        case QEvent::MouseButtonPress:
        case QEvent::WindowDeactivate:
            armed_ = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool screenHasTheKeys(QObject* watched) const
    {
        auto* w = qobject_cast<QWidget*>(watched);
        return w != nullptr && w->window() == &screen_ && QApplication::activePopupWidget() == nullptr &&
               QApplication::activeModalWidget() == nullptr;
    }
    bool openByLetter(const QKeySequence& key)
    {
        armed_ = false;
        const QList<QAction*> menus = screen_.menuBar()->actions();
        for (QAction* a : menus)
            if (a->menu() != nullptr && QKeySequence::mnemonic(a->text()) == key) {
                if (QApplication::activePopupWidget() == nullptr && QApplication::activeModalWidget() == nullptr)
                    openMenuByKeys(*screen_.menuBar(), *a->menu());
                return true;
            }
        return false;
    }

    QMainWindow& screen_;
    QMenu& first_;
    bool armed_ = false;
};

// The bar's own Alt handling, where the desktop's style has one, moves the focus to the bar and so
// out of the open entry field; this screen opens its menus itself, the focus staying where it is.
class NoAltNavigation : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

void TSdiMainFrm::buildMenu()
{
    // Items without a command are shown and do nothing. Each menu's caption marks its letter
    // (파일(F), 편집(E), 보기(V), 도구(T), 창(W), 작업(J), 유틸(U), 도움말(H)). Alt alone opens the
    // first menu, Alt with a menu's letter that menu; F10 stays with the entry line.
    const auto items = [](QMenu* menu, std::initializer_list<const char16_t*> captions) {
        for (const char16_t* c : captions) {
            if (c == nullptr)
                menu->addSeparator();
            else
                menu->addAction(QString::fromUtf16(c));
        }
    };
    const auto command = [this](QMenu* menu, const char16_t* caption, const char16_t* name,
                                void (TSdiMainFrm::*click)()) {
        QAction* a = menu->addAction(QString::fromUtf16(caption));
        a->setObjectName(QString::fromUtf16(name));
        connect(a, &QAction::triggered, this, guard(this, click));
        return a;
    };

    QMenu* file = menuBar()->addMenu(QStringLiteral("파일(&F)"));
    items(file, {u"새로 만들기", u"열기", nullptr, u"저장", u"다른 이름으로 저장", nullptr, u"인쇄", u"인쇄 미리 보기",
                 u"인쇄 설정", nullptr});
    mnuExitMenuItem = command(file, u"끝내기", u"mnuExitMenuItem", &TSdiMainFrm::mnuExitMenuItemClick);
    items(menuBar()->addMenu(QStringLiteral("편집(&E)")),
          {u"실행 취소", u"다시 실행", nullptr, u"잘라내기", u"복사", u"붙여넣기", nullptr, u"모두 선택"});
    items(menuBar()->addMenu(QStringLiteral("보기(&V)")), {u"도구 모음", u"상태 표시줄"});
    items(menuBar()->addMenu(QStringLiteral("도구(&T)")), {u"옵션"});
    items(menuBar()->addMenu(QStringLiteral("창(&W)")),
          {u"새 창", u"계단식 배열", u"세로 바둑판식 배열", u"가로 바둑판식 배열", u"모두 닫기", u"아이콘 정렬"});

    QMenu* work = menuBar()->addMenu(QStringLiteral("작업(&J)"));
    mnuCodeReceiveMenuItem =
        command(work, u"코드 불러 오기", u"mnuCodeReceiveMenuItem", &TSdiMainFrm::mnuCodeReceiveMenuItemClick);
    work->addSeparator();
    mnuTerminateMenuItem =
        command(work, u"마감 정산 작업", u"mnuTerminateMenuItem", &TSdiMainFrm::mnuTerminateMenuItemClick);
    mnuTemWaitMenuItem = command(work, u"마감 대기 조회", u"mnuTemWaitMenuItem", &TSdiMainFrm::mnuTemWaitMenuItemClick);
    work->addSeparator();
    mnuPanListMenuItem = command(work, u"판매 조회 작업", u"mnuPanListMenuItem", &TSdiMainFrm::mnuPanListMenuItemClick);
    mnuPanChitMenuItem = command(work, u"판매 전표 조회", u"mnuPanChitMenuItem", &TSdiMainFrm::mnuPanChitMenuItemClick);
    work->addSeparator();
    mnuPanGodsMenuItem = command(work, u"판매 상세 조회", u"mnuPanGodsMenuItem", &TSdiMainFrm::mnuPanGodsMenuItemClick);
    mnuCstGodsMenuItem = command(work, u"고객 상세 조회", u"mnuCstGodsMenuItem", &TSdiMainFrm::mnuCstGodsMenuItemClick);
    work->addSeparator();
    mnuPanTimeMenuItem = command(work, u"시간 판매 조회", u"mnuPanTimeMenuItem", &TSdiMainFrm::mnuPanTimeMenuItemClick);
    items(work, {u"- ", u"- ", u"- "});

    QMenu* util = menuBar()->addMenu(QStringLiteral("유틸(&U)"));
    mnuKeyHelpItem = command(util, u"단축 번호 설명서", u"mnuKeyHelpMenuItem", &TSdiMainFrm::mnuKeyHelpItemClick);
    util->addSeparator();
    mnuCalculateMenuItem = command(util, u"계 산 기", u"mnuCalculateMenuItem", &TSdiMainFrm::mnuCalculateMenuItemClick);
    mnuCoinCalcMenuItem = command(util, u"동전 계산기", u"mnuCoinCalcMenuItem", &TSdiMainFrm::mnuCoinCalcMenuItemClick);
    mnuCalendarMenuItem = command(util, u"달    력", u"mnuCalendarMenuItem", &TSdiMainFrm::mnuCalendarMenuItemClick);
    util->addSeparator();
    items(util, {u"- ", u"- ", u"- ", u"- ", u"- "});
    mnuSetup2MenuItem = command(util, u"환경 설정 작업", u"mnuSetup2MenuItem", &TSdiMainFrm::mnuSetup2MenuItemClick);

    QMenu* help = menuBar()->addMenu(QStringLiteral("도움말(&H)"));
    items(help, {u"목차", u"색인", u"검색", nullptr});
    mnuAboutItem = command(help, u"정보...", u"mnuAboutMenuItem", &TSdiMainFrm::mnuAboutItemClick);

    auto* barStyle = new NoAltNavigation;
    barStyle->setParent(menuBar());
    menuBar()->setStyle(barStyle);
    qApp->installEventFilter(new AltOpensMenu(*this, *file));
}

void TSdiMainFrm::parkFocus()
{
    leaveField(openField_);
    SetFocusBtn->park();
}

void TSdiMainFrm::runLauncher(Launcher which, const std::function<void()>& launcher)
{
    parkFocus();
    {
        platform::ui::ReentryGuard busy(launcherBusy_[which]);
        if (busy)
            callHook(launcher);
    }
    activateWindow();
    FocusGrid();
}

void TSdiMainFrm::runReport(const int& openFlag, const std::function<void()>& launcher, const QString& refusal)
{
    if (CountSaleLines() > 0) {
        platform::ui::messageBox(refusal, {}, platform::ui::MessageKind::Error, this);
        FocusGrid();
        return;
    }
    if (openFlag != 0)
        return;
    // The report windows are modal: once the launcher returns the grid takes the focus here,
    // and the housekeeping tick finds nothing left to do.
    giReportRefocus = 1;
    parkFocus();
    callHook(launcher);
    if (AnyReportOpen())
        return;
    giReportRefocus = 0;
    activateWindow();
    FocusGrid();
}

void TSdiMainFrm::mnuCodeReceiveMenuItemClick()
{
    parkFocus();
    if (giDbOnLine == 1) {
        Timer1->stop();
        const auto restart = qScopeGuard([this] { Timer1->start(); });
        const platform::ui::Answer answer =
            platform::ui::messageBox(CodeReceiveQuestion, {}, platform::ui::MessageKind::OkCancel, this);
        if (answer == platform::ui::Answer::Ok) {
            platform::ui::ReentryGuard busy(giDataRecvBusy);
            if (busy) {
                giCodeRecvOnly = 1;
                callHook(gSdiLaunchers.receiveCodes);
            }
        }
    }
    activateWindow();
    FocusGrid();
}

void TSdiMainFrm::mnuTerminateMenuItemClick()
{
    // The closing ends the day's sales so far: the last sale's total, received money and change
    // leave the panel.
    if (CountSaleLines() == 0 && giTerminateOpen == 0)
        ShowSaleTotalsLabels();
    runReport(giTerminateOpen, gSdiLaunchers.showTerminate, TerminateRefusedText);
}

void TSdiMainFrm::mnuTemWaitMenuItemClick() { runReport(giTemWaitOpen, gSdiLaunchers.showTemWait, ReportRefusedText); }

void TSdiMainFrm::mnuPanListMenuItemClick() { runReport(giPanListOpen, gSdiLaunchers.showPanList, ReportRefusedText); }

void TSdiMainFrm::mnuPanChitMenuItemClick() { runReport(giPanChitOpen, gSdiLaunchers.showPanChit, ReportRefusedText); }

void TSdiMainFrm::mnuPanGodsMenuItemClick() { runReport(giPanGodsOpen, gSdiLaunchers.showPanGods, ReportRefusedText); }

void TSdiMainFrm::mnuCstGodsMenuItemClick() { runReport(giCstGodsOpen, gSdiLaunchers.showCstGods, ReportRefusedText); }

void TSdiMainFrm::mnuPanTimeMenuItemClick() { runReport(giPanTimeOpen, gSdiLaunchers.showPanTime, ReportRefusedText); }

void TSdiMainFrm::mnuCalculateMenuItemClick() { runLauncher(Calculate, gSdiLaunchers.showCalculate); }

void TSdiMainFrm::mnuCoinCalcMenuItemClick() { runLauncher(CoinCalc, gSdiLaunchers.showCoinCalc); }

void TSdiMainFrm::mnuCalendarMenuItemClick() { runLauncher(Calendar, gSdiLaunchers.showCalendar); }

void TSdiMainFrm::mnuSetup2MenuItemClick() { runLauncher(Setup2, gSdiLaunchers.showSetup2); }

namespace {

bool registrationAllowed() { return giDbOnLine == 1 && PosGdsUpdate == 0; }

}  // namespace

void TSdiMainFrm::CstInsBtnClick()
{
    if (registrationAllowed())
        runLauncher(CstInst, gSdiLaunchers.showCstInst);
    else
        FocusGrid();
}

void TSdiMainFrm::CstEdtBtnClick()
{
    if (registrationAllowed() && CstCodeBuf.GcCcdKey != Currency()) {
        const Currency key = CstCodeBuf.GcCcdKey;
        runLauncher(CstEdit, gSdiLaunchers.showCstEdit);
        SelectCustomer(key, Currency());  // the edited customer, shown again
    }
    FocusGrid();
}

void TSdiMainFrm::GdsInsBtnClick()
{
    if (registrationAllowed())
        runLauncher(GdsInst, gSdiLaunchers.showGdsInst);
    else
        FocusGrid();
}

void TSdiMainFrm::GdsEdtBtnClick()
{
    if (registrationAllowed() && GdsCodeBuf.GcGcdKey != Currency()) {
        const Currency key = GdsCodeBuf.GcGcdKey;
        runLauncher(GdsEdit, gSdiLaunchers.showGdsEdit);
        AddGoodsLine(key);  // the edited goods and its price, read again; no line is added
    }
    FocusGrid();
}

void TSdiMainFrm::LogOnLblClick()
{
    const bool show = !KibPrintOnBtn->isVisible();
    for (QPushButton* b :
         {KibPrintOnBtn, KibDrawOnBtn, KibCoinOnBtn, KibSignOnBtn, CstInsBtn, CstEdtBtn, GdsInsBtn, GdsEdtBtn})
        b->setVisible(show);
}

void TSdiMainFrm::KibTotHabTitLblClick() { callHook(gEntryKeyActions.SpaceOnEntryLine); }

bool TSdiMainFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == LogOnLbl) {
            platform::ui::guarded(this, [this] { LogOnLblClick(); });
            return true;
        }
        if (watched == KibTotHabTitLbl) {
            platform::ui::guarded(this, [this] { KibTotHabTitLblClick(); });
            return true;
        }
    }
    return TSdiMainStub::eventFilter(watched, event);
}
