// The closing, deposit, closing-wait and coin calculator windows, driven by keys offscreen.

#include "backoffice/closingFixture.h"
#include "backoffice/frmCoinCalc.h"
#include "backoffice/frmDeposit.h"
#include "backoffice/frmTemWait.h"
#include "backoffice/frmTerminate.h"
#include "backoffice/untCoinCalc.h"
#include "backoffice/untDeposit.h"
#include "backoffice/untTerminate.h"
#include "foundation/untRegistry.h"
#include "platform/db/FaultPoint.h"
#include "platform/grid/SpreadGrid.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Modal.h"
#include "sale/untPanSnapshot.h"
#include "sale/untPanme.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <stdexcept>

using closingtest::ClosingDb;
using platform::ui::Answer;
using platform::ui::ModalScript;
using platform::ui::showModal;

namespace {

void key(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }
void type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
// A button pressed as the cashier does: focused, then Enter.
void press(QPushButton* b)
{
    b->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(b, Qt::Key_Return);
}

class ClosingWindows : public ClosingDb {
protected:
    void TearDown() override
    {
        for (int i = 1; i <= 9; ++i)
            SaveSetting(KibPanme, KibPosSet, QStringLiteral("PosSalePrn%1").arg(i), {});
        WriteCoinSets({});
        WriteInitGum({});
        giSetKey = 0;
        ClosingDb::TearDown();
    }
};

}  // namespace

TEST(CoinCalcWindow, CountsByKeysAndStartsEmpty)
{
    TCalcCoinFrm form;
    QStringList seen;
    bool closedByEsc = false;
    for (int run = 0; run < 2; ++run) {
        ModalScript script;
        script.onNextDialog([&](QDialog& d) {
            if (run == 1) {
                seen << form.panel->fields[0]->text() << form.panel->KibTotLbl->text();
                key(Qt::Key_Escape);
                closedByEsc = !d.isVisible();
                return;
            }
            EXPECT_EQ(QApplication::focusWidget(), form.panel->fields[0]);
            type(QStringLiteral("3"));
            key(Qt::Key_Return);  // 50,000: empty
            key(Qt::Key_Down);
            type(QStringLiteral("10000"));  // 10,000 won: too many
            key(Qt::Key_Return);
            type(QStringLiteral("-5"));  // 5,000 won: negative
            for (int i = 0; i < 5; ++i)
                key(Qt::Key_Return);
            type(QStringLiteral("7"));  // 10 won
            key(Qt::Key_Return);        // back to the first field
            seen << form.panel->fields[2]->text() << form.panel->fields[3]->text() << form.panel->amounts[0]->text()
                 << form.panel->KibTot1Lbl->text() << form.panel->KibTot3Lbl->text() << form.panel->KibTotLbl->text();
            EXPECT_EQ(QApplication::focusWidget(), form.panel->fields[0]);
            key(Qt::Key_Up);  // from the first to the last
            EXPECT_EQ(QApplication::focusWidget(), form.panel->fields[8]);
            d.close();
        });
        showModal(form);
    }
    EXPECT_EQ(seen, (QStringList{{},
                                 {},
                                 QStringLiteral("300,000"),
                                 QStringLiteral("300,000"),
                                 QStringLiteral("70"),
                                 QStringLiteral("300,070"),
                                 {},
                                 {}}));
    EXPECT_TRUE(closedByEsc);
}

