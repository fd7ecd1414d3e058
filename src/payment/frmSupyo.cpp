/*
 * Runs a cheque inquiry from typed fields and shows its verdict. Leaving a field tidies its text
 * and colours it; the confirm button collects the fields into a SupyoEntry, and SupyoFillBlock
 * either names a missing value, whose field gets the focus, or lets SupyoVanExecute route the job.
 * The result comes back through the callback given to routeJob or through the timer's mailbox
 * poll, and both end in showVerdict. With giSetVan 4 the first activation starts the job without
 * typed input.
 */
#include "payment/frmSupyo.h"

#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "payment/frmVanCard.h"
#include "payment/untSupyoTender.h"
#include "payment/untVanDispatch.h"
#include "platform/ui/EntryChain.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/FocusSink.h"
#include "platform/ui/Guards.h"
#include "platform/ui/KeyHandlers.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Modal.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <optional>

namespace vk = platform::ui::vk;
using platform::ui::guard;
using platform::ui::guarded;
using platform::ui::ReentryGuard;

namespace {

// The issue date is taken as the cheque shows it, six digits YYMMDD: a seventh digit (a date typed
// with its century) is refused with this, instead of being cut off unseen when the field is left,
// and the field is emptied: the six digits typed so far ("202612" of 20261215) are no date of that
// form, and the cashier types it again from its start.
const QString SupyoDateFormText = QStringLiteral("* 발행일자는 6자리(YYMMDD)로 입력하세요 !");
constexpr int SupyoDateLength = 6;

}  // namespace

void ShowSupyoFrm(QWidget* parent) { platform::ui::showOwnOrLocal(SupyoFrm, parent); }

