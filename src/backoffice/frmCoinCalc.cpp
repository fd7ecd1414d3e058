/*
 * A note and coin counter: a reusable panel with one count field per kind, and a small dialog
 * around it. Leaving a field runs CalcCoin, which sends all the texts to the free function of the
 * same name and writes the cleaned counts, amounts, subtotals and total back. Setting or clearing
 * counts from code takes the same path, so the labels always come from one calculation. The dialog
 * adds clear and exit buttons and starts empty each time it is shown.
 */
#include "backoffice/frmCoinCalc.h"

#include "platform/ui/EntryChain.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/Guards.h"
#include "platform/ui/KeyHandlers.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Modal.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using platform::ui::guard;
using platform::ui::guarded;

namespace {

// The position in this table is the kind's index everywhere: captions, fields, amounts and the
// arrays of CoinCount must keep the same order, from 100,000 won down to 10 won. The names only
// build object names, so "10M" gives Kib10MTxt and Kib10MLbl.
const std::array<const char*, kCoinKinds> kNames{"10M", "5M", "1M", "5000", "1000", "500", "100", "50", "10"};
const std::array<const char*, kCoinKinds> kCaptions{"10만원", "5만원", "1만원", "5000원", "1000원",
                                                    "500원",  "100원", "50원",  "10원"};

QLabel* amountLabel(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(110);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

}  // namespace

CoinCountPanel::CoinCountPanel(bool allowMinus, QWidget* parent)
    : QWidget(parent)
    , KibTot1Lbl(amountLabel(this, QStringLiteral("KibTot1Lbl")))
    , KibTot2Lbl(amountLabel(this, QStringLiteral("KibTot2Lbl")))
    , KibTot3Lbl(amountLabel(this, QStringLiteral("KibTot3Lbl")))
    , KibTotLbl(amountLabel(this, QStringLiteral("KibTotLbl")))
    , chain(new platform::ui::EntryChain(this))
{
    auto* grid = new QGridLayout(this);
    // One grid row per kind. Fields join the chain in index order, which is why focusField(0)
    // reaches the 100,000 won field.
    for (int i = 0; i < kCoinKinds; ++i) {
        const QString name = QString::fromLatin1(kNames[static_cast<std::size_t>(i)]);
        auto* field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("Kib") + name + QStringLiteral("Txt"));
        field->setAlignment(Qt::AlignRight);
        field->setMaxLength(6);
        fields[static_cast<std::size_t>(i)] = field;
        amounts[static_cast<std::size_t>(i)] = amountLabel(this, QStringLiteral("Kib") + name + QStringLiteral("Lbl"));
        grid->addWidget(new QLabel(QString::fromUtf8(kCaptions[static_cast<std::size_t>(i)]), this), i, 0);
        grid->addWidget(field, i, 1);
        grid->addWidget(amounts[static_cast<std::size_t>(i)], i, 2);
        // Recalculation hangs on leaving a field, not on each keystroke, so a half-typed count is
        // not rewritten under the user's hands.
        chain->add(
            field,
            platform::ui::EntryOptions().digits(allowMinus ? QStringLiteral("-") : QString()).selectAll().leave([this] {
                CalcCoin();
            }));
    }
    chain->setWrapUp(true);
    chain->setConfirm(fields[0]);  // after the last field the first one again
    // The subtotals beside the last field of their group, the total below.
    grid->addWidget(new QLabel(QStringLiteral("소계"), this), 0, 3);
    // Rows 2, 4 and 8 hold the 10,000, 1000 and 10 won fields, which end the groups 0 to 2, 3 to 4
    // and 5 to 8. These rows and row 9 for the total are fixed numbers, so adding a kind means
    // moving them.
    grid->addWidget(KibTot1Lbl, 2, 3);
    grid->addWidget(KibTot2Lbl, 4, 3);
    grid->addWidget(KibTot3Lbl, 8, 3);
    grid->addWidget(new QLabel(QStringLiteral("합계"), this), 9, 2, Qt::AlignRight);
    grid->addWidget(KibTotLbl, 9, 3);
}