TEST_P(ClosingWindows, DepositByKeysWithAndWithoutPassword)
{
    giSetKey = 2;
    TDepositFrm form;
    {
        ModalScript script;
        script.onNextDialog([&](QDialog&) {
            EXPECT_EQ(QApplication::focusWidget(), form.KibTextTxt);
            type(QStringLiteral("5."));
            key(Qt::Key_Return);  // to "확인"
            EXPECT_EQ(form.KibTextTxt->text(), QStringLiteral("5,000"));
            key(Qt::Key_Return);  // stored
            EXPECT_EQ(QApplication::focusWidget(), form.KibExitBtn);
            EXPECT_EQ(form.grid()->MaxRows(), 1);
            EXPECT_EQ(form.grid()->GetText(2, 1), QStringLiteral("5,000"));
            key(Qt::Key_Return);  // "닫기"
        });
        showModal(form);
        EXPECT_EQ(script.dialogsClosedByScript(), 0);
    }
    EXPECT_EQ(journal(905), QStringList{QStringLiteral("입금금액:5000")});

    // With a password: a wrong one stores nothing, the right one (with a quote) stores.
    SetRegChar(QStringLiteral("PosDepositPass"), QStringLiteral("o'k"), 0);
    for (const QString& password : {QStringLiteral("no"), QStringLiteral("o'k")}) {
        ModalScript s;
        s.onNextDialog([&](QDialog&) {
            type(QStringLiteral("-2"));
            key(Qt::Key_Return);
            key(Qt::Key_Return);
        });
        s.onNextDialog([&](QDialog& prompt) {
            EXPECT_EQ(prompt.windowTitle(), QStringLiteral("비밀번호변경"));
            type(password);
            const auto* field = prompt.findChild<QLineEdit*>(QStringLiteral("KibPassTxt"));
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->displayText(), QString(password.size(), u'*'));
            key(Qt::Key_Return);
            key(Qt::Key_Return);
        });
        showModal(form);
        if (password == QStringLiteral("no"))  // the amount stays typed: closing says it was not recorded
            EXPECT_EQ(s.messageTexts(), (QStringList{QStringLiteral("* 중간입금용 비밀번호가 틀립니다 !"),
                                                     QStringLiteral("* 입력한 중간입금은 기록되지 않았습니다 !")}));
        else
            EXPECT_TRUE(s.messageTexts().isEmpty());
    }
    EXPECT_EQ(journal(905), (QStringList{QStringLiteral("입금금액:5000"), QStringLiteral("입금금액:-2")}));
}

// The deposit list shows every column whole in its window, the largest deposit either way among
// its rows: no column is cut and nothing lies beyond the right edge.
TEST_P(ClosingWindows, TheDepositListShowsEveryColumnWhole)
{
    SaveDeposit(Currency::fromWhole(-9'999'999));
    SaveDeposit(Currency::fromWhole(9'999'999));
    TDepositFrm form;
    ModalScript script;
    QStringList cut;
    bool scrolls = true;
    script.onNextDialog([&](QDialog&) {
        platform::SpreadGrid* g = form.grid();
        const int margin = g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1;
        const QFontMetrics fm(g->font());
        for (int c = 1; c <= 7; ++c) {
            QStringList texts{g->model()->headerData(c - 1, Qt::Horizontal).toString()};
            for (int r = 1; r <= g->MaxRows(); ++r)
                texts << g->GetText(c, r);
            for (const QString& t : texts)
                if (fm.horizontalAdvance(t) + 2 * margin > g->ColWidth(c))
                    cut << QStringLiteral("%1:%2").arg(c).arg(t);
        }
        scrolls = g->columnViewportPosition(6) + g->columnWidth(6) > g->viewport()->width() ||
                  g->horizontalScrollBar()->maximum() > 0;
        key(Qt::Key_Escape);
    });
    showModal(form);
    EXPECT_EQ(form.grid()->MaxRows(), 2);
    EXPECT_EQ(cut.join(u' ').toStdString(), "");
    EXPECT_FALSE(scrolls);
}

// Esc closes the deposit window as always; over an amount typed and not recorded (in the field,
// or on "확인" after Enter) it says so first. With nothing typed, or after "확인" recorded, it
// closes without a word.
// The button Enter would press is drawn framed, though the window, not Tab, moved the focus there.
TEST_P(ClosingWindows, TheDepositWindowsFocusedButtonIsFramed)
{
    TDepositFrm form;
    ModalScript script;
    QImage framed, plain;
    QWidget* focused = nullptr;
    script.onNextDialog([&](QDialog&) {
        type(QStringLiteral("5"));
        key(Qt::Key_Return);  // to "확인"
        focused = QApplication::focusWidget();
        framed = form.KibEnterBtn->grab().toImage();
        form.KibTextTxt->setFocus(Qt::OtherFocusReason);
        plain = form.KibEnterBtn->grab().toImage();
        key(Qt::Key_Escape);
    });
    showModal(form);
    EXPECT_EQ(focused, form.KibEnterBtn);
    EXPECT_NE(framed, plain) << "the focus is not drawn";
}

