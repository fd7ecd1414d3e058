/*
 * Sends Tab straight to QWidget's focus handling, past QDateEdit's own walk through its sections.
 */
#include "platform/ui/DateField.h"

namespace platform::ui {

bool DateField::focusNextPrevChild(bool next) { return QWidget::focusNextPrevChild(next); }

}  // namespace platform::ui
