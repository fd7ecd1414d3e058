#pragma once
// Qt's own texts in Korean: the standard buttons of message boxes and dialogs ("확인", "취소",
// "예", "아니오") and the other texts Qt's widgets carry, from Qt's translation qtbase_ko in Qt's
// translations folder (Debian package qt6-translations-l10n).

class QCoreApplication;

namespace platform::ui {

// Installs Qt's Korean translation on app. False, logged, when it is not there (the texts stay
// English).
bool installQtTranslations(QCoreApplication& app);

}  // namespace platform::ui