TEST_P(ClosingWindows, DepositClosedOverAnUnrecordedAmountSaysSo)
{
    TDepositFrm form;
    ModalScript script;
    script.onNextDialog([&](QDialog&) {
        type(QStringLiteral("50000"));
        key(Qt::Key_Escape);
    });
    script.onNextDialog([&](QDialog&) {
        type(QStringLiteral("50000"));
        key(Qt::Key_Return);  // to "확인"
        EXPECT_EQ(QApplication::focusWidget(), form.KibEnterBtn);
        key(Qt::Key_Escape);
    });
    script.onNextDialog([&](QDialog&) { key(Qt::Key_Escape); });
    script.onNextDialog([&](QDialog&) {
        type(QStringLiteral("50000"));
        key(Qt::Key_Return);
        key(Qt::Key_Return);  // recorded
        key(Qt::Key_Escape);
    });
    for (int run = 0; run < 4; ++run)
        showModal(form);
    EXPECT_EQ(script.dialogsClosedByScript(), 0);
    const QString told = QStringLiteral("* 입력한 중간입금은 기록되지 않았습니다 !");
    EXPECT_EQ(script.messageTexts(), (QStringList{told, told}));
    EXPECT_EQ(journal(905), QStringList{QStringLiteral("입금금액:50000")});
}

// The main commit's answer is lost at "확인": the cashier is told it will be booked once, the list
// shows it (it is counted on the counter at once), and the second "확인" finds it booked and says
// so, the list still showing it once.
TEST_P(ClosingWindows, DepositWhoseAnswerWasLostIsShownOnceAtTheSecondConfirm)
{
    goOnline();
    closingtest::armAtCommit(closingtest::CommitOf::Main, db::fault::Action::UnknownOutcome,
                             QStringLiteral("deposit-write"));
    TDepositFrm form;
    ModalScript script;
    script.onNextDialog([&](QDialog&) {
        type(QStringLiteral("50000"));
        key(Qt::Key_Return);  // to "확인"
        key(Qt::Key_Return);  // the answer is lost
        EXPECT_EQ(form.grid()->MaxRows(), 1);
        press(form.KibEnterBtn);
        EXPECT_EQ(form.grid()->MaxRows(), 1);
        EXPECT_EQ(form.grid()->GetText(2, 1), QStringLiteral("50,000"));
        EXPECT_TRUE(form.KibTextTxt->text().isEmpty());
        key(Qt::Key_Escape);
    });
    showModal(form);
    db::setFaultHook({});
    const QStringList told = script.messageTexts();
    ASSERT_EQ(told.size(), 2);
    EXPECT_EQ(told[0], UnconfirmedDepositText);
    EXPECT_TRUE(told[1].contains(QStringLiteral("50,000원이 한 번 기록되었습니다"))) << told[1].toStdString();
    EXPECT_EQ(journal(905), QStringList{QStringLiteral("입금금액:50000")});
}

// Left over the amount told "확인불가", the window says the deposit will be booked once (not that
// it was not recorded); it is then booked once.
TEST_P(ClosingWindows, DepositWindowLeftAfterAnUnconfirmedAnswerSaysItWillBeBookedOnce)
{
    goOnline();
    closingtest::armAtCommit(closingtest::CommitOf::Main, db::fault::Action::UnknownLost,
                             QStringLiteral("deposit-write"));
    TDepositFrm form;
    ModalScript script;
    script.onNextDialog([&](QDialog&) {
        type(QStringLiteral("50000"));
        key(Qt::Key_Return);  // to "확인"
        key(Qt::Key_Return);  // the answer is lost
        key(Qt::Key_Escape);
    });
    showModal(form);
    db::setFaultHook({});
    db::fault::disarm();
    EXPECT_EQ(script.messageTexts(), (QStringList{UnconfirmedDepositText, UnconfirmedDepositLeftText}));
    EXPECT_EQ(SettleDeposits(), 0);
    EXPECT_EQ(journal(905), QStringList{QStringLiteral("입금금액:50000")});
    EXPECT_EQ(count(goPosConn, QStringLiteral("TemDepsCs")), 1);
}

