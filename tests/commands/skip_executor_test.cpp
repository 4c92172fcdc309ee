// The skip executor: its command set and reader, the stops, the state its rows leave and the choices it puts up.
#include "archive/system_files.h"
#include "commands/command_table.h"
#include "commands/interpreter.h"
#include "commands/skip_executor.h"
#include "lib/archive_writer.h"
#include "lib/picture.h"
#include "lib/screen_script_writer.h"
#include "common/backlog.h"
#include "common/effect_records.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "media/sound_fixture.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "render/layers.h"
#include "scene/choice_state.h"
#include "scene/menu_state.h"
#include "script/flags.h"
#include "script/script_text.h"
#include "screens/choice_window.h"
#include "script/statement.h"
#include "support/box_glyphs.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

TEST(SkipCommandSet, HoldsItsNamesOnceEachAndNothingElse) {
    const SkipCommand* commands = nullptr;
    const size_t count = GetSkipCommandSet(&commands);
    ASSERT_EQ(count, 117u);
    std::set<std::string> names;
    for (size_t i = 0; i < count; ++i) {
        names.insert(commands[i].name);
        EXPECT_EQ(FindSkipCommand(commands[i].name), &commands[i]) << commands[i].name;
        if (std::strcmp(commands[i].name, "EraseTelopMode") != 0) {
            EXPECT_NE(FindAdvCommand(commands[i].name), nullptr) << commands[i].name << " is a normal command too";
        }
    }
    EXPECT_EQ(names.size(), count);
    for (const char* name : {"CP_Start", "EndSkip", "MovieScript_EndPlay", "SetWait", "SetCharaMode", "EffectBGRandam",
                             "ScreenBackGround", "SetRandSE", "StopCV", "ReadScript", "View", ""})
        EXPECT_EQ(FindSkipCommand(name), nullptr) << name;
}

TEST(SkipReader, ReadsWithoutTheSignRuleAndKeepsLongNames) {
    const std::string longName(320, 'N');
    const struct {
        std::string statement;
        std::string name;
        int32_t a0, a1, a2;
        const char* s0;
    } cases[] = {
        {"%Cmd(5,-3,7);", "Cmd", 5, 3, 7, ""},
        {"%" + longName + "(1);", longName.substr(0, 319), 1, 0, 0, ""},
        // The byte after the closing quote is passed over, here the ",".
        {"%SetMessage(1,2,\"text\",9);", "SetMessage", 1, 2, 9, "text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        fixtures::LoadScriptText(kSysText, c.statement);
        CommandArguments args;
        ASSERT_TRUE(ReadStatement(g_ScriptCursor, kSkipReader, &args));
        EXPECT_EQ(args.name, c.name);
        EXPECT_EQ(args.a[0], c.a0);
        EXPECT_EQ(args.a[1], c.a1);
        EXPECT_EQ(args.a[2], c.a2);
        EXPECT_STREQ(args.s[0], c.s0);
        EXPECT_EQ(c.statement[g_ScriptCursor.offset], ';');
    }
}

class SkipExecutorTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::headless::ResetBackend();
        std::memset(g_Effects, 0, sizeof g_Effects);
        std::memset(g_Backlog, 0, sizeof g_Backlog);
        std::memset(g_Flags, 0, sizeof g_Flags);
        std::memset(g_Counters, 0, sizeof g_Counters);
        g_GameMode = kModeMessage;
        g_ScriptRunnable = 1;
        g_SkipActive = 0;
        g_SkipReadOnly = 0;
        g_ClickWait = 0;
        g_ExitRequested = 0;
        g_CommandCounter = 0;
        g_MessageIndex = 0;
        g_SceneNumber = 0;
        g_InCalledScript = 0;
        g_ActiveEffect = 0;
    }
    void Load(const std::string& script) {
        fixtures::LoadScriptText(kSysText, fixtures::IndexedText({script}));
        JumpToScript(0);
    }
    // The bytes at the cursor, for where a statement left it.
    char AtCursor() const {
        const auto& bytes = ScriptTextOf(g_ScriptCursor.text).bytes;
        return g_ScriptCursor.offset < bytes.size() ? char(bytes[g_ScriptCursor.offset]) : '\0';
    }
};

