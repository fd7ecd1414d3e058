#include "counter/frmGdsHelp.h"

#include "foundation/frmKeyPad.h"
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

using namespace Qt::StringLiterals;
namespace vk = platform::ui::vk;

TGdsHelpFrm::TGdsHelpFrm(QWidget* parent) : platform::LookupDialog(parent)
{
    setWindowTitle(QStringLiteral("상품 코드 조회"));
    resize(784, 562);
    auto* bar = new QHBoxLayout;
    // Yellow while focused; the boxes' own key handlers (installed after it, so they run first)
    // replace the chain's moves.
    auto* colours = new platform::ui::EntryChain(this);
    KibExitBtn = new QPushButton(QStringLiteral("닫기"), this);  // first in the tab order
    const QStringList captions = {QStringLiteral("상품명"), QStringLiteral("규격"), QStringLiteral("바코드")};
    for (int i = 0; i < 3; ++i) {
        const auto n = static_cast<std::size_t>(i);
        KibSeekBtn[n] = new QPushButton(captions.at(i), this);
        KibClsBtn[n] = new QPushButton(QStringLiteral("C"), this);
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
    bar->addWidget(KibViewBtn);
    bar->addWidget(KibEnterBtn);
    bar->addWidget(KibExitBtn);
    body()->insertLayout(0, bar);
    body()->addWidget(new QLabel(QStringLiteral("바로가기 1 ~ 0"), this));
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        platform::ui::clickOnEnter(b);
    }
    setTabOrder(KibExitBtn, KibSeekBtn[0]);

    connect(KibViewBtn, &QPushButton::clicked, this, platform::ui::guard(this, &TGdsHelpFrm::KibViewBtnClick));
    connect(KibEnterBtn, &QPushButton::clicked, this,
            platform::ui::guard(static_cast<LookupDialog*>(this), &LookupDialog::choose));
    connect(KibExitBtn, &QPushButton::clicked, this, &QDialog::reject);
    for (QPushButton* b : {KibViewBtn, KibEnterBtn, KibExitBtn})
        platform::ui::onKeyDown(b, [this](int& key, Qt::KeyboardModifiers) {
            if (key == vk::Escape) {
                key = 0;
                reject();
            } else if (focusBoxByFKey(key)) {
                key = 0;
            }
        });

    grid()->SetMaxCols(13);
    const QStringList heads = {u"상품번호"_s,     u"바코드"_s,       u"상품명"_s, u"규격"_s,   u"구분"_s,
                               u"등급"_s,         u"판매가"_s,       u"행사가"_s, u"세일가"_s, u"박스바코드"_s,
                               u"중박스바코드"_s, u"대박스바코드"_s, u"GdsKey"_s};
    const double widths[] = {12, 16.5, 27.37, 12, 5, 5, 10, 10, 10, 16.5, 16.5, 16.5, 12};
    for (int c = 1; c <= 13; ++c) {
        grid()->SetColHeader(c, heads.at(c - 1));
        grid()->SetColWidth(c, static_cast<int>(widths[c - 1] * 8));
    }
    for (int c = 7; c <= 9; ++c)
        grid()->SetColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    setChooser([this](int row) {
        gcGdsHelpKey = GdsHelpRowKey(grid()->GetText(13, row));
        return !gcGdsHelpKey.isZero();
    });
    setDigitShortcut([this](int digit) { GoGdsHelpRow(QChar(u'0' + digit)); });
    setGridKeyDown([this](int& key, Qt::KeyboardModifiers) {
        if (focusBoxByFKey(key))
            key = 0;
    });
}

void TGdsHelpFrm::showEvent(QShowEvent* event)
{
    LookupDialog::showEvent(event);
    platform::ui::guarded(this, [this] { FormShow(); });
}

void TGdsHelpFrm::changeEvent(QEvent* event)
{
    LookupDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        platform::ui::guarded(this, [this] { FormActivate(); });
}

void TGdsHelpFrm::FormShow()
{
    activated_ = false;
    keyPadOpen_ = 0;
    for (QLineEdit* e : KibSeekTxt)
        e->clear();
    gcGdsHelpKey = Currency();
    grid()->SetMaxRows(0);
    grid()->SetLock(true);
}