TEST_P(ClosingWindows, CloseTheDayByKeys)
{
    giSetKey = 2;
    addSlip(7, 12, 1, 12000, {{QStringLiteral("PctMoney"), 12000}});
    addSlip(7, 12, 2, -2000, {{QStringLiteral("PctMoney"), -2000}});
    addHeld(7, 1, 2);
    add(QStringLiteral("TemDepsCs"), {{QStringLiteral("TmdYear"), 2026},
                                      {QStringLiteral("TmdMon"), 12},
                                      {QStringLiteral("TmdDay"), 12},
                                      {QStringLiteral("TmdDate"), QStringLiteral("20261212")},
                                      {QStringLiteral("TmdChtNo"), 1},
                                      {QStringLiteral("TmdPsnKey"), 7},
                                      {QStringLiteral("TmdSss3"), 0},
                                      {QStringLiteral("TmdGum"), 3000}});
    TTerminateFrm form;
    ModalScript script;
    QStringList labels;
    script.onNextDialog([&](QDialog&) {
        labels << form.KibHabLbl->text() << form.KibOutMoneyLbl->text() << form.KibNowMoneyLbl->text();
        // Initial cash: 0 changes nothing, 50,000 is taken.
        press(form.KibInitGumBtn);
        EXPECT_EQ(QApplication::focusWidget(), form.KibInitTxt);
        type(QStringLiteral("0"));
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        EXPECT_FALSE(form.KibInitPnl->isVisible());
        press(form.KibInitGumBtn);
        type(QStringLiteral("50."));
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        labels << form.KibInitMoneyLbl->text() << form.KibNowMoneyLbl->text();
        // Notes and coins, and the print options, kept for the report.
        press(form.KibCoinBtn);
        EXPECT_EQ(QApplication::focusWidget(), form.coinPanel->fields[0]);
        type(QStringLiteral("2"));
        key(Qt::Key_Return);
        key(Qt::Key_Escape);
        EXPECT_EQ(QApplication::focusWidget(), form.KibCoinExitBtn);
        key(Qt::Key_Return);
        press(form.KibSetsBtn);
        form.KibPrtSetChk[8]->setChecked(true);
        press(form.KibPrtEntBtn);
        // The closing.
        press(form.KibDepositBtn);
        labels << form.KibHabLbl->text() << QString::number(form.grid()->MaxRows());
        press(form.KibDepositBtn);  // nothing left to close
        // The reprint of the listed closing.
        press(form.KibPrintBtn);
        press(form.KibExitBtn);
    });
    script.onNextDialog([](QDialog&) { key(Qt::Key_Return); });  // "* 마감정산을 할까요 ?"
    script.onNextDialog([](QDialog&) { key(Qt::Key_Return); });  // "* 마감정산을 출력할까요 ?"
    giTerminateOpen = 0;
    showModal(form);
    EXPECT_EQ(giTerminateOpen, 0);
    EXPECT_EQ(script.dialogsClosedByScript(), 0);
    EXPECT_EQ(labels, (QStringList{QStringLiteral("10,000"), QStringLiteral("3,000"), QStringLiteral("7,000"),
                                   QStringLiteral("50,000"), QStringLiteral("57,000"), QStringLiteral("0"),
                                   QStringLiteral("1")}));
    EXPECT_EQ(script.messageTexts(), QStringList{QStringLiteral("* 판매내역이 없습니다 !")});
    EXPECT_EQ(journal(906), QStringList{QStringLiteral("초기금액:50000")});
    EXPECT_EQ(journal(7), QStringList{QStringLiteral("대기삭제(정산-오류),,,,;1,501,1,1500,1500;2,502,2,1500,3000;")});
    EXPECT_EQ(journal(8), QStringList{QStringLiteral("정산금액:10000")});
    EXPECT_EQ(journal(903), QStringList{QStringLiteral("전표번호:20261212-1")});
    EXPECT_EQ(GetSetting(KibPanme, KibPosSet, QStringLiteral("giSetCoin100000")), QStringLiteral("2"));
    EXPECT_EQ(GetSetting(KibPanme, KibPosSet, QStringLiteral("PosSalePrn9")), QStringLiteral("1"));
    EXPECT_EQ(count(goPosConn, QStringLiteral("TemDataCs")), 1);
    // The report and its reprint, with the note and coin table the cashier counted.
    const QString printed = printedText();
    EXPECT_EQ(printed.count(QStringLiteral("[영업 마감 정산 내역]")), 2);
    EXPECT_TRUE(printed.contains(QStringLiteral("100,000원             2            200,000")));
}

