#pragma once
// A date the keys treat as one control: Tab and Shift+Tab leave it for the next control, as they
// leave any other field, where a plain date edit walks its year, month and day first (three
// stops between a list and the button beside it). Left and Right still move between its parts.

#include <QDateEdit>

namespace platform::ui {

class DateField : public QDateEdit {
public:
    using QDateEdit::QDateEdit;

protected:
    bool focusNextPrevChild(bool next) override;
};

}  // namespace platform::ui