void TGdsHelpFrm::FormActivate()
{
    if (activated_)
        return;
    activated_ = true;
    if (gsGdsHelpWhere.kind != LookupFilter::Kind::None)
        ViewGdsHelp(GdsHelpFilterCondition(gsGdsHelpWhere));
    else
        grid()->setFocus();
}

void TGdsHelpFrm::KibViewBtnClick()
{
    TGdsHelpCondition cond;
    switch (GdsHelpCondition(KibSeekTxt[0]->text(), KibSeekTxt[1]->text(), KibSeekTxt[2]->text(), cond)) {
    case GdsHelpBox::Name:
        KibSeekTxt[0]->setFocus();
        return;
    case GdsHelpBox::Kyg:
        KibSeekTxt[1]->setFocus();
        return;
    case GdsHelpBox::Barcode:
        KibSeekTxt[2]->setFocus();
        return;
    case GdsHelpBox::None:
        break;
    }
    ViewGdsHelp(cond);
}

void TGdsHelpFrm::ViewGdsHelp(const TGdsHelpCondition& cond)
{
    {
        Loading loading(*this);
        const std::vector<TGdsHelpRow> rows = ReadGdsHelp(cond);
        platform::SpreadGrid* g = grid();
        g->setUpdatesEnabled(false);
        g->SetMaxRows(0);
        g->SetMaxRows(static_cast<int>(rows.size()));
        const QColor silver(0xC0, 0xC0, 0xC0);
        const QColor green(0x00, 0x80, 0x00);
        int r = 0;
        for (const TGdsHelpRow& row : rows) {
            ++r;
            for (int c = 1; c <= 13; ++c)
                g->SetText(c, r, row.text[static_cast<std::size_t>(c - 1)]);
            if (row.scaleCode)
                g->SetCellForeColor(2, r, green);
            if (row.taxFree)
                g->SetCellForeColor(5, r, green);
            if (row.silver) {
                for (int c = 1; c <= 13; ++c)
                    g->SetCellForeColor(c, r, silver);
            }
        }
        g->setUpdatesEnabled(true);
        // The first row is the active one, also when the grid already had the focus.
        if (g->MaxRows() > 0)
            g->SetActiveRow(1, 1);
    }
    grid()->setFocus();
}

void TGdsHelpFrm::GoGdsHelpRow(QChar digit)
{
    const int row = GdsHelpHotkeyRow(digit, grid()->MaxRows());
    if (row > 0)
        grid()->SetActiveRow(row, 1);
    grid()->setFocus();
}

void TGdsHelpFrm::KibSeekBtnClick(int box)
{
    gsKeyPadText.clear();
    platform::ui::ReentryGuard guard(keyPadOpen_);
    if (!guard) {
        grid()->setFocus();
        return;
    }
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

bool TGdsHelpFrm::focusBoxByFKey(int key)
{
    if (key < vk::F1 || key > vk::F1 + 2)
        return false;
    KibSeekTxt[static_cast<std::size_t>(key - vk::F1)]->setFocus();
    return true;
}

void TGdsHelpFrm::boxKeyDown(int box, int& key)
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
        KibSeekTxt[static_cast<std::size_t>((box + 2) % 3)]->setFocus();
        break;
    case vk::Down:
        KibSeekTxt[static_cast<std::size_t>((box + 1) % 3)]->setFocus();
        break;
    default:
        return;
    }
    key = 0;
}

Currency ShowGdsHelpFrm(QWidget& parent, const LookupFilter& filter)
{
    if (GdsHelpFrm == nullptr) {
        auto* made = new TGdsHelpFrm(&parent);
        made->setWindowFlag(Qt::Window);
        QObject::connect(made, &QObject::destroyed, [] { GdsHelpFrm = nullptr; });
        GdsHelpFrm = made;
    }
    gsGdsHelpWhere = filter;
    gcGdsHelpKey = Currency();
    platform::ui::showModal(*GdsHelpFrm);
    return gcGdsHelpKey;
}
