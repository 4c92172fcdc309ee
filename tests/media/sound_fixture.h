// Sound fixtures: archives of synthesised tones encoded at test time, and a game folder with the engine's device.
#pragma once
#include "common/backlog.h"
#include "common/state.h"
#include "lib/sound_archive_writer.h"
#include "lib/sound_encoder.h"
#include "lib/sound_synth.h"
#include "media/ogg_decoder.h"
#include "media/sound_engine.h"
#include "media/volumes.h"
#include "platform/headless/headless.h"
#include "platform/posix/sound_mixer.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace sound_fixture {

inline SynthSound Tone(double seconds, int32_t channels = 1, double hz = 440.0, double amplitude = 0.5) {
    SynthSound s = MakeSilence(channels, seconds);
    AddTone(&s, 0, seconds, hz, amplitude);
    return s;
}

inline uint32_t PcmBytes(const SynthSound& s) { return uint32_t(s.Frames() * size_t(s.channels) * 2); }

inline OggSoundEntry OggEntry(const SynthSound& s, const OggEncodeOptions& options = {}) {
    return OggSoundEntry{EncodeOggVorbis(s.samples, s.channels, options), PcmBytes(s)};
}

// Every entry of every archive has a length of its own, so a buffer's size tells which entry filled it.
inline double SeSeconds(int32_t entry) { return 3.0 + 0.01 * entry; }
inline double BgmSeconds(int32_t entry) { return 2.0 + 0.01 * entry; }
// Voice archive k (0-2 the fixed channels, else the character number).
inline double VoiceSeconds(int32_t archive, int32_t entry) { return 1.0 + 0.02 * archive + 0.005 * entry; }
inline double RawSeconds(int32_t entry) { return 0.1 + 0.01 * entry; }

inline uint32_t MonoBufferBytes(double seconds) { return PcmBytes(MakeSilence(1, seconds)) + 16; }
inline uint32_t BgmBufferBytes(int32_t entry) { return PcmBytes(MakeSilence(2, BgmSeconds(entry))); }

inline Bytes OggArchive(int32_t entries, double (*seconds)(int32_t), int32_t channels) {
    std::vector<OggSoundEntry> list;
    for (int32_t i = 0; i < entries; ++i) list.push_back(OggEntry(Tone(seconds(i), channels)));
    return BuildOggSoundArchive(list);
}

inline Bytes VoiceArchive(int32_t archive, int32_t entries) {
    std::vector<OggSoundEntry> list;
    for (int32_t i = 0; i < entries; ++i) list.push_back(OggEntry(Tone(VoiceSeconds(archive, i))));
    return BuildOggSoundArchive(list);
}

inline std::string CharacterArchive(int32_t c) {
    char name[32];
    std::snprintf(name, sizeof name, "snd/data%.2d.odn", c);
    return name;
}

// A game folder with every sound archive, the headless device and a quiet engine (manual decode steps).
class SoundTest : public fixtures::InTempFolder {
protected:
    void SetUp() override {
        fixtures::InTempFolder::SetUp();
        platform::headless::ResetBackend();
        folder_.Write("data04.odn", OggArchive(16, SeSeconds, 1));
        folder_.Write("data05.odn", OggArchive(3, BgmSeconds, 2));
        for (int32_t k = 0; k < 3; ++k) folder_.Write("snd/data0" + std::to_string(k) + ".odn", VoiceArchive(k, 4));
        for (int32_t c : {3, 4, 258}) folder_.Write(CharacterArchive(c), VoiceArchive(c, 4));
        std::vector<Bytes> raw;
        for (int32_t i = 0; i < 3; ++i) raw.push_back(Pcm16Bytes(ToPcm16(Tone(RawSeconds(i)))));
        folder_.Write("data11.odn", BuildRawSoundArchive(raw));
        DefaultSettings();
        std::memset(g_Backlog, 0, sizeof g_Backlog);
        SetManualDecodeSteps(true);
        // Decodes wait for the test's steps, so mixing must not wait for them.
        platform::headless::SetSoundWaitsForWriters(false);
        ASSERT_TRUE(InitSoundEngine(0));
        platform::headless::TakeMessageBoxes();
        g_ExitRequested = 0;
    }
    void TearDown() override {
        ReleaseSoundEngine();
        SetManualDecodeSteps(false);
        fixtures::InTempFolder::TearDown();
    }
    static void DefaultSettings() {
        SoundSettings& s = g_SoundSettings;
        s = SoundSettings{};
        s.bgmOn = 1;
        s.seOn = 1;
        s.bgmLevel = 10;
        s.seLevel = 12;
        for (int c = 0; c < 30; ++c) {
            s.voiceOn[c] = 1;
            s.voiceLevel[c] = 10;
        }
    }
    static platform::posix::SoundBufferInfo Info(platform::SoundBuffer* buffer) {
        platform::posix::SoundBufferInfo info{};
        EXPECT_TRUE(platform::posix::InspectSoundBuffer(buffer, &info));
        return info;
    }
    // Every manual decode to its end.
    static void FinishDecodes() {
        for (int32_t d = 0; d < kDecoderCount; ++d)
            for (int i = 0; i < 100000 && RunPendingDecodeStep(d); ++i) {
            }
    }
};

} // namespace sound_fixture