TSupyoFrm::TSupyoFrm(QWidget* parent) : TenderDialog(VanJob::Supyo, parent)
{
    setObjectName(QStringLiteral("SupyoFrm"));
    setWindowTitle(QStringLiteral("수표조회"));
    // Radio buttons sharing a parent exclude one another, so giving each set its own box keeps the
    // cheque kind and the denomination independent. Without a focus policy, a click on one leaves
    // the focus in the field being typed and does not set off fieldLeft.
    auto radio = [](QGroupBox* box, const char* name, const QString& text) {
        auto* o = new QRadioButton(text, box);
        o->setObjectName(QString::fromLatin1(name));
        o->setFocusPolicy(Qt::NoFocus);
        box->layout()->addWidget(o);
        return o;
    };
    auto* kinds = new QGroupBox(QStringLiteral("수표종류 (F1)"), this);
    kinds->setLayout(new QHBoxLayout);
    SuSel1Opt = radio(kinds, "SuSel1Opt", QStringLiteral("자기앞수표"));
    SuSel2Opt = radio(kinds, "SuSel2Opt", QStringLiteral("가계수표"));
    auto* kwns = new QGroupBox(QStringLiteral("권종코드 (F2)"), this);
    kwns->setLayout(new QHBoxLayout);
    SuSelt1Opt = radio(kwns, "SuSelt1Opt", QStringLiteral("10만원"));
    SuSelt2Opt = radio(kwns, "SuSelt2Opt", QStringLiteral("30만원"));
    SuSelt3Opt = radio(kwns, "SuSelt3Opt", QStringLiteral("50만원"));
    SuSelt4Opt = radio(kwns, "SuSelt4Opt", QStringLiteral("100만원"));
    auto field = [this](const char* name, const QString& hint) {
        auto* f = new QLineEdit(this);
        f->setObjectName(QString::fromLatin1(name));
        f->setToolTip(hint);
        // Colouring, the digit filter and the tidying on leaving all hang on this filter; a field
        // created without it would get none of them.
        f->installEventFilter(this);
        return f;
    };
    SuNoTxt = field("SuNoTxt", QStringLiteral("14 = 수표번호[8]+은행코드[2]+지점코드[4]"));
    SuDateTxt = field("SuDateTxt", QStringLiteral("6 = YYMMDD"));
    SuAccNoTxt = field("SuAccNoTxt", QStringLiteral("6 = 자기앞수표(은행코드07,11,16), 가계수표"));
    SuGumTxt = field("SuGumTxt", QStringLiteral("가계수표"));
    SuGumTxt->setAlignment(Qt::AlignRight);
    SuJumin1Txt = field("SuJumin1Txt", QStringLiteral("6-7 = 가계수표"));
    SuJumin2Txt = field("SuJumin2Txt", QStringLiteral("6-7 = 가계수표"));
    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    SuCheckRetLbl = label("SuCheckRetLbl");
    SuCheckCodeLbl = label("SuCheckCodeLbl");
    SuCheckMsg1Lbl = label("SuCheckMsg1Lbl");
    SuCheckMsg2Lbl = label("SuCheckMsg2Lbl");
    KibEnterBtn = new QPushButton(QStringLiteral("확인"), this);
    KibEnterBtn->setObjectName(QStringLiteral("KibEnterBtn"));
    KibExitBtn = new QPushButton(QStringLiteral("취소"), this);
    KibExitBtn->setObjectName(QStringLiteral("KibExitBtn"));

    auto* grid = new QGridLayout;
    auto* jumin = new QHBoxLayout;
    jumin->addWidget(SuJumin1Txt);
    jumin->addWidget(SuJumin2Txt);
    int r = 0;
    const std::pair<const char*, QLineEdit*> rows[] = {
        {"수표번호", SuNoTxt}, {"발행일자", SuDateTxt}, {"계좌번호", SuAccNoTxt}, {"수표금액", SuGumTxt}};
    for (const auto& [caption, f] : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), r, 0);
        // The row number advances here, after the caption has used it, so caption and field share
        // a row.
        grid->addWidget(f, r++, 1);
    }
    grid->addWidget(new QLabel(QStringLiteral("주민번호"), this), r, 0);
    grid->addLayout(jumin, r++, 1);
    const std::pair<const char*, QLabel*> results[] = {
        {"", SuCheckRetLbl}, {"응답코드", SuCheckCodeLbl}, {"응답내용", SuCheckMsg1Lbl}, {"", SuCheckMsg2Lbl}};
    for (const auto& [caption, l] : results) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), r, 0);
        grid->addWidget(l, r++, 1);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(KibEnterBtn);
    buttons->addWidget(KibExitBtn);
    // SetFocusBtn, like VanWaitPnl below, is inherited from TenderDialog; this window just gives
    // it a place in the layout.
    buttons->addWidget(SetFocusBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(kinds);
    layout->addWidget(kwns);
    layout->addLayout(grid);
    layout->addWidget(VanWaitPnl);
    layout->addLayout(buttons);

    connect(KibEnterBtn, &QPushButton::clicked, this, guard(this, &TSupyoFrm::KibEnterBtnClick));
    connect(KibExitBtn, &QPushButton::clicked, this, [this] { close(); });
    for (QPushButton* b : {KibEnterBtn, KibExitBtn}) {
        // In a dialog an auto-default button can be pressed by Enter from another widget. Turned
        // off, Enter in a field is left to fieldKey, which moves the focus instead of starting the
        // inquiry.
        b->setAutoDefault(false);
        platform::ui::clickOnEnter(b);
        platform::ui::onKeyDown(b, [this](int& Key, Qt::KeyboardModifiers) {
            if (Key == vk::Escape) {
                Key = 0;
                close();
            }
        });
    }
    for (QLineEdit* f : {SuNoTxt, SuDateTxt, SuAccNoTxt, SuGumTxt, SuJumin1Txt, SuJumin2Txt})
        platform::ui::onKeyDown(f, [this, f](int& Key, Qt::KeyboardModifiers) { fieldKey(f, Key); });
}

// Puts the window back to its starting state, so that showing the same object again does not carry
// over the previous cheque's fields, colours or verdict. The first kind and the first denomination
// are preselected.
void TSupyoFrm::FormShow()
{
    openJob();
    SuSel1Opt->setChecked(true);
    SuSelt1Opt->setChecked(true);
    for (QLineEdit* f : {SuNoTxt, SuDateTxt, SuAccNoTxt, SuGumTxt, SuJumin1Txt, SuJumin2Txt}) {
        f->clear();
        SetTextColor(f, nullptr);
    }
    for (QLabel* l : {SuCheckRetLbl, SuCheckCodeLbl, SuCheckMsg1Lbl, SuCheckMsg2Lbl})
        l->clear();
    SetTextColor(SuCheckRetLbl, nullptr);
    giSupyoOk = 0;
}

void TSupyoFrm::FormActivate()
{
    if (!firstActivation())
        return;
    SuNoTxt->setFocus(Qt::OtherFocusReason);
    // Here the block is cleared rather than filled from the fields, so the check for missing
    // values in KibEnterBtnClick does not apply. The focus ends on the cancel button, as after a
    // typed inquiry.
    if (giSetVan == 4) {
        SupyoClearBlock();
        SupyoVanExecute();
        KibExitBtn->setFocus(Qt::OtherFocusReason);
    }
}

