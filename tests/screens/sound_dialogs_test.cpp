// The sound-settings dialogs: which one opens, their captions and switches, the live previews heard at the
// headless device, OK and Cancel, the render flag, and the bounded caption format.
#include "archive/system_ini.h"
#include "media/sound_fixture.h"
#include "platform/dialogs.h"
#include "screens/sound_dialogs.h"

#include <cstring>
#include <string>

namespace {

namespace hl = platform::headless;
using sound_fixture::SoundTest;

// A press on the control with this id. It serves for the switches as well as for OK and Cancel.
hl::InputEvent Click(int32_t id) {
    hl::InputEvent e{};
    e.kind = hl::EventKind::Dialog;
    e.x = id;
    return e;
}
hl::InputEvent Slide(int32_t id, int32_t position) {
    hl::InputEvent e{};
    e.kind = hl::EventKind::Slide;
    e.x = id;
    e.y = position;
    return e;
}

// The volume expected for a BGM or SE level, with level 20 as full volume: level 20 gives 0, level
// 10 gives -1500 and level 5 gives -2250.
int32_t Attenuation150(int32_t level) { return (level - 20) * 150; }
// Voices use a gentler step of 100, so level 15 gives -500 and level 10 gives -1000.
int32_t Attenuation100(int32_t level) { return (level - 20) * 100; }

// Starts with two named voices and an empty third label, which selects dialog 106; a test that
// wants 109 names the third. The labels are globals, so TearDown empties them again for the tests
// that follow.
class SoundDialogs : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        SetLabels("Aya", "Ken", "");
        g_RenderActive = 1;
    }
    void TearDown() override {
        SetLabels("", "", "");
        SoundTest::TearDown();
    }
    static void SetLabels(const char* a, const char* b, const char* c) {
        std::strcpy(g_SoundChannelLabels[0], a);
        std::strcpy(g_SoundChannelLabels[1], b);
        std::strcpy(g_SoundChannelLabels[2], c);
    }
    // Queues the input first, because the dialog consumes it while it is open and has already
    // closed when the opening call returns. The record holds the controls as they were at opening
    // and at closing. If no dialog was shown, the size check fails and an empty record is
    // returned, so the caller does not index an empty vector.
    static hl::DialogRecord Run(std::vector<hl::InputEvent> events) {
        hl::SetEvents(std::move(events));
        OpenSoundSettingsDialog(1);
        std::vector<hl::DialogRecord> records = hl::TakeDialogs();
        EXPECT_EQ(records.size(), 1u);
        return records.empty() ? hl::DialogRecord{} : records[0];
    }
    static const hl::DialogControlRecord& Control(const std::vector<hl::DialogControlRecord>& controls, int32_t id) {
        for (const auto& c : controls)
            if (c.id == id) return c;
        // Static because the function returns a reference. Its caption and position match no
        // expected control, so a missing id fails without crashing the test.
        static const hl::DialogControlRecord none{-1, "?", false, -1};
        ADD_FAILURE() << "no control " << id;
        return none;
    }
};