// The list of the day's closings has no keys of the window's own: Enter on a row leaves the window
// open. Esc closes the window from whatever has the focus; in an open side panel it closes the
// panel first.
TEST_P(ClosingWindows, EnterOnTheListKeepsTheWindowOpenAndEscClosesIt)
{
    TTerminateFrm form;
    const struct {
        const char* name;
        std::function<void()> focus;
        int escapes;  // Esc presses before the window closes
    } cases[] = {{"the list",
                  [&] {
                      form.grid()->SetActiveRow(1);
                      form.grid()->setFocus();
                      key(Qt::Key_Return);
                  },
                  1},
                 {"a button", [&] { form.KibPrintBtn->setFocus(); }, 1},
                 {"the date", [&] { form.DateTimePicker1->setFocus(); }, 1},
                 {"the initial cash panel", [&] { press(form.KibInitGumBtn); }, 2},
                 {"the print options panel",
                  [&] {
                      press(form.KibSetsBtn);
                      form.KibPrtEntBtn->setFocus();
                  },
                  2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModalScript script;
        int escapes = 0;
        script.onNextDialog([&](QDialog& d) {
            c.focus();
            while (d.isVisible() && escapes < 3) {
                key(Qt::Key_Escape);
                ++escapes;
            }
        });
        showModal(form);
        EXPECT_EQ(escapes, c.escapes);
        EXPECT_EQ(script.dialogsClosedByScript(), 0);
        EXPECT_FALSE(form.KibInitPnl->isVisible() || form.KibPrtSetPnl->isVisible());
    }
}

// The preview as laid out: four figures a row in the order of the report, each caption button
// left of its value and a small "C" right of it, the cashier's name beside the number; the drawn
// buttons do nothing.
TEST_P(ClosingWindows, PreviewLayoutAndDrawnButtons)
{
    addSlip(7, 12, 1, 12000, {{QStringLiteral("PctMoney"), 12000}});
    TTerminateFrm form;
    const QStringList captions = {
        QStringLiteral("이전마감"),    QStringLiteral("현재시간"),    QStringLiteral("계 산 원"),
        QStringLiteral("초기잔액="),   QStringLiteral("판매금액"),    QStringLiteral("현금판매"),
        QStringLiteral("(현금금액)+"), QStringLiteral("(-자사상품)"), QStringLiteral("(-타사상품)"),
        QStringLiteral("(+잔돈적립)"), QStringLiteral("(-고객점수)"), QStringLiteral("카드판매"),
        QStringLiteral("외상판매"),    QStringLiteral("사내소비"),    QStringLiteral("중간입금-"),
        QStringLiteral("현재잔액=")};
    // First and last value widget of each figure.
    const std::pair<QWidget*, QWidget*> values[] = {{form.KibStDateTimeLbl, form.KibStDateTimeLbl},
                                                    {form.KibNowDateTimeLbl, form.KibNowDateTimeLbl},
                                                    {form.KibPsnNoLbl, form.KibPsnNameLbl},
                                                    {form.KibInitMoneyLbl, form.KibInitMoneyLbl},
                                                    {form.KibHabLbl, form.KibHabLbl},
                                                    {form.KibMoneyLbl, form.KibMoneyLbl},
                                                    {form.KibInMoneyLbl, form.KibInMoneyLbl},
                                                    {form.KibJaSangpumLbl, form.KibJaSangpumLbl},
                                                    {form.KibTaSangpumLbl, form.KibTaSangpumLbl},
                                                    {form.KibCoinAddLbl, form.KibCoinAddLbl},
                                                    {form.KibPointSubLbl, form.KibPointSubLbl},
                                                    {form.KibCardLbl, form.KibCardLbl},
                                                    {form.KibOisangLbl, form.KibOisangLbl},
                                                    {form.KibCSobiLbl, form.KibCSobiLbl},
                                                    {form.KibOutMoneyLbl, form.KibOutMoneyLbl},
                                                    {form.KibNowMoneyLbl, form.KibNowMoneyLbl}};
    ModalScript script;
    QStringList faults;
    QString habAfterClicks;
    bool panelShown = true;
    script.onNextDialog([&](QDialog&) {
        const auto box = [&form](const QWidget* w) { return QRect(w->mapTo(&form, QPoint(0, 0)), w->size()); };
        QRect previous;
        for (std::size_t k = 0; k < 16; ++k) {
            const QRect cap = box(form.figureCaptionBtn[k]);
            const QRect first = box(values[k].first);
            const QRect last = box(values[k].second);
            const QRect cls = box(form.figureClsBtn[k]);
            const auto sameRow = [](const QRect& a, const QRect& b) {
                return std::abs(a.center().y() - b.center().y()) <= 2;
            };
            const bool ok = form.figureCaptionBtn[k]->isVisible() && form.figureClsBtn[k]->isVisible() &&
                            form.figureCaptionBtn[k]->text() == captions.at(static_cast<int>(k)) &&
                            form.figureClsBtn[k]->text() == QStringLiteral("C") && cap.right() < first.left() &&
                            (values[k].first == values[k].second || first.right() < last.left()) &&
                            last.right() < cls.left() && sameRow(cap, first) && sameRow(cap, last) &&
                            sameRow(cap, cls) &&
                            (k == 0 || (k % 4 == 0 ? cap.top() > previous.bottom()
                                                   : sameRow(cap, previous) && cap.left() > previous.right()));
            if (!ok)
                faults << captions.at(static_cast<int>(k));
            previous = cls;
        }
        // The dates and times show whole, in the window at the counter's smallest screen.
        if (form.width() > 1024)
            faults << QStringLiteral("width %1").arg(form.width());
        for (const QLabel* l : {form.KibStDateTimeLbl, form.KibNowDateTimeLbl})
            if (l->text().size() != 19 ||
                l->fontMetrics().horizontalAdvance(l->text()) > l->contentsRect().width() - 2 * l->margin())
                faults << l->objectName() + u':' + l->text();
        for (int c : {1, 2})
            if (form.grid()->columnWidth(c) <
                form.grid()->fontMetrics().horizontalAdvance(QStringLiteral("2026-12-14 09:15:32")) + 8)
                faults << QStringLiteral("column %1").arg(c + 1);
        for (std::size_t k = 0; k < 16; ++k) {
            form.figureCaptionBtn[k]->click();
            form.figureClsBtn[k]->click();
        }
        habAfterClicks = form.KibHabLbl->text();
        panelShown = form.KibInitPnl->isVisible() || form.KibCoinSetPnl->isVisible() || form.KibPrtSetPnl->isVisible();
        press(form.KibExitBtn);
    });
    showModal(form);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u' ').toStdString();
    EXPECT_EQ(habAfterClicks, QStringLiteral("12,000"));
    EXPECT_FALSE(panelShown);
    EXPECT_TRUE(script.messageTexts().isEmpty());
    EXPECT_EQ(script.dialogsClosedByScript(), 0);
}

