/*
 * Builds and drives the search window that the look-ups derive from: the constructor creates the
 * widgets and wires buttons, boxes and grid to the handlers, and the derived class supplies the
 * search, the filter and the handling of the key through virtual methods. Each show resets the
 * state in FormShow; the activation after it runs the opener's filter once in FormActivate. Found
 * rows go into the grid through showHelpRows, which showCodeRows builds on. Key handlers share one
 * convention: setting the key to 0 marks it as used up, and leaving it alone passes it on.
 */
#include "sale/frmCodeHelp.h"

#include "foundation/frmKeyPad.h"
#include "platform/ui/Colors.h"
#include "platform/ui/EntryChain.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/Guards.h"
#include "platform/ui/KeyHandlers.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Modal.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vk = platform::ui::vk;

TCodeHelpFrm::TCodeHelpFrm(const QString& caption, const QStringList& boxCaptions, const std::vector<Column>& columns,
                           QWidget* parent)
    : platform::LookupDialog(parent)
{
    setWindowTitle(caption);
    resize(784, 562);
    auto* bar = new QHBoxLayout;
    // Yellow while focused; the boxes' own key handlers (installed after it, so they run first)
    // replace the chain's moves.
    auto* colours = new platform::ui::EntryChain(this);
    KibExitBtn = new QPushButton(QStringLiteral("닫기"), this);  // first in the tab order
    for (int i = 0; i < 3; ++i) {
        const auto n = static_cast<std::size_t>(i);
        // value() returns an empty string past the end of the list, so a look-up that gives fewer
        // than three captions gets a blank button and no out-of-range access.
        KibSeekBtn[n] = new QPushButton(boxCaptions.value(i), this);
        KibSeekBtn[n]->setObjectName(QStringLiteral("KibSeek%1Btn").arg(i));
        KibClsBtn[n] = new QPushButton(QStringLiteral("C"), this);
        KibClsBtn[n]->setObjectName(QStringLiteral("KibCls%1Btn").arg(i));
        KibClsBtn[n]->setFixedWidth(28);
        auto* box = new QVBoxLayout;
        box->setSpacing(0);
        box->addWidget(new QLabel(QStringLiteral("F%1").arg(i + 1), this));
        KibSeekTxt[n] = new QLineEdit(this);
        KibSeekTxt[n]->setObjectName(QStringLiteral("KibSeek%1Txt").arg(i));
        colours->add(KibSeekTxt[n]);
        box->addWidget(KibSeekTxt[n]);
        bar->addWidget(KibSeekBtn[n]);
        bar->addWidget(KibClsBtn[n]);
        bar->addLayout(box, 1);
        connect(KibSeekBtn[n], &QPushButton::clicked, this,
                [this, i] { platform::ui::guarded(this, [this, i] { KibSeekBtnClick(i); }); });
        connect(KibClsBtn[n], &QPushButton::clicked, this, [this, n] {
            KibSeekTxt[n]->clear();
            KibSeekTxt[n]->setFocus();
        });
        platform::ui::onKeyDown(KibSeekTxt[n], [this, i](int& key, Qt::KeyboardModifiers) { boxKeyDown(i, key); });
    }
    KibViewBtn = new QPushButton(QStringLiteral("조회"), this);
    KibEnterBtn = new QPushButton(QStringLiteral("확인"), this);
    KibViewBtn->setObjectName(QStringLiteral("KibViewBtn"));
    KibEnterBtn->setObjectName(QStringLiteral("KibEnterBtn"));
    KibExitBtn->setObjectName(QStringLiteral("KibExitBtn"));
    bar->addWidget(KibViewBtn);
    bar->addWidget(KibEnterBtn);
    bar->addWidget(KibExitBtn);
    body()->insertLayout(0, bar);
    body()->addWidget(new QLabel(QStringLiteral("바로가기 1 ~ 0"), this));
    // This has to follow the creation of the buttons, as findChildren returns only what exists by
    // now. With autoDefault left on, QDialog would press a button when Return is hit in a search
    // box, where Return should only move the focus.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        platform::ui::clickOnEnter(b);
    }
    setTabOrder(KibExitBtn, KibSeekBtn[0]);

    connect(KibViewBtn, &QPushButton::clicked, this, platform::ui::guard(this, &TCodeHelpFrm::KibViewBtnClick));
    connect(KibEnterBtn, &QPushButton::clicked, this,
            platform::ui::guard(static_cast<LookupDialog*>(this), &LookupDialog::choose));
    connect(KibExitBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Escape on one of these buttons closes the window at once, while in a search box it only
    // moves the focus to KibExitBtn; leaving from a box therefore takes two presses.
    for (QPushButton* b : {KibViewBtn, KibEnterBtn, KibExitBtn})
        platform::ui::onKeyDown(b, [this](int& key, Qt::KeyboardModifiers) {
            if (key == vk::Escape) {
                key = 0;
                reject();
            } else if (focusBoxByFKey(key)) {
                key = 0;
            }
        });

    const int cols = static_cast<int>(columns.size());
    grid()->SetMaxCols(cols);
    // Grid columns count from 1 and the vector from 0: columns[0] describes grid column 1.
    for (int c = 1; c <= cols; ++c) {
        const Column& col = columns[static_cast<std::size_t>(c - 1)];
        grid()->SetColHeader(c, col.header);
        grid()->SetColWidth(c, col.width);
        if (col.right)
            grid()->SetColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    // The key is read from whatever column is last, so a look-up must list its key column at the
    // end of its columns.
    setChooser([this](int row) { return takeKey(grid()->GetText(grid()->MaxCols(), row)); });
    setDigitShortcut([this](int digit) { JumpHelpRow(QChar(u'0' + digit)); });
    setGridKeyDown([this](int& key, Qt::KeyboardModifiers) {
        if (focusBoxByFKey(key))
            key = 0;
    });
}

void TCodeHelpFrm::showEvent(QShowEvent* event)
{
    LookupDialog::showEvent(event);
    platform::ui::guarded(this, [this] { FormShow(); });
}

void TCodeHelpFrm::changeEvent(QEvent* event)
{
    LookupDialog::changeEvent(event);
    // Qt sends ActivationChange when the window loses activation as well; the isActiveWindow test
    // keeps only the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        platform::ui::guarded(this, [this] { FormActivate(); });
}

// Returns the window to its empty state, so that an object shown a second time carries over no
// texts, rows or result. Clearing activated_ is what lets FormActivate search the opener's filter
// again.
void TCodeHelpFrm::FormShow()
{
    activated_ = false;
    keyPadOpen_ = 0;
    for (QLineEdit* e : KibSeekTxt)
        e->clear();
    clearResult();
    grid()->SetMaxRows(0);
    grid()->SetLock(true);
    // The grid is the window's focus from the start and the window asks to be the active one:
    // where the desktop does not activate a new dialog by itself, the keys still reach it
    // (F1, F2, F3 to the search boxes) without a click.
    grid()->setFocus(Qt::OtherFocusReason);
    activateWindow();
}

void TCodeHelpFrm::FormActivate()
{
    // The window is activated again whenever another window, such as the keypad, gives way to it.
    // Without the flag the opener's filter would then run once more and replace the rows of a
    // typed search. It is set before the search, so an activation during the search cannot start a
    // second one.
    if (activated_)
        return;
    activated_ = true;
    if (!searchOpenerFilter())
        grid()->setFocus();
}

void TCodeHelpFrm::KibViewBtnClick()
{
    // A result of 1 means the second box refused, and the focus goes there; -1 leaves the focus
    // where the search put it.
    const int refused = searchTexts({KibSeekTxt[0]->text(), KibSeekTxt[1]->text(), KibSeekTxt[2]->text()});
    if (refused >= 0)
        KibSeekTxt[static_cast<std::size_t>(refused)]->setFocus();
}

void TCodeHelpFrm::showHelpRows(const std::function<int()>& read,
                                const std::function<void(platform::SpreadGrid*, int)>& fill)
{
    {
        // The inner block ends the life of the loading panel before the grid takes the focus.
        // read() runs before the grid is touched, so if it throws, the earlier rows are still
        // there.
        Loading loading(*this);
        const int count = read();
        platform::SpreadGrid* g = grid();
        g->setUpdatesEnabled(false);
        // Going down to 0 rows first discards the old ones. That matters because showCodeRows sets
        // a colour for silver rows only and does not reset it for the others.
        g->SetMaxRows(0);
        g->SetMaxRows(count);
        for (int r = 1; r <= count; ++r)
            fill(g, r);
        g->setUpdatesEnabled(true);
        // The first row is the active one, also when the grid already had the focus.
        if (g->MaxRows() > 0)
            g->SetActiveRow(1, 1);
    }
    grid()->setFocus();
}

void TCodeHelpFrm::showCodeRows(const std::function<std::vector<TCodeHelpRow>()>& read)
{
    // read fills this vector and the second lambda takes its rows from it. Capturing by reference
    // works because showHelpRows calls both before it returns.
    std::vector<TCodeHelpRow> rows;
    const QColor silver = platform::ui::colorFromWin(12632256);
    showHelpRows(
        [&] {
            rows = read();
            return static_cast<int>(rows.size());
        },
        [&](platform::SpreadGrid* g, int r) {
            const TCodeHelpRow& row = rows[static_cast<std::size_t>(r - 1)];
            // text[0] goes to column 1 and the key, text[11], to column 12, so a window using this
            // method needs exactly 12 columns for the key to be found in the last one.
            for (int c = 1; c <= 12; ++c)
                g->SetText(c, r, row.text[static_cast<std::size_t>(c - 1)]);
            if (row.silver)
                g->SetRowForeColor(r, silver);
        });
}

void TCodeHelpFrm::JumpHelpRow(QChar digit)
{
    // With 4 rows, '3' gives row 3, while '7' gives 0 and the active row stays.
    const int row = CodeHelpHotkeyRow(digit, grid()->MaxRows());
    if (row > 0)
        grid()->SetActiveRow(row, 1);
    grid()->setFocus();
}

void TCodeHelpFrm::KibSeekBtnClick(int box)
{
    // The keypad hands its text back through this global. Emptying it first means that a keypad
    // closed without a text leaves the box as it was.
    gsKeyPadText.clear();
    platform::ui::ReentryGuard guard(keyPadOpen_);
    if (!guard) {
        grid()->setFocus();
        return;
    }
    // One keypad is shared through the global pointer and made on first use. It is a child of this
    // window and dies with it, so the destroyed handler resets the pointer and the next use makes
    // a new one.
    if (KeyPadFrm == nullptr) {
        auto* pad = new TKeyPadFrm(this);
        pad->setWindowFlag(Qt::Window);
        connect(pad, &QObject::destroyed, [] { KeyPadFrm = nullptr; });
        KeyPadFrm = pad;
    }
    platform::ui::showModal(*KeyPadFrm);
    QLineEdit* e = KibSeekTxt[static_cast<std::size_t>(box)];
    if (!gsKeyPadText.isEmpty())
        e->setText(gsKeyPadText);
    e->setFocus();
}

bool TCodeHelpFrm::focusBoxByFKey(int key)
{
    // The codes of F1 to F3 are consecutive, so key - vk::F1 is the box index, 0 to 2.
    if (key < vk::F1 || key > vk::F1 + 2)
        return false;
    KibSeekTxt[static_cast<std::size_t>(key - vk::F1)]->setFocus();
    return true;
}

void TCodeHelpFrm::boxKeyDown(int box, int& key)
{
    if (focusBoxByFKey(key)) {
        key = 0;
        return;
    }
    switch (key) {
    case vk::Return:
        KibViewBtn->setFocus();
        break;
    case vk::Escape:
        KibExitBtn->setFocus();
        break;
    case vk::Up:
        // Adding 2 steps back one box without going negative: from box 0, (0 + 2) % 3 is 2. Down
        // wraps the other way, from box 2 to 0.
        KibSeekTxt[static_cast<std::size_t>((box + 2) % 3)]->setFocus();
        break;
    case vk::Down:
        KibSeekTxt[static_cast<std::size_t>((box + 1) % 3)]->setFocus();
        break;
    default:
        // Returning here skips the key = 0 below, so ordinary typing still reaches the box.
        return;
    }
    key = 0;
}