TEST_F(SkipExecutorTest, StopStatementsEndTheRunOnTheirSemicolon) {
    const char* stops[] = {"%MoveAll(1);",
                           "%SetMode(3);",
                           "%EraseTelopMode();",
                           "%SetSelect(\"a\",\"b\");",
                           "%SetSelect++(\"a\",\"b\");",
                           "%SetSelectEx(1);",
                           "%CP_End();",
                           "%Game_END(1);"};
    for (const char* statement : stops) {
        SCOPED_TRACE(statement);
        SetUp();
        Load(std::string(statement) + "%SetFlag(1);");
        EXPECT_EQ(ExecuteSkipCommand(), kSkipStop);
        EXPECT_EQ(AtCursor(), ';');
        EXPECT_EQ(g_CommandCounter, 1);
        EXPECT_EQ(g_Flags[1], 0) << "nothing after the stop ran";
    }
}

TEST_F(SkipExecutorTest, OtherStatementsGoOnAndCount) {
    Load("%CP_Start(3);%SetWait(500,1);%NoSuchCommand(1);%EndSkip();%SetFlag(4);%SetTitle(\"t\");%MoveAll(1);");
    int32_t run = 0;
    while (ExecuteSkipCommand() != kSkipStop) ++run;
    EXPECT_EQ(run, 6);
    EXPECT_EQ(g_CommandCounter, 7);
    EXPECT_EQ(g_Flags[4], 1);
    EXPECT_EQ(g_Effects[12].kind, 0) << "the wait was passed over";
}

TEST_F(SkipExecutorTest, TheEndOfTheTextStopsWithoutReadingPastIt) {
    Load("%SetFlag(2); %SetFlag(3");
    EXPECT_EQ(ExecuteSkipCommand(), kSkipDone);
    EXPECT_EQ(ExecuteSkipCommand(), kSkipStop);
    EXPECT_EQ(g_Flags[3], 0);
    EXPECT_EQ(g_ScriptRunnable, 0);
    EXPECT_EQ(g_ScriptCursor.offset, ScriptTextOf(g_ScriptCursor.text).bytes.size());
    EXPECT_EQ(ExecuteSkipCommand(), kSkipStop) << "and stays stopped";
    EXPECT_EQ(g_CommandCounter, 1);
}

TEST_F(SkipExecutorTest, MoveAllWaitsForItsClicksOrOpensTheGate) {
    for (int32_t clicks : {0, 2}) {
        SCOPED_TRACE(clicks);
        Load("%MoveAll(" + std::to_string(clicks) + ");");
        EXPECT_EQ(ExecuteSkipCommand(), kSkipStop);
        EXPECT_EQ(g_ClickWait, clicks);
        EXPECT_EQ(g_ScriptRunnable, clicks == 0 ? 1 : 0);
        EXPECT_EQ(g_Effects[7].kind, kKindShown);
    }
}

TEST_F(SkipExecutorTest, SetModeOneOpensTheGateAndTwelveKeepsThePreviousMode) {
    g_ScriptRunnable = 0;
    Load("%SetMode(1);");
    EXPECT_EQ(ExecuteSkipCommand(), kSkipStop);
    EXPECT_EQ(g_GameMode, kModeMessageAll);
    EXPECT_EQ(g_ScriptRunnable, 1);
    Load("%SetMode(12);");
    EXPECT_EQ(ExecuteSkipCommand(), kSkipStop);
    EXPECT_EQ(g_Effects[13].param, kModeMessageAll);
    EXPECT_EQ(g_Effects[13].kind, 1);
}

