#include "platform/ui/SoundPlayer.h"

#include "platform/QtMessages.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace platform {
namespace {

// What the sound backend said while it was asked for a device: off unless asked for
// (QT_LOGGING_RULES="korvane.sound.debug=true").
Q_LOGGING_CATEGORY(soundBackend, "korvane.sound", QtInfoMsg)

// Whether the machine has a sound output, asked of the toolkit once; without one the log says
// what sound does, in one line of our own words.
bool soundOutputFound()
{
    bool found = false;
    const QStringList said = holdMessages([&found] { found = !QMediaDevices::audioOutputs().isEmpty(); });
    if (!found) {
        qInfo("sound: no sound device found; the counter plays no sounds");
        for (const QString& line : said)
            qCDebug(soundBackend).noquote() << "sound: the backend said:" << line;
    }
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
