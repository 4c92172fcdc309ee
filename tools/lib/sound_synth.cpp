/*
 * Synthesises sounds by adding tones, sweeps, noise and syllable-like parts into a float buffer,
 * driven by code or by a line-based recipe text. MakeSilence fixes the length first; parts then
 * sum where they overlap, and whatever runs past the end is cut. In a recipe, a "sound" line opens
 * a new buffer and the part lines after it add to that one. Samples may exceed full scale until
 * ToPcm16 clips them.
 */
#include "lib/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The envelope of a part at time t into it.
double Envelope(double t, double length, const Shape& shape) {
    // Attack and release are linear ramps in seconds and the lower one wins; decay then multiplies
    // the result. With a release of 0.05, a point 0.02 before the end has the level 0.4.
    double e = 1.0;
    if (shape.attack > 0 && t < shape.attack) e = t / shape.attack;
    if (shape.release > 0 && length - t < shape.release) e = std::min(e, std::max(0.0, (length - t) / shape.release));
    if (shape.decay > 0) e *= std::exp(-shape.decay * t);
    return e;
}

// Adds one part: value(t) gives the raw wave at time t into the part.
template <typename Wave> void AddPart(SynthSound* sound, double from, double length, const Shape& shape, Wave wave) {
    const size_t frames = sound->Frames();
    // A negative start is moved to frame 0 and the wave still begins at its own time 0, so the
    // part shifts and does not lose its beginning.
    const int64_t first = std::max<int64_t>(0, int64_t(std::llround(from * kSynthRate)));
    const int64_t count = int64_t(std::llround(length * kSynthRate));
    // Panning lowers only the opposite side: pan 0.5 gives left 0.5 and right 1. The value should
    // stay within -1 to 1, as beyond that a gain turns negative. Mono sounds ignore it.
    const double left = shape.pan > 0 ? 1.0 - shape.pan : 1.0;
    const double right = shape.pan < 0 ? 1.0 + shape.pan : 1.0;
    for (int64_t i = 0; i < count && size_t(first + i) < frames; ++i) {
        const double t = double(i) / kSynthRate;
        const double v = wave(t) * Envelope(t, length, shape);
        float* frame = &sound->samples[size_t(first + i) * size_t(sound->channels)];
        if (sound->channels == 1) {
            frame[0] += float(v);
        } else {
            frame[0] += float(v * left);
            frame[1] += float(v * right);
        }
    }
}

// Unsigned arithmetic wraps, so a given seed yields the same sequence on every run.
uint32_t NextRandom(uint32_t* state) {
    *state = *state * 1664525u + 1013904223u;
    return *state;
}

} // namespace

// The length is rounded to whole frames before multiplying by the channels, so no frame is left
// incomplete.
SynthSound MakeSilence(int32_t channels, double seconds) {
    SynthSound sound;
    sound.channels = channels;
    sound.samples.assign(size_t(std::llround(seconds * kSynthRate)) * size_t(channels), 0.0f);
    return sound;
}

void AddTone(SynthSound* sound, double from, double length, double frequency, double amplitude, const Shape& shape) {
    AddPart(sound, from, length, shape, [&](double t) { return amplitude * std::sin(2 * kPi * frequency * t); });
}

void AddChirp(SynthSound* sound, double from, double length, double startHz, double endHz, double amplitude,
              const Shape& shape) {
    // The phase is the integral of a linearly changing frequency, hence the half in the formula
    // below. From 100 to 300 Hz over 2 s the rate is 100, and the sweep covers 200 + 200 = 400
    // cycles. The lower limit on length avoids a division by zero.
    const double rate = (endHz - startHz) / std::max(length, 1e-9);
    AddPart(sound, from, length, shape,
            [&](double t) { return amplitude * std::sin(2 * kPi * (startHz * t + 0.5 * rate * t * t)); });
}

void AddNoise(SynthSound* sound, double from, double length, double amplitude, uint32_t seed, const Shape& shape) {
    uint32_t state = seed;
    // The shift leaves 24 bits; dividing by 2^23 and subtracting 1 maps them to -1 up to just
    // below 1. The state is captured by reference so that it advances with each frame.
    AddPart(sound, from, length, shape,
            [&](double) { return amplitude * (double(NextRandom(&state) >> 8) / double(1u << 23) - 1.0); });
}