bool TSupyoFrm::eventFilter(QObject* watched, QEvent* event)
{
    auto* f = qobject_cast<QLineEdit*>(watched);
    if (f && f->parent() == this) {
        if (event->type() == QEvent::FocusIn) {
            platform::ui::setFieldColor(f, platform::ui::EntryChain::focusColor());
        } else if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            platform::ui::setFieldColor(f, platform::ui::EntryChain::idleColor());
            // Switching to another window or opening a popup such as the context menu is not
            // leaving the field, so half-typed text is not reformatted or marked red then.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                guarded(this, [this, f] { fieldLeft(f); });
        } else if (event->type() == QEvent::KeyPress) {
            const QString text = static_cast<QKeyEvent*>(event)->text();
            // Selected characters are subtracted because the new digit replaces them: with six
            // digits and two selected, 6 - 2 = 4 and the digit is let through; with none selected,
            // 6 reaches the limit and the entry is refused.
            if (f == SuDateTxt && text.size() == 1 && text.at(0).isDigit() &&
                f->text().size() - f->selectedText().size() >= SupyoDateLength) {
                f->clear();
                SetTextColor(f, nullptr);
                guarded(this, [this] {
                    platform::ui::messageBox(SupyoDateFormText, windowTitle(), platform::ui::MessageKind::Error, this);
                });
                return true;
            }
            // Printable characters other than digits are swallowed. Backspace, Enter and similar
            // keys carry no printable text and go on to the normal handling.
            if (text.size() == 1 && text.at(0).isPrint() && !text.at(0).isDigit()) {
                // With giSetKey 2 these two keys serve as quick zeros in the amount: "5" followed
                // by "." becomes 5000, and "5" followed by "=" becomes 500. The zeros go to the
                // end of the text wherever the cursor stands.
                if (f == SuGumTxt && giSetKey == 2 && (text == u"=" || text == u".")) {
                    f->setText(f->text() + (text == u"=" ? QStringLiteral("00") : QStringLiteral("000")));
                    f->end(false);
                }
                return true;  // digits only
            }
        }
    }
    return TenderDialog::eventFilter(watched, event);
}

// Rewrites the text of a field that has lost the focus. Red is a mark and does not hold the
// cashier in the field; whether a value is missing is decided later, by SupyoFillBlock.
void TSupyoFrm::fieldLeft(QLineEdit* f)
{
    // The amount has no fixed length, so it is converted to Currency and back to its display form
    // and skips the length check below.
    if (f == SuGumTxt) {
        const Currency amount = StrToCur(SupyoDigits(f->text(), 14));
        f->setText(CurToMoneyStr(1, amount));
        return;
    }
    const int length = f == SuNoTxt ? 14 : f == SuJumin2Txt ? 7 : 6;
    f->setText(SupyoDigits(f->text(), length));
    // The two halves of the resident number are judged together, so leaving either one recolours
    // both.
    if (f == SuJumin1Txt || f == SuJumin2Txt) {
        const bool ok = SupyoJuminOk(SuJumin1Txt->text(), SuJumin2Txt->text());
        SetTextColor(SuJumin1Txt, ok ? nullptr : "red");
        SetTextColor(SuJumin2Txt, ok ? nullptr : "red");
    } else {
        SetTextColor(f, SupyoLengthOk(f->text(), length) ? nullptr : "red");
    }
}

// The field must be one of the six listed, since the search loop has no other end. Moving the
// focus also triggers fieldLeft for the field being left.
void TSupyoFrm::fieldKey(QLineEdit* f, int& key)
{
    // Enter, Up and Down of each field, in the order of the fields.
    QLineEdit* const fields[6] = {SuNoTxt, SuDateTxt, SuAccNoTxt, SuGumTxt, SuJumin1Txt, SuJumin2Txt};
    // Enter goes from the number to the date and then straight to the confirm button, the short
    // way for a cheque that needs no more. Account, amount and resident number are reached with
    // Down from the date, after which Enter leads on through them.
    QWidget* const enter[6] = {SuDateTxt, KibEnterBtn, SuGumTxt, SuJumin1Txt, SuJumin2Txt, KibEnterBtn};
    QWidget* const up[6] = {SuJumin1Txt, SuNoTxt, SuDateTxt, SuAccNoTxt, SuGumTxt, SuJumin1Txt};
    QWidget* const down[6] = {SuDateTxt, SuAccNoTxt, SuGumTxt, SuJumin1Txt, SuNoTxt, SuNoTxt};
    int i = 0;
    while (fields[i] != f)
        ++i;
    switch (key) {
    case vk::Return:
        enter[i]->setFocus(Qt::OtherFocusReason);
        break;
    case vk::Up:
        up[i]->setFocus(Qt::OtherFocusReason);
        break;
    case vk::Down:
        down[i]->setFocus(Qt::OtherFocusReason);
        break;
    case vk::Escape:
        close();
        break;
    case vk::F1:
        (SuSel1Opt->isChecked() ? SuSel2Opt : SuSel1Opt)->setChecked(true);
        break;
    case vk::F1 + 1: {
        QRadioButton* const kwns[4] = {SuSelt1Opt, SuSelt2Opt, SuSelt3Opt, SuSelt4Opt};
        // denomination() counts from 1 and the array from 0, so the current number is already the
        // index of the next choice: 2 (30만원) selects index 2 (50만원), and 4 (100만원) gives 4 % 4 =
        // 0, back to 10만원.
        kwns[denomination() % 4]->setChecked(true);
        break;
    }
    default:
        // Keys not handled here keep their value; those handled above are set to 0.
        return;
    }
    key = 0;
}

