// What the tests of captured sound share: a file's bytes, an attenuation's gain, a WAV capture's samples and their
// levels, and the level the recipes of sample/sounds.txt would give when mixed.
#pragma once
#include "lib/sound_synth.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace sound_levels {

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// Gain of an attenuation in hundredths of a decibel.
inline double Gain(int32_t hundredths) { return std::pow(10.0, hundredths / 2000.0); }

struct Wav {
    std::vector<int16_t> stereo;
    // The samples after the 44-byte header advengine-headless writes.
    static Wav FromFile(const std::string& bytes) {
        Wav wav;
        if (bytes.size() > 44) {
            wav.stereo.resize((bytes.size() - 44) / 2);
            std::memcpy(wav.stereo.data(), bytes.data() + 44, wav.stereo.size() * 2);
        }
        return wav;
    }
    double Rms(size_t from, size_t to, int channel) const {
        double sum = 0;
        for (size_t i = from; i < to; ++i)
            sum += double(stereo[i * 2 + size_t(channel)]) * stereo[i * 2 + size_t(channel)];
        return std::sqrt(sum / double(to - from));
    }
    size_t Frames() const { return stereo.size() / 2; }
};

// The left channel's RMS the sounds given would make, each (recipe, start sample, gain, looping) summed.
struct Part {
    const SynthSound* sound;
    size_t start;
    double gain;
    bool loops;
};
inline double ExpectedRms(const std::vector<Part>& parts, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) {
        double v = 0;
        for (const Part& p : parts) {
            if (i < p.start) continue;
            size_t at = i - p.start;
            if (p.loops) at %= p.sound->Frames();
            if (at >= p.sound->Frames()) continue;
            v += p.sound->samples[at * size_t(p.sound->channels)] * 32767.0 * p.gain;
        }
        sum += v * v;
    }
    return std::sqrt(sum / double(to - from));
}

} // namespace sound_levels