void AddSyllables(SynthSound* sound, double from, int32_t syllables, double pitchHz, double amplitude, uint32_t seed) {
    uint32_t state = seed;
    double at = from;
    for (int32_t s = 0; s < syllables; ++s) {
        // Lengths run from 0.14 to 0.219 s, starting pitches from 0.9 to 1.099 times pitchHz, and
        // end pitches from 0.85 to 1.149 times the start. The order of the three draws is part of
        // the result: swapping them changes the sound for a given seed.
        const double length = 0.14 + double(NextRandom(&state) % 80) / 1000.0;
        const double start = pitchHz * (0.9 + double(NextRandom(&state) % 200) / 1000.0);
        const double end = start * (0.85 + double(NextRandom(&state) % 300) / 1000.0);
        Shape shape;
        shape.attack = 0.02;
        shape.release = 0.05;
        // Levels of the fundamental and three overtones. They add up to 1.95, so dividing by that
        // keeps their sum within `amplitude`.
        const double weights[] = {1.0, 0.5, 0.3, 0.15};
        for (int h = 0; h < 4; ++h)
            AddChirp(sound, at, length, start * (h + 1), end * (h + 1), amplitude * weights[h] / 1.95, shape);
        // Leaves 0.04 s of silence between syllables.
        at += length + 0.04;
    }
}

bool NoteFrequency(const std::string& name, double* hertz) {
    // Counted from c because the octave number changes there and not at a. So "a4" is semitone 9
    // and gives 440 Hz, while "c4" lies nine semitones lower at about 261.6 Hz.
    static const int kSemitones[] = {9, 11, 0, 2, 4, 5, 7}; // a b c d e f g from c
    if (name.size() < 2 || name[0] < 'a' || name[0] > 'g') return false;
    int semitone = kSemitones[name[0] - 'a'];
    size_t at = 1;
    if (name[at] == '#') {
        ++semitone;
        ++at;
    }
    // Exactly one octave digit, 0 to 8, must end the name. The length test comes first, so "c#" is
    // refused without looking at a digit.
    if (at + 1 != name.size() || name[at] < '0' || name[at] > '8') return false;
    const int octave = name[at] - '0';
    *hertz = 440.0 * std::pow(2.0, double((octave - 4) * 12 + semitone - 9) / 12.0);
    return true;
}

// Each entry takes one step, and "-" is a rest. `decay` replaces the one in `base`. A bad name
// returns false, but the notes before it have already been added.
bool AddNotes(SynthSound* sound, double from, double step, double amplitude, double decay,
              const std::vector<std::string>& notes, const Shape& base) {
    Shape shape = base;
    shape.decay = decay;
    for (size_t i = 0; i < notes.size(); ++i) {
        if (notes[i] == "-") continue;
        double hz = 0;
        if (!NoteFrequency(notes[i], &hz)) return false;
        AddTone(sound, from + double(i) * step, step, hz, amplitude, shape);
    }
    return true;
}

std::vector<int16_t> ToPcm16(const SynthSound& sound) {
    std::vector<int16_t> out(sound.samples.size());
    for (size_t i = 0; i < out.size(); ++i) {
        float v = sound.samples[i] * 32767.0f;
        // Clamping comes before the cast because an out-of-range float has no defined int16_t
        // value. A sample of 1.5 ends up as 32,767.
        v = std::clamp(v, -32768.0f, 32767.0f);
        out[i] = int16_t(v);
    }
    return out;
}

// Writes the low byte first whatever the byte order of the machine.
Bytes Pcm16Bytes(const std::vector<int16_t>& samples) {
    Bytes out;
    out.reserve(samples.size() * 2);
    for (int16_t s : samples) {
        out.push_back(uint8_t(uint16_t(s)));
        out.push_back(uint8_t(uint16_t(s) >> 8));
    }
    return out;
}