// An empty third label opens dialog 106 and a named one opens 109. The control ids are not shared
// between them: 1005 is the first voice's slider in 106 but the BGM switch in 109. In 106 a voice
// caption is the bare name, so its check mark alone shows the state, while 109 adds ON or OFF.
TEST_F(SoundDialogs, TheThirdLabelChoosesTheDialogAndTheOpeningShowsTheSettings) {
    g_SoundSettings.seOn = 0;
    g_SoundSettings.voiceOn[1] = 0;
    g_SoundSettings.bgmLevel = 7;
    g_SoundSettings.voiceLevel[2] = 3;
    struct Want {
        int32_t id;
        const char* caption;
        bool checked;
        int32_t position;
    };
    struct Case {
        const char* third;
        int32_t dialog;
        std::vector<Want> controls;
    } cases[] = {
        {"",
         106,
         {{1001, "BGM ON", true, 0},
          {1000, "", false, 7},
          {1002, "SE OFF", false, 0},
          {1003, "", false, 12},
          {1004, "Aya", true, 0},
          {1005, "", false, 10},
          {1006, "Ken", false, 0},
          {1007, "", false, 10}}},
        {"Mio",
         109,
         {{1005, "BGM ON", true, 0},
          {1006, "", false, 7},
          {1010, "SE OFF", false, 0},
          {1011, "", false, 12},
          {1012, "Aya ON", true, 0},
          {1014, "", false, 10},
          {1008, "Ken OFF", false, 0},
          {1009, "", false, 10},
          {1015, "Mio ON", true, 0},
          {1013, "", false, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        std::strcpy(g_SoundChannelLabels[2], c.third);
        const hl::DialogRecord record = Run({});
        EXPECT_EQ(record.templateId, c.dialog);
        EXPECT_EQ(record.result, platform::kDlgIdCancel) << "with nothing more to come it ends as Cancel";
        for (const Want& want : c.controls) {
            SCOPED_TRACE(want.id);
            const hl::DialogControlRecord& got = Control(record.opened, want.id);
            EXPECT_EQ(got.caption, want.caption);
            EXPECT_EQ(got.checked, want.checked);
            EXPECT_EQ(got.position, want.position);
        }
        EXPECT_EQ(g_RenderActive, 1);
    }
}

// The flag follows the init and destroy messages, not the OK or Cancel buttons. Both procedures
// are called directly, without a real window, to show that each handles the pair itself.
TEST_F(SoundDialogs, PresentationStopsWhileTheDialogIsOpen) {
    for (auto procedure : {&SoundSettingsDlgProc, &SoundSettingsDlgProc2}) {
        g_RenderActive = 1;
        procedure(0, platform::kDlgInit, 0, 0);
        EXPECT_EQ(g_RenderActive, 0);
        procedure(0, platform::kDlgDestroy, 0, 0);
        EXPECT_EQ(g_RenderActive, 1);
    }
}

// A click changes the dialog's own copy and the caption is redrawn from it. Only 109 spells out
// the voice's state, so the same click leaves "Aya" in 106 but gives "Aya OFF" in 109.
TEST_F(SoundDialogs, SwitchCaptionsFollowTheCopy) {
    struct Case {
        const char* third;
        int32_t bgm, se, voice;
        const char* voiceAfter;
    } cases[] = {{"", 1001, 1002, 1004, "Aya"}, {"Mio", 1005, 1010, 1012, "Aya OFF"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.voice);
        std::strcpy(g_SoundChannelLabels[2], c.third);
        const hl::DialogRecord r = Run({Click(c.bgm), Click(c.se), Click(c.voice), Click(platform::kDlgIdOk)});
        EXPECT_EQ(Control(r.closed, c.bgm).caption, "BGM OFF");
        EXPECT_FALSE(Control(r.closed, c.bgm).checked);
        EXPECT_EQ(Control(r.closed, c.se).caption, "SE OFF");
        EXPECT_EQ(Control(r.closed, c.voice).caption, c.voiceAfter);
        EXPECT_EQ(g_SoundSettings.bgmOn, 0);
        EXPECT_EQ(g_SoundSettings.seOn, 0);
        EXPECT_EQ(g_SoundSettings.voiceOn[0], 0);
        // OK has stored the switches as off, and another click would turn them on again, so the
        // defaults come back before the next dialog.
        DefaultSettings();
    }
}

// A slider is previewed only while the copy's BGM switch is on, and 106 also stays quiet during a
// fade while 109 does not. Turning the switch on applies the slider's latest position: level 16
// gives -600. Cancel goes back to the stored state, which is silence if the stored switch was off.
TEST_F(SoundDialogs, TheBgmSliderAndSwitchAreHeardAtOnceAndCancelPutsTheStoredVolumeBack) {
    struct Case {
        const char* what;
        const char* third;
        uint8_t stored;    // the stored BGM switch
        int32_t fadeState; // g_BgmFadeState while the dialog is open
        std::vector<hl::InputEvent> events;
        bool ok;
        int32_t volume; // the BGM buffer's afterwards: OK changes none, so after OK it is the one heard
        int32_t levelAfter;
        uint8_t onAfter;
    } cases[] = {
        {"106, on: the slider is heard", "", 1, 0, {Slide(1000, 5)}, true, Attenuation150(5), 5, 1},
        {"106, fading: not heard", "", 1, kBgmFading, {Slide(1000, 5)}, true, -777, 5, 1},
        {"109, fading: heard", "Mio", 1, kBgmFading, {Slide(1006, 5)}, true, Attenuation150(5), 5, 1},
        {"106, off: not heard", "", 0, 0, {Slide(1000, 5)}, true, -777, 5, 0},
        {"switched off: silent", "", 1, 0, {Click(1001)}, true, platform::kVolumeSilent, 10, 0},
        {"switched on: at the copy's level", "", 0, 0, {Slide(1000, 16), Click(1001)}, true, Attenuation150(16), 16, 1},
        {"slider, then Cancel", "", 1, 0, {Slide(1000, 5)}, false, Attenuation150(10), 10, 1},
        {"switched off, then Cancel", "Mio", 1, 0, {Click(1005)}, false, Attenuation150(10), 10, 1},
        {"switched on, then Cancel: silent again", "", 0, 0, {Click(1001)}, false, platform::kVolumeSilent, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DefaultSettings();
        std::strcpy(g_SoundChannelLabels[2], c.third);
        ASSERT_TRUE(PlaySound(kSoundBgm, 0));
        // -777 is a volume that no level can produce, as it is no multiple of 150, so finding it
        // afterwards proves that the dialog never set the volume.
        platform::SetSoundBufferVolume(g_BgmBuffer, -777);
        // The stored switch is changed after the music has started, so the cases with BGM off also
        // have a buffer to look at.
        g_SoundSettings.bgmOn = c.stored;
        g_SoundSettings.bgmFadeState = c.fadeState;
        std::vector<hl::InputEvent> events = c.events;
        events.push_back(Click(c.ok ? platform::kDlgIdOk : platform::kDlgIdCancel));
        EXPECT_EQ(Run(events).result, c.ok ? platform::kDlgIdOk : platform::kDlgIdCancel);
        EXPECT_EQ(Info(g_BgmBuffer).volume, c.volume);
        EXPECT_EQ(g_SoundSettings.bgmLevel, c.levelAfter);
        EXPECT_EQ(g_SoundSettings.bgmOn, c.onAfter);
    }
}

// A voice slider is heard only if it belongs to the character of the message being looked at. With
// the cursor at 4, dialog 106 uses record 4, the first voice, and 109 uses record 0, the second.
// Unlike BGM, switching SE or a voice off leaves the playing volume as it was.
TEST_F(SoundDialogs, SeAndVoicePreviewsAndTheirReturnOnCancel) {
    struct Case {
        const char* what;
        const char* third;
        int32_t cursor; // the backlog cursor (106 looks there, 109 at record 0)
        std::vector<hl::InputEvent> events;
        bool ok;
        int32_t se, voice; // the volumes afterwards
    } cases[] = {
        {"109: the current message's voice channel", "Mio", 4, {Slide(1009, 15)}, true, -777, Attenuation100(15)},
        {"109: another channel's slider", "Mio", 4, {Slide(1014, 15)}, true, -777, -777},
        {"106: the cursor's message", "", 4, {Slide(1005, 15)}, true, -777, Attenuation100(15)},
        {"106: another channel's slider", "", 4, {Slide(1007, 15)}, true, -777, -777},
        {"109: the voice switched off", "Mio", 4, {Click(1008), Slide(1009, 15)}, true, -777, -777},
        {"SE heard", "", 0, {Slide(1003, 2)}, true, Attenuation150(2), -777},
        {"SE switched off: not heard", "", 0, {Click(1002), Slide(1003, 2)}, true, -777, -777},
        {"Cancel returns both previews",
         "Mio",
         0,
         {Slide(1011, 2), Slide(1009, 15)},
         false,
         Attenuation150(12),
         Attenuation100(10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DefaultSettings();
        std::strcpy(g_SoundChannelLabels[2], c.third);
        std::memset(g_Backlog, 0, sizeof g_Backlog);
        g_Backlog[0].voiceCharacter = 1; // the current message: the second voice
        g_Backlog[4].voiceCharacter = 0; // the one at the cursor: the first
        // Cursor 4 and record 0 name different characters, so a dialog that looked at the wrong
        // record would preview the wrong slider.
        SetBacklogCursor(c.cursor);
        ASSERT_TRUE(PlaySound(kSoundSe, 0));
        ASSERT_TRUE(PlaySound(kSoundVoice0, 0));
        platform::SetSoundBufferVolume(g_SeSlots[0], -777);
        platform::SetSoundBufferVolume(g_VoiceBuffer, -777);
        std::vector<hl::InputEvent> events = c.events;
        events.push_back(Click(c.ok ? platform::kDlgIdOk : platform::kDlgIdCancel));
        Run(events);
        EXPECT_EQ(Info(g_SeSlots[0]).volume, c.se);
        EXPECT_EQ(Info(g_VoiceBuffer).volume, c.voice);
        // The cursor is a shared setting, so it is put back before the next case or test.
        ResetBacklogCursor();
    }
}

// Cancel runs first and must leave the record as it was, so the OK run starts from the same
// values. If Cancel had stored its changes, the same clicks would turn the two switches on again.
// Comparing the whole record also catches a change to a field that is not listed here.
TEST_F(SoundDialogs, OkCopiesTheWholeRecordAndCancelKeepsTheStoredOne) {
    const std::vector<hl::InputEvent> changes = {Slide(1000, 3), Slide(1003, 4), Slide(1005, 5),
                                                 Slide(1007, 6), Click(1002),    Click(1006)};
    SoundSettings expected = g_SoundSettings;
    std::vector<hl::InputEvent> cancel = changes;
    cancel.push_back(Click(platform::kDlgIdCancel));
    Run(cancel);
    EXPECT_EQ(std::memcmp(&g_SoundSettings, &expected, sizeof expected), 0);

    std::vector<hl::InputEvent> ok = changes;
    ok.push_back(Click(platform::kDlgIdOk));
    Run(ok);
    expected.bgmLevel = 3;
    expected.seLevel = 4;
    expected.voiceLevel[0] = 5;
    expected.voiceLevel[1] = 6;
    expected.seOn = 0;
    expected.voiceOn[1] = 0;
    EXPECT_EQ(std::memcmp(&g_SoundSettings, &expected, sizeof expected), 0);
}

TEST(FormatString256, NeverMoreThan255BytesNorHalfACharacter) {
    char buffer[256];
    EXPECT_EQ(FormatString256(buffer, "%s ON", "Aya"), 6);
    EXPECT_STREQ(buffer, "Aya ON");
    std::string wide;
    // Each pass adds one two-byte Shift-JIS character, 400 bytes in all, well over the buffer.
    for (int i = 0; i < 200; ++i) wide += "\x88\xea";
    EXPECT_EQ(FormatString256(buffer, "%s ON", wide.c_str()), 254) << "127 characters; the 128th would split";
    EXPECT_EQ(std::string(buffer), wide.substr(0, 254));
    const std::string narrow(400, 'a');
    // Single-byte text can use all 255 bytes before the terminator, so the 254 above comes from
    // the character boundary and not from a smaller limit.
    EXPECT_EQ(FormatString256(buffer, "%s", narrow.c_str()), 255);
}

} // namespace