// Gives the denomination as 1 to 4 in button order, and 1 if no button is checked.
int TSupyoFrm::denomination() const
{
    const QRadioButton* const kwns[4] = {SuSelt1Opt, SuSelt2Opt, SuSelt3Opt, SuSelt4Opt};
    for (int i = 0; i < 4; ++i)
        if (kwns[i]->isChecked())
            return i + 1;
    return 1;
}

void TSupyoFrm::KibEnterBtnClick()
{
    SupyoEntry e;
    e.gbn = SuSel2Opt->isChecked() ? 2 : 1;
    e.kwn = denomination();
    e.no = SuNoTxt->text();
    e.date = SuDateTxt->text();
    e.accNo = SuAccNoTxt->text();
    e.gum = SuGumTxt->text();
    e.jumin1 = SuJumin1Txt->text();
    e.jumin2 = SuJumin2Txt->text();
    // The field of each missing value, in the order of SupyoMissing.
    QWidget* const focus[] = {nullptr, SuNoTxt, SuDateTxt, SuAccNoTxt, SuGumTxt, SuJumin1Txt};
    const auto missing = SupyoFillBlock(e);
    if (missing != SupyoMissing::None) {
        // The enum value is the index, so a value added to SupyoMissing needs its field at the
        // same position in the array. The null first entry belongs to None and is not reached.
        focus[static_cast<int>(missing)]->setFocus(Qt::OtherFocusReason);
        return;
    }
    SupyoVanExecute();
    // From here on the focus is on the cancel button, so the next Enter closes the window instead
    // of repeating the inquiry.
    KibExitBtn->setFocus(Qt::OtherFocusReason);
}

void TSupyoFrm::SupyoVanExecute()
{
    ReentryGuard job(jobGuard_);
    // A call made while another is still running, or while waiting() holds, returns before the
    // labels or giVanSupyoRet are touched.
    if (!job || waiting())
        return;
    // The question marks and the colour reset replace an earlier verdict, so it cannot be taken
    // for the answer to this inquiry.
    for (QLabel* l : {SuCheckRetLbl, SuCheckCodeLbl, SuCheckMsg1Lbl, SuCheckMsg2Lbl})
        l->setText(QStringLiteral("?"));
    SetTextColor(SuCheckRetLbl, nullptr);
    platform::ui::BusyCursor busy;
    platform::ui::PendingMessages pending;
    giVanSupyoRet = 0;
    // showVerdict is passed as the receiver of a result; an answer that arrives through the
    // mailbox is picked up by Timer1Timer instead.
    routeJob(
        &WriteVanSupyoJob, [] { return CallVanWindow(gVanWindowHooks.showVanSupyoNiceFrm); },
        [this] { return ShowVanSupyoFrm(this); }, [this](int result) { showVerdict(result); });
}

void TSupyoFrm::showVerdict(int result)
{
    // Results other than 1 and 2 are no verdict, and the labels stay as they are, with the
    // question marks of SupyoVanExecute.
    if (result != 1 && result != 2)
        return;
    SuCheckCodeLbl->setText(giSetVanSupyoMsg1);
    SuCheckMsg1Lbl->setText(giSetVanSupyoMsg2);
    SuCheckMsg2Lbl->setText(giSetVanSupyoMsg3);
    SuCheckRetLbl->setText(result == 1 ? QStringLiteral("정상") : QStringLiteral("오류"));
    SetTextColor(SuCheckRetLbl, result == 1 ? "blue" : "red");
}

void TSupyoFrm::Timer1Timer()
{
    const int flag = pollMailbox();
    if (flag != 1 && flag != 2)
        return;
    // The mailbox flag uses the same 1 and 2 as showVerdict, so it is recorded and shown without
    // conversion; other flags leave everything unchanged until a later tick.
    giVanSupyoRet = flag;
    showVerdict(flag);
}