TEST_F(SkipExecutorTest, GameEndStopsOnlyWhenItActs) {
    const struct {
        const char* what;
        int32_t arg, mode;
        uint8_t exitSet;
        int32_t result;
    } cases[] = {
        {"exit already asked", 1, kModeMessage, 1, kSkipDone},
        {"quit prompt open", 0, kModePrompt, 0, kSkipDone},
        {"asks the prompt", 0, kModeMessage, 0, kSkipStop},
        {"ends the game", 1, kModeMessage, 0, kSkipStop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        g_GameMode = c.mode;
        g_ExitRequested = c.exitSet;
        Load("%Game_END(" + std::to_string(c.arg) + ");");
        EXPECT_EQ(ExecuteSkipCommand(), c.result);
    }
}

TEST_F(SkipExecutorTest, GetMultiFlagBranchesByCounterAndFlags) {
    for (int32_t counter : {2, 1}) {
        SCOPED_TRACE(counter);
        SetUp();
        g_Counters[3] = uint8_t(counter);
        g_Flags[5] = 1;
        g_Flags[6] = 1;
        Load("%GetMultiFlag(3,2,5,6);#%SetFlag(10);%MoveAll(1);#%SetFlag(11);%MoveAll(1);#");
        while (ExecuteSkipCommand() != kSkipStop) {
        }
        EXPECT_EQ(g_Flags[10], counter == 2 ? 1 : 0);
        EXPECT_EQ(g_Flags[11], counter == 2 ? 0 : 1);
    }
}

// The shared rows leave what the normal interpreter leaves, for statements without a sign.
TEST_F(SkipExecutorTest, SharedRowsLeaveTheNormalState) {
    const std::string script = "%SetFlag(3);%SetCount(4,7);%AddCount(4,2);%SetLCount(1,300);%EraseFlag(3);"
                               "%SetFlag(8);%GetFlag(8);#%SetCount(5,1);#%SetCount(5,2);#%SetTitle(\"chapter\");";
    Load(script);
    while (g_ScriptRunnable != 0) ExecuteAdvCommand(); // the end of the text shuts the gate
    uint8_t flags[sizeof g_Flags];
    uint8_t counters[sizeof g_Counters];
    std::memcpy(flags, g_Flags, sizeof flags);
    std::memcpy(counters, g_Counters, sizeof counters);
    SetUp();
    Load(script);
    while (ExecuteSkipCommand() != kSkipStop) {
    }
    EXPECT_EQ(std::memcmp(flags, g_Flags, sizeof flags), 0);
    EXPECT_EQ(std::memcmp(counters, g_Counters, sizeof counters), 0);
    EXPECT_EQ(g_Counters[4], 9);
}

TEST_F(SkipExecutorTest, LoadAdvScriptKeepsTheHistoryAndStops) {
    fixtures::LoadScriptText(kAdvText, fixtures::IndexedText({"%SetFlag(1);", "%SetFlag(2);"}));
    Load("%LoadAdvScript(1);");
    std::strcpy(g_Backlog[3].text, "kept");
    EXPECT_EQ(ExecuteSkipCommand(), kSkipStop);
    EXPECT_STREQ(g_Backlog[3].text, "kept");
    EXPECT_EQ(g_SceneNumber, 1);
    EXPECT_EQ(g_ScriptCursor.text, kAdvText);
    EXPECT_EQ(ExecuteSkipCommand(), kSkipDone);
    EXPECT_EQ(g_Flags[2], 1);
}

TEST_F(SkipExecutorTest, AddMessageNeverTakesTheIndexBelowZero) {
    Load("%AddMessage(\"more\");");
    EXPECT_EQ(ExecuteSkipCommand(), kSkipNone);
    EXPECT_EQ(g_MessageIndex, 0);
    EXPECT_EQ(g_ActiveEffect, 6) << "the reveal runs at its fastest";
    EXPECT_EQ(g_Effects[6].srcX, 1);
}

TEST_F(SkipExecutorTest, PicturesAndCharactersStandInTheirFinalState) {
    Load("%SetBackGround(1,9);%SetCharactor(1,10,20,0,0,100,200,5,1);%EraseCharactor(0,0);%FadeOUT(1,0,0,4);"
         "%MoveAll(1);");
    g_Effects[3].kind = kKindShown;
    while (ExecuteSkipCommand() != kSkipStop) {
    }
    EXPECT_EQ(g_Effects[1].kind, kKindShown);
    EXPECT_EQ(g_Effects[1].level, 255);
    const EffectRecord& slot = g_Effects[4];
    EXPECT_EQ(slot.kind, kKindShown);
    EXPECT_EQ(slot.level, 255);
    EXPECT_EQ(slot.x, 10);
    EXPECT_EQ(slot.y, 20);
    EXPECT_EQ(slot.param, 1);
    EXPECT_EQ(g_Effects[3].kind, 0);
    EXPECT_EQ(g_Effects[10].kind, kKindShown);
    EXPECT_EQ(g_Effects[10].param, 4);
    EXPECT_EQ(g_ActiveEffect, 0) << "no fade was started";
}

class SkipSoundTest : public sound_fixture::SoundTest {};

TEST_F(SkipSoundTest, VoicesAreRecordedNotPlayedAndThePlayingPieceGoesOn) {
    std::memset(g_Backlog, 0, sizeof g_Backlog);
    g_SoundSettings.voiceOn[1] = 1;
    g_SoundSettings.currentBgm = 0;
    fixtures::LoadScriptText(kSysText, fixtures::IndexedText({"%SetBGM(2);%SetCV(3,1,2);%SetBGM(2);%MoveAll(1);"}));
    JumpToScript(0);
    EXPECT_EQ(ExecuteSkipCommand(), kSkipDone);
    platform::SoundBuffer* piece = g_BgmBuffer;
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(ExecuteSkipCommand(), kSkipDone);
    EXPECT_EQ(g_VoiceBuffer, nullptr);
    EXPECT_EQ(g_Backlog[0].voiceNumber, 3);
    EXPECT_EQ(g_Backlog[0].voiceCharacter, 1);
    EXPECT_EQ(g_Backlog[0].voiceArgument, 2);
    EXPECT_EQ(ExecuteSkipCommand(), kSkipDone);
    EXPECT_EQ(g_BgmBuffer, piece) << "not restarted";
    EXPECT_EQ(ExecuteSkipCommand(), kSkipStop);
}

} // namespace

