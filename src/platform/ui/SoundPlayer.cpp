#include "platform/ui/SoundPlayer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace platform {

bool playSound(const QString& path)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    // One player for the whole program, owned by the application object.
    static QPointer<QSoundEffect> effect;
    if (effect.isNull())
        effect = new QSoundEffect(app);
    effect->stop();
    effect->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    effect->play();
    return true;
}

}  // namespace platform
