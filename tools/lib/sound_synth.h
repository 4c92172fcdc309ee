// Synthesised sounds for fixtures and the sample game: tones, chirps, noise, melodies and voice-like syllables.
#pragma once
#include "lib/archive_writer.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kSynthRate = 44100;

struct SynthSound {
    int32_t channels = 1;
    std::vector<float> samples; // interleaved, -1 to 1
    size_t Frames() const { return samples.size() / size_t(channels); }
};

SynthSound MakeSilence(int32_t channels, double seconds);

// How a part sounds over its length: a short rise and fall (no clicks), an optional exponential decay (per second),
// and where it sits (-1 left to 1 right; only the opposite side is attenuated, and mono ignores it).
struct Shape {
    double attack = 0.005;
    double release = 0.02;
    double decay = 0.0;
    double pan = 0.0;
};

// Each part starts `from` seconds in and lasts `length` seconds; what falls past the end is cut.
void AddTone(SynthSound* sound, double from, double length, double frequency, double amplitude,
             const Shape& shape = {});
void AddChirp(SynthSound* sound, double from, double length, double startHz, double endHz, double amplitude,
              const Shape& shape = {});
// Deterministic white noise from `seed`.
void AddNoise(SynthSound* sound, double from, double length, double amplitude, uint32_t seed, const Shape& shape = {});
// Speech-like syllables: gliding harmonic tones with gaps, about 0.2 s each.
void AddSyllables(SynthSound* sound, double from, int32_t syllables, double pitchHz, double amplitude, uint32_t seed);
// Notes of `step` seconds each, plucked (decaying); names like c4, f#5, a3; "-" rests.
bool AddNotes(SynthSound* sound, double from, double step, double amplitude, double decay,
              const std::vector<std::string>& notes, const Shape& shape = {});
bool NoteFrequency(const std::string& name, double* hertz);

// 16-bit samples as the engine's conversion would give them (x 32,767, truncated, clipped).
std::vector<int16_t> ToPcm16(const SynthSound& sound);
Bytes Pcm16Bytes(const std::vector<int16_t>& samples);

// sounds.txt: "sound ARCHIVE ENTRY mono|stereo|raw SECONDS" (raw: mono samples in a raw-PCM archive), then indented
// parts:
//   tone FROM LENGTH HZ AMP [pan P] [decay D] [attack A]
//   chirp FROM LENGTH HZ0 HZ1 AMP [pan P] [decay D] [attack A]
//   noise FROM LENGTH AMP [pan P] [decay D] [attack A]
//   syllables FROM COUNT PITCH AMP
//   notes FROM STEP AMP DECAY NOTE... [pan P]
// A '#' at the start of a word starts a comment.
struct SoundRecipe {
    std::string archive; // as the game names it, e.g. data04.odn or snd\data03.odn
    int32_t entry = 0;
    bool raw = false;
    SynthSound sound;
};
bool ParseSoundRecipes(const std::string& text, std::vector<SoundRecipe>* recipes, std::string* error);
