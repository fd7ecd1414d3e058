/*
 * Draws 60 goods slots as a fixed grid and returns the key of the one picked. keyPressEvent passes
 * a virtual key code to FormKeyDown, which moves giGdsSelectPos and repaints, or on Enter picks
 * the current slot; a click picks its own slot without moving the position. Both routes end in
 * SelectKeySlot, which stores the goods key in gcGdsSelectKey and closes the dialog when it is not
 * zero. FormShow refills captions and prices at each showing, so the slot data must be ready
 * before ShowGdsSelectFrm is called.
 */
#include "counter/frmGdsSelect.h"

#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/Guards.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Modal.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace vk = platform::ui::vk;

namespace {

const QStringList kGroupCaptions = {
    QStringLiteral("그룹#1 ( F1, Ins ) 01~10"),  QStringLiteral("그룹#2 ( F2, Del ) 11~20"),
    QStringLiteral("그룹#3 ( F3, Home ) 21~30"), QStringLiteral("그룹#4 ( F4, End ) 31~40"),
    QStringLiteral("그룹#5 ( F5, PgUp ) 41~50"), QStringLiteral("그룹#6 ( F6, PgDn ) 51~60")};

void fillButtonBack(QWidget* w, const QColor& c)
{
    // Without auto-fill a plain label does not paint its own background. Both roles are set
    // because buttons use Button, while labels and the dialog use Window.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Button, c);
    w->setPalette(p);
}

}  // namespace

TGdsSelectFrm::TGdsSelectFrm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("단축키 선택 작업"));
    setFixedSize(878, 561);
    fillButtonBack(this, QColor(0x40, 0x80, 0x80));
    setFocusPolicy(Qt::StrongFocus);
    for (int g = 0; g < 6; ++g) {
        // Groups run down the columns: 1 and 2 on the left, 3 and 4 in the middle, 5 and 6 right.
        const int x = 8 + (g / 2) * 290;
        // Example: g = 3, the fourth group, gets x = 298 and y = 284, the lower half of the middle
        // column.
        const int y = 8 + (g % 2) * 276;
        auto* cap = new QLabel(kGroupCaptions.at(g), this);
        cap->setGeometry(x, y, 284, 26);
        cap->setAlignment(Qt::AlignCenter);
        fillButtonBack(cap, QColor(0x80, 0x80, 0xFF));
        for (int r = 0; r < 10; ++r) {
            // Slots count from 1: g = 3, r = 4 is slot 35 with digit 5, and r = 9 is slot 40 with
            // digit 0.
            const int slot = g * 10 + r + 1;
            auto* digit = new QLabel(QString::number((r + 1) % 10), this);
            digit->setGeometry(x, y + 28 + r * 24, 24, 22);
            digit->setAlignment(Qt::AlignCenter);
            fillButtonBack(digit, QColor(0x80, 0xFF, 0xFF));
            auto* name = new QPushButton(this);
            name->setObjectName(QStringLiteral("GdsName%1Cmd").arg(slot, 2, 10, QLatin1Char('0')));
            name->setGeometry(x + 26, y + 28 + r * 24, 258, 22);
            name->setFlat(true);
            // The buttons refuse the focus so that key presses stay with the dialog.
            name->setFocusPolicy(Qt::NoFocus);
            name->setStyleSheet(QStringLiteral("text-align: left; padding-left: 2px;"));
            auto* price = new QLabel(name);
            price->setGeometry(170, 0, 84, 22);
            price->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The price lies on top of the button, so clicks on it must pass through to reach the
            // slot.
            price->setAttribute(Qt::WA_TransparentForMouseEvents);
            fillButtonBack(price, Qt::white);
            GdsNameCmd[static_cast<std::size_t>(slot - 1)] = name;
            GdsPriceLbl[static_cast<std::size_t>(slot - 1)] = price;
            connect(name, &QPushButton::clicked, this,
                    [this, slot] { platform::ui::guarded(this, [this, slot] { SelectKeySlot(slot); }); });
        }
    }
}

void TGdsSelectFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    platform::ui::guarded(this, [this] { FormShow(); });
}

