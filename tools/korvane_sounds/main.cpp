// Writes the sound files the counter plays, synthesised as short tones, into the program's
// folder: Wave/<name>.wav for every sound number (named by the program's own list,
// WaveSoundName) and the files its windows play by path. The build runs it; a shop may put
// its own files of the same names in their place.
//
//   korvane_sounds DIR
//
// Every file is PCM, 16 bits, mono, 22,050 Hz, well under a second. Each note fades in and out,
// so no file starts or ends with a click. Three families, so that the cashier hears what
// happened without looking:
//   refusal     two low, buzzy notes falling (a refused code or scan, the switch to offline)
//   notice      one mid chime dying away (a price to type, a prompt, a customer dropped)
//   completion  rising notes: three for a start (the sales screen, a log-on), two for an end
//               (the exit, a print finished)

#include "counter/untSdiMain.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;

enum class Family { Refusal, Notice, Start, End };

// How the counter uses its sound numbers: 12 a refused entry, 17 the switch to offline, 30 a
// refused scan; 4 the merge prompt, 34 a price to type, 48 a customer or partner dropped; 52 the
// exit, 54 the start. The numbers it does not play take the family their names suggest.
Family familyOf(int number)
{
    switch (number) {
    case 10:  // beep
    case 12:  // eGem
    case 15:  // Explo1
    case 16:  // Explosion
    case 17:  // iAlert
    case 20:  // TetrisDead
    case 26:  // TetrisStop
    case 30:  // xp_BatteryCritical
    case 31:  // xp_BatteryLow
    case 32:  // xp_CriticalStop
    case 35:  // xp_Error
    case 36:  // xp_Exclamation
    case 37:  // xp_HardwareFail
    case 46:  // xp_PopupBlocked
        return Family::Refusal;
    case 8:   // 23_Start
    case 25:  // TetrisStart
    case 38:  // xp_HardwareInsert
    case 42:  // xp_LogonSound
    case 49:  // xp_Restore
    case 53:  // xp_Start
    case 54:  // xp_Startup
        return Family::Start;
    case 2:   // 23_Chord
    case 9:   // 23_Tada
    case 22:  // TetrisLevel
    case 23:  // TetrisLineKill
    case 41:  // xp_LogoffSound
    case 47:  // xp_PrintComplete
    case 52:  // xp_Shutdown
        return Family::End;
    default:
        return Family::Notice;
    }
}

// The files the windows play by their path from the program's folder, beside the numbered ones:
// the barcode notice's sound (the merge prompt plays number 4 by its path).
struct PathSound {
    const char* path;
    Family family;
};
constexpr PathSound kPathSounds[] = {{"eMedal.wav", Family::Notice}};

enum class Timbre {
    Buzzy,  // odd harmonics: a soft square wave
    Bell,   // a sine with a faint octave, dying away
    Clear,  // a sine with a faint octave
};

struct Note {
    double hz;
    double seconds;
};

struct Tone {
    Timbre timbre;
    double level;  // peak amplitude, 0..1 of full scale
    std::vector<Note> notes;
};

Tone toneOf(Family family)
{
    switch (family) {
    case Family::Refusal:
        return {Timbre::Buzzy, 0.40, {{330.0, 0.13}, {247.0, 0.17}}};
    case Family::Notice:
        return {Timbre::Bell, 0.50, {{880.0, 0.35}}};
    case Family::Start:
        return {Timbre::Clear, 0.40, {{523.25, 0.09}, {659.25, 0.09}, {783.99, 0.20}}};
    case Family::End:
        return {Timbre::Clear, 0.40, {{587.33, 0.10}, {880.0, 0.20}}};
    }
    return {};
}

double wave(Timbre timbre, double phase)
{
    switch (timbre) {
    case Timbre::Buzzy:
        return std::sin(phase) + std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5 + std::sin(7 * phase) / 7;
    case Timbre::Bell:
    case Timbre::Clear:
        return std::sin(phase) + 0.2 * std::sin(2 * phase);
    }
    return 0;
}

// The samples of the tone: each note rises over 5 ms and falls over its last 20 ms (half a cosine
// each way), with 15 ms of silence between notes.
std::vector<std::int16_t> render(const Tone& tone)
{
    constexpr double attack = 0.005;
    constexpr double release = 0.020;
    constexpr int gap = kRate * 15 / 1000;
    std::vector<std::int16_t> out;
    for (std::size_t i = 0; i < tone.notes.size(); ++i) {
        const Note& note = tone.notes[i];
        if (i > 0)
            out.insert(out.end(), gap, 0);
        const int count = static_cast<int>(std::lround(note.seconds * kRate));
        for (int s = 0; s < count; ++s) {
            const double t = static_cast<double>(s) / kRate;
            const double left = static_cast<double>(count - 1 - s) / kRate;
            double envelope = 1.0;
            if (t < attack)
                envelope *= 0.5 - 0.5 * std::cos(std::numbers::pi * t / attack);
            if (left < release)
                envelope *= 0.5 - 0.5 * std::cos(std::numbers::pi * left / release);
            if (tone.timbre == Timbre::Bell)
                envelope *= std::exp(-6.0 * t);
            const double phase = 2 * std::numbers::pi * note.hz * t;
            // No timbre's wave goes beyond 1.1 either way: the level is the peak.
            const double value = tone.level * envelope * wave(tone.timbre, phase) / 1.1;
            out.push_back(static_cast<std::int16_t>(std::lround(value * 32767)));
        }
    }
    return out;
}

void putU16(std::string& bytes, unsigned value)
{
    bytes.push_back(static_cast<char>(value & 0xFF));
    bytes.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void putU32(std::string& bytes, std::uint32_t value)
{
    putU16(bytes, value & 0xFFFF);
    putU16(bytes, value >> 16);
}

// A RIFF/WAVE file: the "fmt " chunk (PCM, mono, 16 bits) and the "data" chunk.
std::string waveFile(const std::vector<std::int16_t>& samples)
{
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    std::string bytes;
    bytes.reserve(44 + dataSize);
    bytes += "RIFF";
    putU32(bytes, 36 + dataSize);
    bytes += "WAVEfmt ";
    putU32(bytes, 16);
    putU16(bytes, 1);  // PCM
    putU16(bytes, 1);  // mono
    putU32(bytes, kRate);
    putU32(bytes, kRate * 2);  // bytes per second
    putU16(bytes, 2);          // bytes per sample frame
    putU16(bytes, 16);         // bits per sample
    bytes += "data";
    putU32(bytes, dataSize);
    for (const std::int16_t s : samples)
        putU16(bytes, static_cast<std::uint16_t>(s));
    return bytes;
}

bool write(const std::filesystem::path& path, Family family)
{
    const std::string bytes = waveFile(render(toneOf(family)));
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "korvane_sounds: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvane_sounds DIR\n"
                             "Writes the counter's sound files into DIR (the program's folder).\n");
        return 2;
    }
    const std::filesystem::path dir(argv[1]);
    std::error_code error;
    std::filesystem::create_directories(dir / "Wave", error);
    if (error) {
        std::fprintf(stderr, "korvane_sounds: cannot make %s: %s\n", (dir / "Wave").c_str(), error.message().c_str());
        return 1;
    }
    bool ok = true;
    int number = 1;
    for (QString name = WaveSoundName(number); !name.isEmpty(); name = WaveSoundName(++number))
        ok = write(dir / "Wave" / (name.toStdString() + ".wav"), familyOf(number)) && ok;
    for (const PathSound& sound : kPathSounds)
        ok = write(dir / sound.path, sound.family) && ok;
    return ok ? 0 : 1;
}