// Stops at the first bad line with its number in *error; recipes finished before it stay in the
// vector.
bool ParseSoundRecipes(const std::string& text, std::vector<SoundRecipe>* recipes, std::string* error) {
    std::istringstream lines(text);
    int line = 0;
    for (std::string row; std::getline(lines, row);) {
        // Blank and comment lines count too, so the number matches the text; it also seeds the
        // noise.
        ++line;
        // A comment starts with a '#' that begins a word ("g#4" is a note).
        for (size_t i = 0; i < row.size(); ++i)
            if (row[i] == '#' && (i == 0 || row[i - 1] == ' ' || row[i - 1] == '\t')) {
                row.resize(i);
                break;
            }
        std::istringstream words(row);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        auto fail = [&](const std::string& why) {
            *error = "sounds.txt line " + std::to_string(line) + ": " + why;
            return false;
        };
        // A missing word reads as 0, and so does one that atof cannot parse.
        auto number = [&](size_t i) { return i < w.size() ? std::atof(w[i].c_str()) : 0.0; };
        // Trailing "pan P", "decay D" and "attack A" words.
        Shape shape;
        // Reads name and value pairs into `shape`. An odd number of words fails the final test, so
        // "pan 0.5 decay" is refused.
        auto options = [&](size_t from) {
            for (size_t i = from; i + 1 < w.size(); i += 2) {
                if (w[i] == "pan")
                    shape.pan = number(i + 1);
                else if (w[i] == "decay")
                    shape.decay = number(i + 1);
                else if (w[i] == "attack")
                    shape.attack = number(i + 1);
                else
                    return false;
            }
            return (w.size() - from) % 2 == 0;
        };
        if (w[0] == "sound") {
            if (w.size() != 5 || (w[3] != "mono" && w[3] != "stereo" && w[3] != "raw"))
                return fail("sound ARCHIVE ENTRY mono|stereo|raw SECONDS");
            SoundRecipe recipe;
            recipe.archive = w[1];
            recipe.entry = std::atoi(w[2].c_str());
            recipe.raw = w[3] == "raw";
            if (recipe.entry < 0 || number(4) <= 0) return fail("bad entry or length");
            // Only "stereo" gets two channels; "raw" is mono with a flag set.
            recipe.sound = MakeSilence(w[3] == "stereo" ? 2 : 1, number(4));
            recipes->push_back(std::move(recipe));
            continue;
        }
        if (recipes->empty()) return fail("a part before any sound");
        // Fetched again for each line, since adding a recipe may move the vector's elements.
        SynthSound* sound = &recipes->back().sound;
        // options() fills `shape` while the condition is evaluated, so it must come before
        // AddTone. If it fails, the line falls through to the "cannot read" error.
        if (w[0] == "tone" && w.size() >= 5 && options(5)) {
            AddTone(sound, number(1), number(2), number(3), number(4), shape);
        } else if (w[0] == "chirp" && w.size() >= 6 && options(6)) {
            AddChirp(sound, number(1), number(2), number(3), number(4), number(5), shape);
        } else if (w[0] == "noise" && w.size() >= 4 && options(4)) {
            // Seeding with the line number makes the same text give the same noise, but moving the
            // line to another place changes it.
            AddNoise(sound, number(1), number(2), number(3), uint32_t(line), shape);
        } else if (w[0] == "syllables" && w.size() == 5) {
            AddSyllables(sound, number(1), std::atoi(w[2].c_str()), number(3), number(4), uint32_t(line));
        } else if (w[0] == "notes" && w.size() >= 6) {
            std::vector<std::string> notes;
            size_t i = 5;
            // Note names run up to the word "pan"; "attack" is understood only after it, as before
            // it the word would be taken for a note.
            for (; i < w.size() && w[i] != "pan"; ++i) notes.push_back(w[i]);
            if (i < w.size() && !options(i)) return fail("bad pan");
            if (!AddNotes(sound, number(1), number(2), number(3), number(4), notes, shape)) return fail("bad note");
        } else {
            return fail("cannot read \"" + w[0] + "\"");
        }
    }
    return true;
}
