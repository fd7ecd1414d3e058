/*
 * Shows a modal dialog in which the user picks one row of a grid, optionally with a bar of filters
 * and paging buttons above and below it. Keys, buttons and double clicks end in the same few
 * methods: the move methods change the active row, runQuery() fills the grid through the caller's
 * query, and choose() stores the row and accepts the dialog. While a Loading object lives, a panel
 * covers the middle of the dialog and input is held back. Each showing clears the chosen row, and
 * the first activation after it starts the query or focuses the grid.
 */
#include "platform/grid/LookupDialog.h"

#include "platform/ui/Colors.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/FocusFrame.h"
#include "platform/ui/Keys.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace platform {

LookupDialog::LookupDialog(QWidget* parent)
    : QDialog(parent)
    , grid_(new SpreadGrid(this))
    , body_(new QVBoxLayout(this))
    , loadingPanel_(new QFrame(this))
    , loadingLabel_(new QLabel(loadingPanel_))
{
    setModal(true);
    ui::frameFocus(this);
    grid_->setObjectName(QStringLiteral("vaSpread1"));
    body_->addWidget(grid_, 1);

    // The panel is a child of the dialog but is not added to body_, so it floats over the grid and
    // has to be positioned by placeLoadingPanel().
    loadingPanel_->setObjectName(QStringLiteral("DataLoadPnl"));
    loadingPanel_->setFrameShape(QFrame::Panel);
    loadingPanel_->setFrameShadow(QFrame::Raised);
    loadingPanel_->setAutoFillBackground(true);
    loadingLabel_->setObjectName(QStringLiteral("DataLdrLbl"));
    loadingLabel_->setText(QStringLiteral("데이터 로딩 중 !"));
    loadingLabel_->setAlignment(Qt::AlignCenter);
    QFont font = loadingLabel_->font();
    font.setPointSize(font.pointSize() + 6);
    font.setBold(true);
    loadingLabel_->setFont(font);
    auto* panelLayout = new QVBoxLayout(loadingPanel_);
    panelLayout->addWidget(loadingLabel_);
    loadingPanel_->hide();

    ui::onKeyDown(grid_, [this](int& key, Qt::KeyboardModifiers shift) { gridKeyDown(key, shift); });
    // Double clicks obey the same locks as the keys: they choose nothing during a load or while
    // buttonsOnly_ is set.
    connect(grid_, &SpreadGrid::rowDoubleClicked, this, [this] {
        if (!isLoading() && !buttonsOnly_)
            ui::guarded(this, [this] { choose(); });
    });
}

// Loads may nest: the depth counter lets the outermost one show the panel and the last one to end
// hide it. The number of exceptions in flight is noted for the destructor to compare with.
LookupDialog::Loading::Loading(LookupDialog& dialog) : dialog_(dialog), uncaught_(std::uncaught_exceptions())
{
    if (dialog_.loadingDepth_++ == 0) {
        dialog_.placeLoadingPanel();
        dialog_.loadingPanel_->show();
        dialog_.loadingPanel_->raise();
    }
    busy_.emplace();
    // Messages are handled after the depth has been raised, so a key that arrives here already
    // meets the loading checks.
    ui::processPendingMessages();
}

LookupDialog::Loading::~Loading()
{
    busy_.reset();
    if (--dialog_.loadingDepth_ == 0)
        dialog_.loadingPanel_->hide();
    // A higher count than at construction means the scope is being left by an exception, and then
    // no message handlers run in the middle of the unwinding. Comparing counts, not testing for
    // zero, keeps this right for a load started inside a cleanup: 1 before and 1 now is still a
    // normal end.
    if (std::uncaught_exceptions() == uncaught_)
        ui::processPendingMessages();
}

// Rows count from 1, and targets past either end stop at the edge: lineUp() on row 1 asks for 0
// and stays on 1. An empty grid must skip the clamp, whose upper bound would be below its lower
// one; it still gets the focus.
void LookupDialog::moveTo(int row)
{
    if (grid_->MaxRows() > 0)
        grid_->SetActiveRow(std::clamp(row, 1, grid_->MaxRows()), 1);
    grid_->setFocus(Qt::OtherFocusReason);
}

void LookupDialog::moveFirst() { moveTo(1); }
void LookupDialog::pageUp() { moveTo(grid_->ActiveRow() - PageRows); }
void LookupDialog::lineUp() { moveTo(grid_->ActiveRow() - 1); }
void LookupDialog::lineDown() { moveTo(grid_->ActiveRow() + 1); }
void LookupDialog::pageDown() { moveTo(grid_->ActiveRow() + PageRows); }
void LookupDialog::moveLast() { moveTo(grid_->MaxRows()); }

void LookupDialog::setChooser(std::function<bool(int row)> chooser) { chooser_ = std::move(chooser); }

