#pragma once
// Sound files (.wav), played asynchronously through Qt Multimedia. A new sound cuts off the one
// playing. A missing file, a machine without a sound device or any playback error is silent.

#include <QString>

namespace platform {

// Starts playing the file. False (and nothing played) when the path is not an existing file or
// no application object exists yet. The first call asks the toolkit once whether the machine has
// a sound output: without one, the log says so in one line of our own words (what the sound
// backend said is kept off the terminal, logged under the category "korvane.sound" at debug level,
// off unless asked for) and no sound is ever played, nor the backend asked again.
bool playSound(const QString& path);

}  // namespace platform