// A store that fails is shown, changes nothing and leaves "정산하기" ready for another try.
TEST_P(ClosingWindows, FailedCommitCanBeTriedAgain)
{
    addSlip(7, 12, 1, 12000, {{QStringLiteral("PctMoney"), 12000}});
    TTerminateFrm form;
    ModalScript script;
    bool enabledAfterFailure = false;
    int storedAfterFailure = -1;
    script.onNextDialog([&](QDialog&) {
        gClosingHooks.afterStep = [](const QString& step) {
            if (step == QStringLiteral("CloseChitCs"))
                throw std::runtime_error("disk full");
        };
        press(form.KibDepositBtn);
        gClosingHooks = {};
        enabledAfterFailure = form.KibDepositBtn->isEnabled();
        storedAfterFailure = closings(goPosConn, QStringLiteral("TemDataCs"));
        press(form.KibDepositBtn);
        press(form.KibExitBtn);
    });
    script.onNextDialog([](QDialog&) { key(Qt::Key_Return); });
    script.onNextDialog([](QDialog&) { key(Qt::Key_Return); });
    showModal(form);
    gClosingHooks = {};
    // Told in the system's words; the driver's or the step's own text goes to the log only.
    EXPECT_EQ(script.messageTexts(), QStringList{QStringLiteral("* 마감정산 중 오류발생 ! 다시 하세요 !")});
    EXPECT_TRUE(enabledAfterFailure);
    EXPECT_EQ(storedAfterFailure, 0);
    EXPECT_EQ(count(goPosConn, QStringLiteral("TemDataCs")), 1);
    EXPECT_EQ(count(goPosConn, QStringLiteral("PanChitCs"), QStringLiteral("PctSss3 = 1")), 1);
}