// The choices under skip: each row puts its choice up as the normal command does and ends the run.
class SkipChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = platform::GetCurrentFolder();
        ASSERT_TRUE(platform::SetCurrentFolder(folder_.path()));
        folder_.Write("data01.odn", BuildIndexedArchive({PackRunLength4(MakePicture(800, 600, Rgb{10, 20, 30}, 255))},
                                                        OffsetBase::FileStart));
        folder_.Write("data06.odn", BuildScreenScriptArchive({"%SetSelectWindow(1,96,100,600,64,0,0);"
                                                              "%SetReadedWindow(2,96,200,600,64,0,192);"
                                                              "%SetMouseArea(96,100,600,64,1);"
                                                              "%SetMouseArea(96,200,600,64,2);$"}));
        ASSERT_TRUE(AllocateLayers());
    }
    void TearDown() override {
        platform::headless::SetKeyDown(platform::Key::Enter, false);
        FreeLayers();
        platform::SetCurrentFolder(previous_);
    }
    // The same start for both interpreters: a page of two messages waiting in mode `mode`, Enter held.
    void Start(int32_t mode, const std::string& statement) {
        platform::headless::ResetBackend();
        platform::headless::SetClock(5000);
        platform::headless::SetKeyDown(platform::Key::Enter, true);
        std::memset(g_Effects, 0, sizeof g_Effects);
        std::memset(g_MenuObjects, 0, sizeof g_MenuObjects);
        std::memset(g_Flags, 0, sizeof g_Flags);
        std::memset(g_ChoicePanels, 0, sizeof g_ChoicePanels);
        std::memset(g_ChoiceTexts, 0, sizeof g_ChoiceTexts);
        std::memset(g_ScratchLayer, 0, kFrameBytes);
        std::memset(g_GlyphMask, 0, size_t(kGlyphMaskWidth) * kGlyphMaskRows);
        for (BacklogRecord& record : g_Backlog) record = BacklogRecord{};
        std::strcpy(g_Backlog[0].text, "now");
        std::strcpy(g_Backlog[1].text, "before");
        g_Backlog[1].voiceNumber = 6;
        ResetBacklogCursor();
        g_ChoiceTimer = ChoiceTimer{};
        g_SoundSettings.autoTimerStart = 77;
        g_Flags[5] = 1;
        g_Effects[7].kind = kKindShown;
        g_GameMode = mode;
        g_PrevGameMode = 0;
        g_ScriptRunnable = 1;
        g_ClickWait = 0;
        g_ActiveEffect = 0;
        g_SkipActive = 0;
        g_KeyReleased = 1;
        g_KeyboardChoice = 2;
        fixtures::LoadScriptText(kAdvText, fixtures::IndexedText({statement + "%SetFlag(1);#%SetFlag(2);#"}));
        JumpToScript(0);
    }
    using Snapshot = std::map<std::string, std::vector<uint8_t>>;
    static std::vector<uint8_t> Bytes(const void* at, size_t size) {
        const auto* p = static_cast<const uint8_t*>(at);
        return std::vector<uint8_t>(p, p + size);
    }
    template <typename T> static std::vector<uint8_t> Bytes(const T& value) { return Bytes(&value, sizeof value); }
    static Snapshot Take() {
        const int32_t modes[] = {g_GameMode,         g_PrevGameMode,   g_ActiveEffect, g_ClickWait,   g_KeyboardChoice,
                                 GetBacklogCursor(), g_ScriptRunnable, g_SkipActive,   g_KeyReleased, g_Flags[1]};
        return {{"modes, gate and keys", Bytes(modes)},
                {"text record 6", Bytes(g_Effects[6])},
                {"marker record 7", Bytes(g_Effects[7])},
                {"button record 22", Bytes(g_Effects[22])},
                {"button and gauge objects", Bytes(g_MenuObjects, 6 * sizeof g_MenuObjects[0])},
                {"history record 0", Bytes(g_Backlog[0])},
                {"history record 1", Bytes(g_Backlog[1])},
                {"parked record 66", Bytes(g_Backlog[66])},
                {"choice timer", Bytes(g_ChoiceTimer)},
                {"auto timer", Bytes(g_SoundSettings.autoTimerStart)},
                {"window panels", Bytes(g_ChoicePanels)},
                {"window texts", Bytes(g_ChoiceTexts)},
                {"scratch layout", Bytes(g_ScratchLayer, size_t(kGlyphMaskWidth) * kGlyphMaskRows)},
                {"message layout", Bytes(g_GlyphMask, size_t(kGlyphMaskWidth) * kGlyphMaskRows)}};
    }
    fixtures::UsingBoxGlyphs glyphs_;
    fixtures::TempFolder folder_;
    std::string previous_;
};