void TGdsSelectFrm::FormShow()
{
    selecting_ = 0;
    giGdsSelectPos = 1;
    PaintKeySlots();
    gcGdsSelectKey = Currency();
    for (int slot = 1; slot <= KeySlotCount; ++slot) {
        const TKeySlot s = KeySlotOf(slot);
        const auto i = static_cast<std::size_t>(slot - 1);
        GdsNameCmd[i]->setText(s.caption);
        GdsPriceLbl[i]->setText(s.price);
        QPalette p = GdsPriceLbl[i]->palette();
        p.setColor(QPalette::WindowText, s.secondPrice ? QColor(0x80, 0x00, 0x80) : QColor(Qt::black));
        GdsPriceLbl[i]->setPalette(p);
    }
    setFocus();
}

void TGdsSelectFrm::PaintKeySlots()
{
    // Every slot is repainted, so the old highlight goes without its position being remembered.
    for (int slot = 1; slot <= KeySlotCount; ++slot)
        fillButtonBack(GdsNameCmd[static_cast<std::size_t>(slot - 1)],
                       slot == giGdsSelectPos ? QColor(0xFF, 0x8C, 0x00) : QColor(0xE6, 0xE6, 0xFA));
}

void TGdsSelectFrm::keyPressEvent(QKeyEvent* event)
{
    const int key = platform::ui::vkFromQtKey(event->key(), event->modifiers());
    // Esc is left to QDialog, which rejects the dialog; other keys are accepted here and never
    // reach QDialog's own Enter handling.
    if (key == vk::Escape) {
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
    platform::ui::guarded(this, [this, key] { FormKeyDown(key); });
}

void TGdsSelectFrm::FormKeyDown(int key)
{
    int pos = giGdsSelectPos;
    switch (key) {
    case vk::Return:
        SelectKeySlot(giGdsSelectPos);
        return;
    case vk::Up:
    case vk::Left:
        pos = KeySlotPrev(pos);
        break;
    case vk::Down:
    case vk::Right:
        pos = KeySlotNext(pos);
        break;
    case vk::Insert:
        pos = KeySlotGroupStart(1);
        break;
    case vk::Delete:
        pos = KeySlotGroupStart(2);
        break;
    case vk::Home:
        pos = KeySlotGroupStart(3);
        break;
    case vk::End:
        pos = KeySlotGroupStart(4);
        break;
    case vk::Prior:
        pos = KeySlotGroupStart(5);
        break;
    case vk::Next:
        pos = KeySlotGroupStart(6);
        break;
    default:
        // F3 gives 3 and so group 3. Digit 0 is a real choice, hence the test for >= 0; a key with
        // no meaning here leaves the position alone.
        if (key >= vk::F1 && key <= vk::F1 + 5) {
            pos = KeySlotGroupStart(key - vk::F1 + 1);
        } else if (const int digit = platform::ui::digitOfVk(key); digit >= 0) {
            pos = KeySlotDigit(pos, digit);
        } else {
            return;
        }
    }
    giGdsSelectPos = pos;
    PaintKeySlots();
}

void TGdsSelectFrm::SelectKeySlot(int slot)
{
    platform::ui::ReentryGuard guard(selecting_);
    if (!guard)
        return;
    gcGdsSelectKey = KeySlotOf(slot).key;
    // A slot with a zero key leaves the dialog open, so another can be chosen.
    if (!gcGdsSelectKey.isZero())
        accept();
}

Currency ShowGdsSelectFrm(QWidget& parent)
{
    if (GdsSelectFrm == nullptr) {
        auto* made = new TGdsSelectFrm(&parent);
        made->setWindowFlag(Qt::Window);
        // The parent owns the window and deletes it with itself; clearing the pointer makes the
        // next call build a new one.
        QObject::connect(made, &QObject::destroyed, [] { GdsSelectFrm = nullptr; });
        GdsSelectFrm = made;
    }
    gcGdsSelectKey = Currency();
    platform::ui::showModal(*GdsSelectFrm);
    return gcGdsSelectKey;
}
