// Writes the program's notification sounds, "notify.wav" and "ding.wav", into the folder given
// on the command line: short tones made here, 16-bit mono PCM at 22050 samples a second.
//
// notify: two rising notes, as a chime that asks to look; ding: one bell-like note that fades.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int sampleRate = 22050;
constexpr double pi = 3.14159265358979323846;

// A note: frequency (Hz), length and the time in which it fades to a third (seconds), loudness
// 0..1. Each note starts and ends softly, so that no click is heard.
struct Note {
    double frequency;
    double seconds;
    double fade;
    double loudness;
};

std::vector<int16_t> render(const std::vector<Note> &notes)
{
    std::vector<int16_t> samples;
    for (const Note &note : notes) {
        const int count = int(note.seconds * sampleRate);
        for (int i = 0; i < count; ++i) {
            const double t = double(i) / sampleRate;
            const double attack = std::min(1.0, t / 0.005);
            const double release = std::min(1.0, (note.seconds - t) / 0.01);
            const double envelope = attack * release * std::exp(-t / note.fade);
            // The note with a soft second partial, as a struck metal bar sounds.
            const double wave = std::sin(2 * pi * note.frequency * t) + 0.3 * std::sin(4 * pi * note.frequency * t);
            samples.push_back(int16_t(std::lround(wave / 1.3 * envelope * note.loudness * 32767.0)));
        }
    }
    return samples;
}

void put32(std::string &out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

void put16(std::string &out, uint16_t value)
{
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

bool writeWave(const std::string &path, const std::vector<int16_t> &samples)
{
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::string out;
    out += "RIFF";
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);              // PCM
    put16(out, 1);              // mono
    put32(out, sampleRate);
    put32(out, sampleRate * 2); // bytes a second
    put16(out, 2);              // bytes a frame
    put16(out, 16);             // bits a sample
    out += "data";
    put32(out, dataBytes);
    for (int16_t sample : samples)
        put16(out, uint16_t(sample));
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: qv-make-sounds FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const bool notify = writeWave(folder + "/notify.wav",
                                  render({{880.0, 0.14, 0.12, 0.7}, {1318.5, 0.32, 0.16, 0.7}}));
    const bool ding = writeWave(folder + "/ding.wav", render({{1046.5, 0.6, 0.22, 0.8}}));
    if (!notify || !ding) {
        std::fprintf(stderr, "qv-make-sounds: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
