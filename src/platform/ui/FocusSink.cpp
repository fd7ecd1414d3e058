#include "platform/ui/FocusSink.h"

namespace platform::ui {

FocusSink::FocusSink(QWidget* parent, const QString& name) : QPushButton(parent)
{
    setObjectName(name);
    setFixedSize(1, 1);
    setFlat(true);
    // Never a Tab stop: parked on by the window alone, it shows nothing where the keys went.
    setFocusPolicy(Qt::ClickFocus);
    // In a dialog Enter clicks the focused auto-default button: this one, which does nothing,
    // rather than the dialog's default button.
    setAutoDefault(true);
    move(0, 0);
}

void FocusSink::park() { setFocus(Qt::OtherFocusReason); }

}  // namespace platform::ui
