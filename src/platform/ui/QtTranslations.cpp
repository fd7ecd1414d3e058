/*
 * Loads Qt's Korean texts and hands them to the application, which then owns the translator.
 */
#include "platform/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace platform::ui {

bool installQtTranslations(QCoreApplication& app)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Held by unique_ptr until loading succeeds, so the early return frees it.
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_ko"), folder)) {
        qWarning("Qt's Korean translation qtbase_ko.qm is not in %s (package qt6-translations-l10n): "
                 "the standard buttons stay English",
                 qUtf8Printable(folder));
        return false;
    }
    // installTranslator takes no ownership, so the application becomes the parent before the
    // pointer is handed on.
    QTranslator* installed = translator.release();
    installed->setParent(&app);  // lives as long as the application
    return QCoreApplication::installTranslator(installed);
}

}  // namespace platform::ui