// The report failing after the closing was stored (its staff look-up on the main database): the
// cashier is told the closing is done, the window shows what is left, and "정산하기" pressed
// again stores nothing more.
TEST_P(ClosingWindows, ReportFailingAfterTheStoreClosesOnce)
{
    goOnline();
    addSlip(7, 12, 1, 12000, {{QStringLiteral("PctMoney"), 12000}});
    goMainConn.execute(QStringLiteral("DROP TABLE PsnCode"));
    TTerminateFrm form;
    ModalScript script;
    QStringList labels;
    script.onNextDialog([&](QDialog&) {
        press(form.KibDepositBtn);
        labels << form.KibHabLbl->text() << QString::number(form.grid()->MaxRows());
        press(form.KibDepositBtn);
        press(form.KibExitBtn);
    });
    script.onNextDialog([](QDialog&) { key(Qt::Key_Return); });  // "* 마감정산을 할까요 ?"
    showModal(form);
    EXPECT_EQ(script.messageTexts(),
              (QStringList{QStringLiteral("* 마감정산 완료 ! 출력 중 오류발생 ([출력작업]으로 다시 출력하세요) !"),
                           QStringLiteral("* 판매내역이 없습니다 !")}));
    EXPECT_EQ(labels, (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
    EXPECT_EQ(count(goMainConn, QStringLiteral("TemData")), 1);
    EXPECT_EQ(count(goPosConn, QStringLiteral("TemDataCs")), 1);
    EXPECT_EQ(journal(8).size(), 1);
}

// A closing left unfinished (the main commit's outcome unknown) does not block the counter
// offline: the next cashier's "정산하기" finishes it under its own identity (queued, printed, and
// the cashier told), then stores the cashier's own closing.
TEST_P(ClosingWindows, UnfinishedClosingFinishedOfflineAndTheNextCashierCloses)
{
    goOnline();
    addSlip(7, 12, 1, 12000, {{QStringLiteral("PctMoney"), 12000}});
    CalcTemData();
    closingtest::armAtCommit(closingtest::CommitOf::Main, db::fault::Action::UnknownOutcome);
    EXPECT_THROW(CommitClosing(), db::DbError);
    db::setFaultHook({});
    db::fault::disarm();
    goOffline();
    addSlip(8, 12, 2, 3000, {{QStringLiteral("PctMoney"), 3000}});  // cashier 8's sale
    gcLogPsnKey = Currency(8);
    TTerminateFrm form;
    ModalScript script;
    QString shown;
    script.onNextDialog([&](QDialog&) {
        shown = form.KibHabLbl->text();
        press(form.KibDepositBtn);
        press(form.KibExitBtn);
    });
    script.onNextDialog([](QDialog&) { key(Qt::Key_Return); });  // "* 마감정산을 할까요 ?"
    showModal(form);
    EXPECT_EQ(shown, QStringLiteral("3,000"));
    EXPECT_EQ(
        script.messageTexts(),
        QStringList{QStringLiteral("* 마치지 못한 마감정산(2026-12-12 18:30)을 마쳤습니다 ! 정산서를 확인하세요 !")});
    EXPECT_EQ(count(goPosConn, QStringLiteral("TemData")), 2);  // both queued
    EXPECT_EQ(closings(goPosConn, QStringLiteral("TemDataCs")), 2);
    EXPECT_EQ(count(goPosConn, QStringLiteral("TemDataCs"), QStringLiteral("TemChtNo = 0")), 0);
}

TEST_P(ClosingWindows, WaitListWithTotalsRow)
{
    addSlip(7, 12, 1, 12000, {{QStringLiteral("PctMoney"), 12000}});
    addSlip(8, 11, 2, 3000);
    TTemWaitFrm form;
    ModalScript script;
    script.onNextDialog([&](QDialog&) {
        EXPECT_EQ(giTemWaitOpen, 1);
        EXPECT_EQ(form.grid()->MaxRows(), 0);  // nothing until "조회하기"
        press(form.KibViewBtn);
        press(form.KibEndBtn);
        press(form.KibExitBtn);
    });
    showModal(form);
    EXPECT_EQ(giTemWaitOpen, 0);
    platform::SpreadGrid* g = form.grid();
    ASSERT_EQ(g->MaxRows(), 3);
    EXPECT_EQ(g->ActiveRow(), 3);
    EXPECT_EQ(g->GetText(3, 1), QStringLiteral("kim,kim2"));
    EXPECT_EQ(g->GetText(1, 3), QStringLiteral("합 계"));
    EXPECT_EQ(g->GetText(4, 3), QStringLiteral("2"));
    EXPECT_EQ(g->GetText(5, 3), QStringLiteral("15,000"));
    EXPECT_EQ(g->ForeColor(1, 3), platform::ui::colorFromWin(255));
    EXPECT_EQ(g->BackColor(12, 3), platform::ui::colorFromWin(65535));
}

// A payment holding an approval whose sale was never finished is told when the closing window
// opens: it is in none of the closing's sums until the cashier finishes or cancels it.
TEST_P(ClosingWindows, AWaitingApprovedPaymentIsToldWhenTheClosingOpens)
{
    addSlip(7, 12, 1, 12000, {{QStringLiteral("PctMoney"), 12000}});
    for (const int commit : {10, 0}) {  // a card approved, then none
        SCOPED_TRACE(commit);
        goPosConn.execute(QStringLiteral("DELETE FROM PanChitCs WHERE PctYear = 0"));
        add(QStringLiteral("PanChitCs"), {{QStringLiteral("PctYear"), 0},
                                          {QStringLiteral("PctMon"), 0},
                                          {QStringLiteral("PctDay"), 0},
                                          {QStringLiteral("PctDate"), QStringLiteral("00000000")},
                                          {QStringLiteral("PctChtNo"), 0},
                                          {QStringLiteral("PctHab"), 3000},
                                          {QStringLiteral("PctCard"), 3000},
                                          {QStringLiteral("PctCommit"), commit},
                                          {QStringLiteral("PctSss3"), 1},
                                          {QStringLiteral("PctWrtDate"), QStringLiteral("20261212")},
                                          {QStringLiteral("PctWrtTime"), QStringLiteral("100000")}});
        TTerminateFrm form;
        ModalScript script;
        script.onNextDialog([&](QDialog&) { press(form.KibExitBtn); });
        giTerminateOpen = 0;
        showModal(form);
        EXPECT_EQ(script.messageTexts(), commit == 0 ? QStringList{} : QStringList{PaymentWaitingText});
    }
}

INSTANTIATE_TEST_SUITE_P(SQLite, ClosingWindows, ::testing::Values(db::Engine::SQLite), testsupport::engineName);
