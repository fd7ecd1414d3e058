#include "platform/ui/SoundPlayer.h"

#include "platform/QtMessages.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace platform {
namespace {

// Whether the machine has a sound output, asked of the toolkit once; without one the log says
// what sound does, in one line.
bool soundOutputFound()
{
    bool found = false;
    const QStringList said = holdMessages([&found] { found = !QMediaDevices::audioOutputs().isEmpty(); });
    if (!found)
        qInfo("sound: no sound device found%s; the counter plays no sounds",
              said.isEmpty() ? "" : qUtf8Printable(QStringLiteral(" (%1)").arg(said.join(QStringLiteral("; ")))));
    return found;
}

}  // namespace

bool playSound(const QString& path)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    static const bool output = soundOutputFound();
    if (!output)
        return true;  // taken: a machine without a sound device is silent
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
