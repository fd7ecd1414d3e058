/*
 * Builds the cash-receipt list and turns its active row into a result left in globals. Each show
 * first resets those globals and the grid; the query handed to the base dialog fills the rows. F4,
 * by key or button, is the one path that stores a receipt and accepts, while Enter, its button and
 * the chooser reject, so the dialog result tells a caller whether the globals count.
 */
#include "backoffice/frmMnyHelp.h"

#include "backoffice/frmPickerSupport.h"
#include "backoffice/untMnyHelp.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/Keys.h"

#include <QPushButton>

namespace vk = platform::ui::vk;

TMnyHelpFrm::TMnyHelpFrm(QWidget* parent) : LookupDialog(parent)
{
    setObjectName(QStringLiteral("MnyHelpFrm"));
    setWindowTitle(QStringLiteral("현금영수 전표 조회"));
    resize(980, 600);
    addPickerBar();
    auto* g = grid();
    const char* const headers[] = {"일자", "전표", "고객",   "거래처", "판매금액", "현금",     "판매No",
                                   "카드", "외상", "사업",   "사내",   "삭제",     "기록일자", "기록시간",
                                   "POS",  "No",   "사원명", "CstKey", "TrsKey"};
    g->SetMaxCols(19);
    for (int c = 1; c <= 19; ++c)
        g->SetColHeader(c, QString::fromUtf8(headers[c - 1]));
    // Grid columns count from 1, so these are the amounts 판매금액, 현금, 카드, 외상 and 사내; column 5 takes
    // headers[4].
    for (int c : {5, 6, 8, 9, 11})
        g->SetColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    SetPickerSelColor(g);
    setQuery([this] { ViewMnyHelp(); });
    // Enter and a double click close without a result.
    setChooser([this](int) {
        reject();
        return false;
    });
    // F1 + 3 is F4. Handled keys are set to 0; F1, F2, F3 and Delete are swallowed because this
    // list has no command for them.
    setGridKeyDown([this](int& key, Qt::KeyboardModifiers) {
        if (key == vk::Return) {
            key = 0;
            reject();
        } else if (key == vk::F1 + 3) {
            key = 0;
            SelectMnyHelpRow();
        } else if (key == vk::F1 || key == vk::F1 + 1 || key == vk::F1 + 2 || key == vk::Delete) {
            key = 0;
        }
    });
    using platform::ui::guard;
    connect(KibEnterBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(KibF04Btn, &QPushButton::clicked, this, guard(this, &TMnyHelpFrm::SelectMnyHelpRow));
}

void TMnyHelpFrm::FormShow()
{
    resetToggles();
    gsMnyHelpChit.clear();
    giMnyHelpChtNo = 0;
    giMnyHelpPrint = 0;
    KibEnterBtn->setText(QStringLiteral("Ent : 닫기"));
    KibF01Btn->setText(QString());
    KibF02Btn->setText(QString());
    KibF03Btn->setText(QString());
    KibF04Btn->setText(QStringLiteral("F4 : 출력"));
    KibDelBtn->setText(QString());
    grid()->SetMaxRows(0);
}

void TMnyHelpFrm::showEvent(QShowEvent* event)
{
    // The reset comes before the base class handles the show, so it cannot wipe anything set up
    // there.
    FormShow();
    LookupDialog::showEvent(event);
}

void TMnyHelpFrm::ViewMnyHelp() { showRows(ReadMnyHelpRows(LookupQueryDate(previousDay()), allRows())); }

void TMnyHelpFrm::SelectMnyHelpRow()
{
    platform::ui::ReentryGuard entered(choosing_);
    if (!entered)
        return;
    // Set ahead of the row check and taken back when there is no row, so that case leaves no print
    // request behind.
    giMnyHelpPrint = 1;
    const auto row = rowValue<SlipListRow>();
    if (!row) {
        giMnyHelpPrint = 0;
        grid()->setFocus();
        return;
    }
    gsMnyHelpChit = row->date8;
    giMnyHelpChtNo = row->chtNo;
    if (!gsMnyHelpChit.isEmpty() && giMnyHelpChtNo != 0)
        accept();
}
