// The option screen's test sounds, heard through the engine's own channels: the sound-effect level's sample only
// when the level changes, and the voice panel's test voice on a click and a drag over its segments.
#include "media/sound_fixture.h"
#include "platform/headless/headless.h"
#include "screens/option_input.h"
#include "screens/option_screen.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace sound_fixture;

void HoldButton(bool down) {
    using platform::headless::EventKind;
    platform::headless::SetEvents({platform::headless::InputEvent{0, down ? EventKind::Press : EventKind::Release}});
    platform::WindowMessage m;
    while (platform::PeekMessage(&m)) {
    }
}

void RunOption(const std::string& text) { RunOptionScriptText(fixtures::ScreenScriptText(text)); }

class OptionSounds : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        g_OptionDragTarget = 0;
        g_OptionReturnState = OptionReturnState{1, 0, kModeMessage, 0};
        // Sound-effect levels 11 and 12 with sample 5; Yuki's (3) panel with levels 4 and 6, test voice 2.
        RunOption("%SetSEVolume(100,100,8,8,0,0,11,0,5);%SetSEVolume(110,100,8,8,0,0,12,1,5);"
                  "%SetCvSystem_Parts(0,0,0,0,0,0,8,8,3);%SetCvSystem_Base(300,300,40,40,0,0,8,8);"
                  "%SetCvSelect(400,300,16,8,0,0,3,2);"
                  "%SetCvSystem_Volume(300,400,16,8,0,0,4,0);%SetCvSystem_Volume(316,400,16,8,0,0,6,1);$");
    }
    void TearDown() override {
        HoldButton(false);
        g_GameMode = kModeMessage;
        SoundTest::TearDown();
    }
    static bool SePlaying() { return g_CachedSeBuffer != nullptr && Info(g_CachedSeBuffer).playing; }
    static bool VoicePlaying() { return g_VoiceBuffer != nullptr && Info(g_VoiceBuffer).playing; }
};

TEST_F(OptionSounds, TheSoundEffectSamplePlaysOnlyWhenTheLevelChanges) {
    struct Case {
        int32_t x;
        int32_t level;
        bool plays;
    } cases[] = {{102, 11, true}, {102, 11, false}, {112, 12, true}, {112, 12, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "click at " << c.x << " for level " << c.level);
        if (g_CachedSeBuffer != nullptr) platform::StopSoundBuffer(g_CachedSeBuffer);
        OptionScreenClick(c.x, 104);
        EXPECT_EQ(g_SoundSettings.seLevel, c.level);
        EXPECT_EQ(SePlaying(), c.plays);
        if (c.plays) {
            EXPECT_EQ(g_CachedSeId, 5);
            EXPECT_EQ(Info(g_CachedSeBuffer).size, MonoBufferBytes(SeSeconds(5)));
        }
    }
}

TEST_F(OptionSounds, TheVoicePanelsSegmentsSetTheLevelAndPlayTheTestVoice) {
    OptionScreenClick(302, 402);
    EXPECT_EQ(g_SoundSettings.voiceLevel[3], 4);
    ASSERT_TRUE(VoicePlaying());
    EXPECT_EQ(Info(g_VoiceBuffer).size, MonoBufferBytes(VoiceSeconds(3, 2)));

    // A drag onto the second segment (its x is the first one's x + width) sets its level and plays the voice.
    platform::StopSoundBuffer(g_VoiceBuffer);
    HoldButton(true);
    OptionScreenMouseMove(316, 402);
    EXPECT_EQ(g_SoundSettings.voiceLevel[3], 6);
    EXPECT_TRUE(VoicePlaying());

    // Held over the same level again, or dragging another slider: no change, no voice.
    platform::StopSoundBuffer(g_VoiceBuffer);
    OptionScreenMouseMove(331, 402);
    EXPECT_FALSE(VoicePlaying());
    g_OptionDragTarget = 1;
    OptionScreenMouseMove(302, 402);
    EXPECT_EQ(g_SoundSettings.voiceLevel[3], 6) << "a BGM drag leaves the panel alone";
    EXPECT_FALSE(VoicePlaying());

    // With Yuki's voice off, a click on a segment does nothing.
    HoldButton(false);
    g_OptionDragTarget = 0;
    g_SoundSettings.voiceOn[3] = 0;
    OptionScreenClick(302, 402);
    EXPECT_EQ(g_SoundSettings.voiceLevel[3], 6);
}

} // namespace
