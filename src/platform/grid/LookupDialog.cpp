#include "platform/grid/LookupDialog.h"

#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/Keys.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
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
    grid_->setObjectName(QStringLiteral("vaSpread1"));
    body_->addWidget(grid_, 1);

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
    connect(grid_, &SpreadGrid::rowDoubleClicked, this, [this] {
        if (!isLoading())
            ui::guarded(this, [this] { choose(); });
    });
}

LookupDialog::Loading::Loading(LookupDialog& dialog) : dialog_(dialog), uncaught_(std::uncaught_exceptions())
{
    if (dialog_.loadingDepth_++ == 0) {
        dialog_.placeLoadingPanel();
        dialog_.loadingPanel_->show();
        dialog_.loadingPanel_->raise();
    }
    busy_.emplace();
    ui::processPendingMessages();
}

LookupDialog::Loading::~Loading()
{
    busy_.reset();
    if (--dialog_.loadingDepth_ == 0)
        dialog_.loadingPanel_->hide();
    if (std::uncaught_exceptions() == uncaught_)
        ui::processPendingMessages();
}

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

void LookupDialog::choose()
{
    const int row = grid_->ActiveRow();
    if (row < 1) {
        grid_->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (chooser_ && !chooser_(row))
        return;
    chosenRow_ = row;
    accept();
}

void LookupDialog::setDigitShortcut(std::function<void(int digit)> shortcut) { digitShortcut_ = std::move(shortcut); }

void LookupDialog::setGridKeyDown(ui::KeyDownHandler handler) { extraKeys_ = std::move(handler); }

void LookupDialog::gridKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (isLoading()) {
        key = 0;
        return;
    }
    if (extraKeys_) {
        extraKeys_(key, shift);
        if (key == 0)
            return;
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
    const int digit = ui::digitOfVk(key);
    if (digit >= 0 && digitShortcut_) {
        key = 0;
        digitShortcut_(digit);
    }
}

void LookupDialog::showEvent(QShowEvent* event)
{
    chosenRow_ = 0;
    QDialog::showEvent(event);
    placeLoadingPanel();
}

void LookupDialog::keyPressEvent(QKeyEvent* event)
{
    if (isLoading()) {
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

void LookupDialog::placeLoadingPanel()
{
    const QSize size(std::min(width(), 360), std::min(height(), 100));
    loadingPanel_->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

}  // namespace platform