// Without an active row the dialog stays open and the grid takes the focus. A chooser that returns
// false also keeps it open, with chosenRow_ unchanged.
void LookupDialog::choose()
{
    const int row = grid_->ActiveRow();
    if (row < 1) {
        grid_->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (chooser_ && !chooser_(row))
        return;
    // Stored before accept(), which ends the dialog, so the row is there for whoever reads the
    // result.
    chosenRow_ = row;
    accept();
}

void LookupDialog::setDigitShortcut(std::function<void(int digit)> shortcut) { digitShortcut_ = std::move(shortcut); }

void LookupDialog::setGridKeyDown(ui::KeyDownHandler handler) { extraKeys_ = std::move(handler); }

// Handles a key by precedence: loading lock, buttons-only mode, the caller's extra keys, the
// picker bar's function keys, the common keys, then digits. A key that has been used is set to 0;
// others leave with their value intact.
void LookupDialog::gridKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (isLoading()) {
        key = 0;
        return;
    }
    if (buttonsOnly_) {
        if (escapeCloses_ && key == ui::vk::Escape) {
            key = 0;
            reject();
        }
        return;
    }
    if (extraKeys_) {
        // The handler gets the key by reference: 0 ends the handling here, while any other value,
        // even a changed one, goes on to the cases below.
        extraKeys_(key, shift);
        if (key == 0)
            return;
    }
    if (hasPickerBar()) {
        switch (key) {
        case ui::vk::F1 + 7:  // F8
            key = 0;
            runQuery();
            return;
        case ui::vk::F1 + 10:  // F11
            key = 0;
            toggleDay();
            runQuery();
            return;
        case ui::vk::F1 + 11:  // F12
            key = 0;
            toggleRows();
            runQuery();
            return;
        default:
            break;
        }
    }
    switch (key) {
    case ui::vk::Escape:
        key = 0;
        reject();
        return;
    case ui::vk::Return:
        key = 0;
        choose();
        return;
    case ui::vk::Prior:
        key = 0;
        pageUp();
        return;
    case ui::vk::Next:
        key = 0;
        pageDown();
        return;
    default:
        break;
    }
    // A negative result means the key is no digit. Without a shortcut installed, a digit key is
    // left as it is.
    const int digit = ui::digitOfVk(key);
    if (digit >= 0 && digitShortcut_) {
        key = 0;
        digitShortcut_(digit);
    }
}

void LookupDialog::setQuery(std::function<void()> query) { query_ = std::move(query); }

void LookupDialog::runQuery()
{
    if (!query_)
        return;
    // The query or the message handling around it may lead back here; a nested call then returns
    // without a second query.
    ui::ReentryGuard entered(querying_);
    if (!entered)
        return;
    {
        // This scope closes before the reentry guard does, so a refresh key handled while the load
        // winds down cannot start another query. If the query throws, the panel still goes, but
        // the row and focus steps are skipped.
        Loading loading(*this);
        query_();
        if (lastRowAfterQuery_ && grid_->MaxRows() > 0)
            grid_->SetActiveRow(grid_->MaxRows(), 1);
    }
    grid_->setFocus(Qt::OtherFocusReason);
}

namespace {

QPushButton* barButton(QWidget* parent, QHBoxLayout* row, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Focus by Tab but not by click: after a mouse click the grid keeps the focus, and with it the
    // key handling.
    b->setFocusPolicy(Qt::TabFocus);
    row->addWidget(b);
    return b;
}

QRadioButton* option(QGroupBox* box, QHBoxLayout* row, const char* name, const QString& caption)
{
    auto* o = new QRadioButton(caption, box);
    o->setObjectName(QString::fromLatin1(name));
    o->setFocusPolicy(Qt::NoFocus);
    row->addWidget(o);
    return o;
}

}  // namespace