// Reads every field before writing any, then puts the normalised counts back into the fields. A
// typed "-3" therefore comes back as 0 and shows as an empty field.
CoinCount CoinCountPanel::CalcCoin()
{
    std::array<QString, kCoinKinds> texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = fields[i]->text();
    const CoinCount c = ::CalcCoin(texts);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        fields[i]->setText(CoinText(c.counts[i]));
        amounts[i]->setText(CoinText(c.amounts[i]));
    }
    KibTot1Lbl->setText(CoinText(c.tot1));
    KibTot2Lbl->setText(CoinText(c.tot2));
    KibTot3Lbl->setText(CoinText(c.tot3));
    KibTotLbl->setText(CoinText(c.total));
    // The callback is optional and runs last, when the panel already shows the new figures.
    if (onCalc)
        onCalc(c);
    return c;
}

// Goes through the field texts so that loaded and typed counts are treated alike. onCalc runs here
// too, so a handler must expect calls that no typing caused.
void CoinCountPanel::setCounts(const std::array<Currency, kCoinKinds>& counts)
{
    for (std::size_t i = 0; i < counts.size(); ++i)
        fields[i]->setText(CoinText(counts[i]));
    CalcCoin();
}

// Clearing the fields leaves the labels as they were; CalcCoin then brings them and any onCalc
// listener in line with the empty count.
void CoinCountPanel::clearAll()
{
    for (QLineEdit* f : fields)
        f->clear();
    CalcCoin();
    focusFirst();
}

void CoinCountPanel::focusFirst() { chain->focusField(0); }

// ---------------------------------------------------------------- the calculator

TCalcCoinFrm::TCalcCoinFrm(QWidget* parent)
    : QDialog(parent)
    , panel(new CoinCountPanel(true, this))
    , KibClearBtn(new QPushButton(QStringLiteral("C"), this))
    , KibExitBtn(new QPushButton(QStringLiteral("X"), this))
{
    setObjectName(QStringLiteral("CalcCoinFrm"));
    setWindowTitle(QStringLiteral("동전계산기"));
    setModal(true);
    KibClearBtn->setObjectName(QStringLiteral("KibClearBtn"));
    KibExitBtn->setObjectName(QStringLiteral("KibExitBtn"));
    // Enter presses the focused button through clickOnEnter, not through QDialog's default button.
    // Esc needs a handler here because the chain's escape is set for the panel's entry fields.
    for (QPushButton* b : {KibClearBtn, KibExitBtn}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(40);
        platform::ui::clickOnEnter(b);
        platform::ui::onKeyDown(b, [this](int& key, Qt::KeyboardModifiers) {
            if (key == platform::ui::vk::Escape) {
                key = 0;
                close();
            }
        });
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(KibClearBtn);
    buttons->addWidget(KibExitBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(buttons);
    panel->chain->setEscape([this] { close(); });
    connect(KibClearBtn, &QPushButton::clicked, this, guard(this, &TCalcCoinFrm::KibClearBtnClick));
    connect(KibExitBtn, &QPushButton::clicked, this, &QDialog::close);
}

// Only a show from within the program resets the count; restoring a minimised window keeps it.
void TCalcCoinFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

void TCalcCoinFrm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        guarded(this, [this] { FormActivate(); });
}

// Resets the count but leaves the focus to FormActivate, which can act once the window is active.
void TCalcCoinFrm::FormShow()
{
    activated_ = false;
    for (QLineEdit* f : panel->fields)
        f->clear();
    panel->CalcCoin();
}

// The flag limits this to one run per showing, so returning from another window does not pull the
// focus away from the field in use.
void TCalcCoinFrm::FormActivate()
{
    if (activated_)
        return;
    activated_ = true;
    panel->focusFirst();
}

void TCalcCoinFrm::KibClearBtnClick() { panel->clearAll(); }

// The counter blocks a second opening while the first is on screen. The form is a local object, so
// its counts vanish on closing.
void ShowCalcCoinFrm(QWidget* parent)
{
    static int open = 0;
    platform::ui::ReentryGuard g(open);
    if (!g)
        return;
    TCalcCoinFrm form(parent);
    platform::ui::showModal(form);
}