TEST_F(SkipChoiceTest, EachChoiceRowSetsItsChoiceUpAsInNormalPlayAndEndsTheRun) {
    const std::string a = "\"" + fixtures::Kana(2) + "\"", b = "\"" + fixtures::Kana(3, 10) + "\"",
                      c = "\"" + fixtures::Kana(2, 20) + "\"", d = "\"" + fixtures::Kana(4, 30) + "\"";
    const struct {
        int32_t before;
        std::string statement;
        int32_t mode;
    } cases[] = {
        {kModeMessage, "%SetSelect(" + a + "," + b + ");", 9},
        {kModeMessageAll, "%SetSelect(" + a + "," + b + "," + c + ");", 34},
        // A fifth answer is not a choice of its own (the mode after four is the picture viewer's).
        {kModeMessage, "%SetSelect(" + a + "," + b + "," + c + "," + d + ",\"e\");", 11},
        {kModeMessageAll, "%SetSelect++(0,0,0,3000," + a + "," + b + ");", 33},
        {kModeMessage, "%SetSelectEx(0," + a + "," + b + "," + c + ");", 10},
        {kModeMessageAll, "%SetSelectEx(2," + a + "," + b + ");", kModeCaptionOrEntrance},
        {kModeMessage, "%SetSelectExM(1," + a + "," + b + ");", kModeCaptionOrEntrance},
        {kModeMessage, "%SetSelectEx+(0,0,7,5,7,7," + a + "," + b + ");", 9},
        {kModeMessageAll, "%SetSelectTM(3,4," + a + "," + b + ");", kModeCaptionOrEntrance},
        {kModeMessage, "%SetSelectSingle(0,5," + a + ");", kModeCaptionOrEntrance},
        {kModeMessageAll, "%SetSelectCst(0,0,0,0,9,5,9,9," + a + "," + b + ");", kModeSelectWindow},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.statement);
        Start(k.before, k.statement);
        ExecuteAdvCommand();
        const Snapshot normal = Take();
        Start(k.before, k.statement);
        EXPECT_EQ(ExecuteSkipCommand(), kSkipStop);
        EXPECT_EQ(ScriptTextOf(kAdvText).bytes[g_ScriptCursor.offset], ';');
        const Snapshot skipped = Take();
        EXPECT_EQ(g_GameMode, k.mode);
        EXPECT_EQ(g_ScriptRunnable, 0);
        EXPECT_EQ(g_Flags[1], 0) << "the run read nothing after the choice";
        for (const auto& [what, bytes] : normal) EXPECT_TRUE(skipped.at(what) == bytes) << what;
    }
}