// Builds the bar once; a second call changes nothing. The filters go in at index 0, above the
// grid, and the two button rows are appended below it.
void LookupDialog::addPickerBar()
{
    if (hasPickerBar())
        return;
    auto* top = new QHBoxLayout;
    GroupBox1 = new QGroupBox(QStringLiteral("일자(F11)"), this);
    // Radio buttons exclude each other within one parent, so each pair needs its own group box to
    // be set independently of the other.
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* dateRow = new QHBoxLayout(GroupBox1);
    KibDate0Opt = option(GroupBox1, dateRow, "KibDate0Opt", QStringLiteral("당일"));
    KibDate1Opt = option(GroupBox1, dateRow, "KibDate1Opt", QStringLiteral("전일"));
    GroupBox2 = new QGroupBox(QStringLiteral("조건(F12)"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* seltRow = new QHBoxLayout(GroupBox2);
    KibSelt0Opt = option(GroupBox2, seltRow, "KibSelt0Opt", QStringLiteral("정상"));
    KibSelt1Opt = option(GroupBox2, seltRow, "KibSelt1Opt", QStringLiteral("전체"));
    top->addWidget(GroupBox1);
    top->addWidget(GroupBox2);
    KibViewBtn = barButton(this, top, "KibViewBtn", QStringLiteral("조회 (F8)"));
    top->addStretch(1);
    body_->insertLayout(0, top);

    auto* paging = new QHBoxLayout;
    KibHomeBtn = barButton(this, paging, "KibHomeBtn", QStringLiteral("처음"));
    KibPgUpBtn = barButton(this, paging, "KibPgUpBtn", QStringLiteral("PgUp"));
    KibUpBtn = barButton(this, paging, "KibUpBtn", QStringLiteral("위로"));
    KibDnBtn = barButton(this, paging, "KibDnBtn", QStringLiteral("아래"));
    KibPgDnBtn = barButton(this, paging, "KibPgDnBtn", QStringLiteral("PgDn"));
    KibEndBtn = barButton(this, paging, "KibEndBtn", QStringLiteral("끝"));
    paging->addStretch(1);
    KibExitBtn = barButton(this, paging, "KibExitBtn", QStringLiteral("닫기"));
    body_->addLayout(paging);

    auto* functions = new QHBoxLayout;
    KibEnterBtn = barButton(this, functions, "KibEnterBtn", QStringLiteral("Ent : 확인"));
    KibF01Btn = barButton(this, functions, "KibF01Btn", QStringLiteral("F1 :"));
    KibF02Btn = barButton(this, functions, "KibF02Btn", QStringLiteral("F2 :"));
    KibF03Btn = barButton(this, functions, "KibF03Btn", QStringLiteral("F3 :"));
    KibF04Btn = barButton(this, functions, "KibF04Btn", QStringLiteral("F4 :"));
    KibDelBtn = barButton(this, functions, "KibDelBtn", QStringLiteral("Del : 삭제"));
    body_->addLayout(functions);

    resetToggles();
    connect(KibViewBtn, &QPushButton::clicked, this, ui::guard(this, [this] { runQuery(); }));
    connect(KibHomeBtn, &QPushButton::clicked, this, ui::guard(this, [this] { moveFirst(); }));
    connect(KibPgUpBtn, &QPushButton::clicked, this, ui::guard(this, [this] { pageUp(); }));
    connect(KibUpBtn, &QPushButton::clicked, this, ui::guard(this, [this] { lineUp(); }));
    connect(KibDnBtn, &QPushButton::clicked, this, ui::guard(this, [this] { lineDown(); }));
    connect(KibPgDnBtn, &QPushButton::clicked, this, ui::guard(this, [this] { pageDown(); }));
    connect(KibEndBtn, &QPushButton::clicked, this, ui::guard(this, [this] { moveLast(); }));
    connect(KibExitBtn, &QPushButton::clicked, this, &QDialog::reject);
    // A dialog with the bar loads its rows by itself on first activation and starts on the last
    // row.
    setLastRowAfterQuery(true);
    setQueryOnFirstActivation(true);
}

// Without the picker bar the option pointers are null and both filters read as false, the same as
// the defaults set by resetToggles().
bool LookupDialog::previousDay() const { return KibDate1Opt && KibDate1Opt->isChecked(); }
bool LookupDialog::allRows() const { return KibSelt1Opt && KibSelt1Opt->isChecked(); }

void LookupDialog::resetToggles()
{
    if (!hasPickerBar())
        return;
    KibDate0Opt->setChecked(true);
    KibSelt0Opt->setChecked(true);
}

// Switches by checking the other button: Qt does not let the checked button of an exclusive pair
// be unchecked directly.
void LookupDialog::toggleDay()
{
    if (hasPickerBar())
        (previousDay() ? KibDate0Opt : KibDate1Opt)->setChecked(true);
}

void LookupDialog::toggleRows()
{
    if (hasPickerBar())
        (allRows() ? KibSelt0Opt : KibSelt1Opt)->setChecked(true);
}

// A dialog object can be shown again: clearing these here keeps an earlier choice from passing as
// a new one and lets the first-activation step run again.
void LookupDialog::showEvent(QShowEvent* event)
{
    chosenRow_ = 0;
    activated_ = false;
    QDialog::showEvent(event);
    placeLoadingPanel();
}

void LookupDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || activated_ || !isVisible())
        return;
    // Set before the query runs, because a message box or another window during it would change
    // the activation again and start a second query.
    activated_ = true;
    if (queryOnActivate_)
        ui::guarded(this, [this] { runQuery(); });
    else
        grid_->setFocus(Qt::OtherFocusReason);
}

// QDialog closes on Escape by itself, so that key must be stopped here when closing is not
// allowed. During a load every key that gets here is swallowed.
void LookupDialog::keyPressEvent(QKeyEvent* event)
{
    if (isLoading() || (buttonsOnly_ && !escapeCloses_ && event->key() == Qt::Key_Escape)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void LookupDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    placeLoadingPanel();
}

// Centres the panel at no more than 360 by 100: an 800 by 600 dialog puts it at (220, 250), and a
// smaller dialog is covered whole in the direction where it falls short.
void LookupDialog::placeLoadingPanel()
{
    const QSize size(std::min(width(), 360), std::min(height(), 100));
    loadingPanel_->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

}  // namespace platform
