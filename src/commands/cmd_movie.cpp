/*
 * Plays movies for scripts, in three groups. File movies are loaded first, then started by a
 * second command that fills effect record 14 and runs the texture and windowed players. JPEG
 * movies run behind the scene: g_JpegBackground remembers the file and the movie list, while the
 * `kind` of effect record 1 says how the playback is counted. The temp movie commands change that
 * same `kind` and can hold the script until the movie has wrapped a number of times. Shared state
 * is mostly changed under the state lock, and a wait is made by clearing g_ScriptRunnable.
 */
#include "commands/cmd_movie.h"

#include "archive/system_files.h"
#include "commands/cmd_flow.h"
#include "common/effect_records.h"
#include "common/key_hook_table.h"
#include "common/main_window.h"
#include "common/rand15.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "common/text_copy.h"
#include "media/jpeg_movie.h"
#include "media/movie_state.h"
#include "media/texture_movie.h"
#include "media/volumes.h"
#include "media/windowed_movie.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "render/presenter.h"
#include "scene/menu_state.h"
#include "script/script_text.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

constexpr int32_t kVideoTextureWidth = 512;
constexpr int32_t kVideoTextureHeight = 256;
constexpr int32_t kMovieRecord = 14;
constexpr int32_t kMovieFlagsByKind[] = {0x1, 0x2, 0x4, 0x8};
// Shares its value with kJpegCountWraps, but the two never meet: this one goes into g_MovieFlags,
// the kJpeg values into the background record's `kind`.
constexpr int32_t kMovieFullScreen = 0x1000;
constexpr int32_t kJpegCountPass = 0x800;
constexpr int32_t kJpegCountWraps = 0x1000;
constexpr int32_t kJpegRandomList = 0x2000;
constexpr int32_t kJpegStopAtWrap = 0x4000;
constexpr int32_t kMenuRedraw = 1;
constexpr int32_t kMarkerHeight = 24;
constexpr int32_t kMoveAllBPicture = 8;
constexpr int32_t kRandomListMax = 8;
constexpr int32_t kCheckListMax = 6;
constexpr int32_t kStoredMax = 65279; // the largest value two bytes in base 255 hold
constexpr size_t kMoviePathLength = 199;
// One less than the field, so the kept name always ends in a zero byte.
constexpr size_t kKeptNameLength = sizeof g_JpegBackground.fileName - 1;

EffectRecord& Background() { return g_Effects[1]; }

void RedrawMenu() { g_Effects[9].kind = kMenuRedraw; }

// Added as unsigned because the millisecond clock wraps after about 49.7 days, and signed overflow
// would be undefined.
int32_t Later(int32_t ms) { return int32_t(platform::TimeGetTime() + uint32_t(ms)); }

// "snd\" and the script's name, as the movie's path and the name kept for it.
void MoviePath(const CommandArguments& args, char* path) {
    // `path` must hold kMoviePathLength + 1 bytes. The call also replaces g_CurrentMovieName,
    // whether or not the movie is then started.
    CopyText200(path, "snd\\");
    AppendText200(path, args.s[0]);
    CopyTextBounded(g_CurrentMovieName, sizeof g_CurrentMovieName, path);
}

// The BGM level the movie's sound follows, -1 while BGM is off.
int32_t MovieLevel() { return g_SoundSettings.bgmOn != 0 ? g_SoundSettings.bgmLevel : -1; }

// The caller holds the lock. The rectangle is in place before the movie runs, and the end time is
// taken after it, so the time spent starting is not charged to the a5 milliseconds.
void StartMovieRecord(const CommandArguments& args) {
    EffectRecord& movie = g_Effects[kMovieRecord];
    movie.x = args.a[0];
    movie.y = args.a[1];
    movie.width = args.a[2];
    movie.height = args.a[3];
    RunTextureMovie();
    movie.level = args.a[5];
    movie.rate = Later(args.a[5]);
}

// After the lock: a windowed movie made meanwhile runs too, and the sound takes the BGM level.
void RunWithWindowedMovie() {
    RunWindowedMovie();
    SetTextureMovieVolume(MovieLevel());
}

// Two bytes: value / 255, then value mod 255.
void StoreTwoBytes(uint8_t* to, int32_t value) {
    // 1000 is stored as 3 and 235, since 3 * 255 + 235 = 1000. A negative value becomes 0 and one
    // above 65279 is cut to it, so neither byte ever reaches 255.
    value = std::clamp(value, 0, kStoredMax);
    to[0] = uint8_t(value / 255);
    to[1] = uint8_t(value % 255);
}

// The reverse of StoreTwoBytes for one list entry; a position outside 0 to 9 gives movie 0.
int32_t StoredMovie(int32_t position) {
    if (position < 0 || position >= 10) return 0;
    return int32_t(g_JpegBackground.movies[position][0]) * 255 + g_JpegBackground.movies[position][1];
}

// Compares only as many characters as are kept; otherwise a longer name would never match its own
// shortened copy.
bool SameKeptName(const char* name) { return std::strncmp(g_JpegBackground.fileName, name, kKeptNameLength) == 0; }

// A new file closes the movie of the old one and forgets its record; then the name is kept and every field before
// it (kind, counts, list) cleared.
void KeepJpegFile(const char* name) {
    if (!SameKeptName(name)) {
        CloseJpegMovie();
        g_JpegBackground = JpegBackgroundState{};
    }
    // Depends on the order of the struct: a field placed before fileName is cleared by each call,
    // one placed after it survives as long as the file stays the same.
    std::memset(&g_JpegBackground, 0, offsetof(JpegBackgroundState, fileName));
    std::memset(g_JpegBackground.fileName, 0, sizeof g_JpegBackground.fileName);
    std::strncpy(g_JpegBackground.fileName, name, kKeptNameLength);
}

int32_t StartRandomList(const CommandArguments& args, int32_t maxSize) {
    // The pick divides by the size: no list at all is refused, a longer one is cut to what the command holds.
    if (args.a[0] <= 0) return kCommandStop;
    const int32_t size = std::min(args.a[0], maxSize);
    StateLockGuard hold;
    KeepJpegFile(args.s[0]);
    EffectRecord& background = Background();
    background.param = g_JpegBackground.openMovie;
    // The list is kept twice: here as clamped byte pairs, and in g_SelectPlayState as plain
    // integers for the size and the loop limit.
    StoreTwoBytes(g_JpegBackground.listSize, size);
    StoreTwoBytes(g_JpegBackground.loopsPerMovie, args.a[1]);
    g_SelectPlayState.variantCount = size;
    g_SelectPlayState.loopLimit = args.a[1];
    g_SelectPlayState.iteration = 0;
    background.kind = kJpegRandomList;
    RedrawMenu();
    g_JpegBackground.kind = 2;
    // Fills all maxSize slots from a2 on, even those past `size`; the pick is taken modulo `size`
    // and does not reach them.
    for (int32_t i = 0; i < maxSize; ++i) StoreTwoBytes(g_JpegBackground.movies[i], args.a[2 + i]);
    int32_t pick = Rand15() % size;
    if (pick == background.param) pick = (pick + 1) % size;
    background.param = pick;
    const int32_t movie = StoredMovie(pick);
    OpenJpegMovie(movie, g_JpegBackground.fileName);
    g_JpegBackground.openMovie = movie;
    return kCommandStop;
}

void ShowPageMarker() {
    EffectRecord& marker = g_Effects[7];
    marker.height = kMarkerHeight;
    marker.kind = kKindShown;
    marker.param = int32_t(platform::TimeGetTime());
}

// A wrap limit below 1 is never reached: the movie would hold the script for ever.
void WaitForWraps(int32_t wraps) {
    EffectRecord& background = Background();
    background.kind = kJpegCountWraps;
    background.rate = 0;
    RedrawMenu();
    g_ScriptRunnable = 0;
    // The count starts at 0 under the same lock as the limit, so wraps from an earlier wait are
    // not counted.
    g_TempMovieState.wrapLimit = std::max(wraps, 1);
    g_TempMovieState.wrapCount = 0;
    g_TempMovieState.active = 1;
}

} // namespace

int32_t Cmd_LoadMovie(CommandArguments& args) {
    char path[kMoviePathLength + 1];
    MoviePath(args, path);
    // This form asks for a 512 by 256 texture; Cmd_LoadMovieEx uses the size of the whole frame.
    CreateTextureMovieGraph(path, kVideoTextureWidth, kVideoTextureHeight);
    return kCommandContinue;
}

int32_t Cmd_StartMovie(CommandArguments& args) {
    // While a display change is pending the command does nothing, and the script runs on without
    // the movie.
    if (g_DisplayChangePending != 0) return kCommandContinue;
    {
        StateLockGuard hold;
        const int32_t kind = args.a[4];
        // A kind outside 0 to 3 plays as kind 0. The flags are set before StartMovieRecord runs
        // the movie.
        g_MovieFlags = kind >= 0 && kind <= 3 ? kMovieFlagsByKind[kind] : kMovieFlagsByKind[0];
        // Only kind 3 holds the script; with the others it goes on while the movie plays.
        if (kind == 3) g_ScriptRunnable = 0;
        StartMovieRecord(args);
    }
    // Outside the block on purpose of the order: the lock is given back before the windowed movie
    // runs and the volume is set.
    RunWithWindowedMovie();
    return kCommandContinue;
}

int32_t Cmd_LoadMovieEx(CommandArguments& args) {
    // The hook is wanted only in full screen, and the table's entry may be null.
    if (g_FullScreen != 0 && g_KeyHookTable.install != nullptr) g_KeyHookTable.install(GetMainWindow());
    char path[kMoviePathLength + 1];
    MoviePath(args, path);
    // The frame-sized texture is made before the graph of the same size.
    CreateMovieTexture(kFrameWidth, kFrameHeight);
    CreateTextureMovieGraph(path, kFrameWidth, kFrameHeight);
    return kCommandContinue;
}

int32_t Cmd_StartMovieEx(CommandArguments& args) {
    if (g_DisplayChangePending != 0) return kCommandContinue;
    {
        StateLockGuard hold;
        StartMovieRecord(args);
        // The mode and the closed gate change under the same lock as the flags, so no other holder
        // of it sees one without the others.
        g_MovieFlags = kMovieFullScreen;
        g_GameMode = kModeFullScreenMovie;
        g_ScriptRunnable = 0;
    }
    RunWithWindowedMovie();
    return kCommandContinue;
}

int32_t Cmd_StopMovie(CommandArguments&) {
    StateLockGuard hold;
    // Gives the keyboard back to the game before the movie window is released. Both players are
    // released because the start commands run both.
    platform::SetFocus(GetMainWindow());
    ReleaseTextureMovie();
    ReleaseWindowedMovie();
    g_MovieFlags = 0;
    return kCommandContinue;
}

int32_t Cmd_AltRock(CommandArguments& args) {
    // Without a loaded function the command has no effect; a nonzero argument is passed on as 1.
    if (g_KeyHookTable.setAltLock != nullptr) g_KeyHookTable.setAltLock(args.a[0] != 0 ? 1 : 0);
    return kCommandContinue;
}

int32_t Cmd_EndMovie(CommandArguments&) {
    StateLockGuard hold;
    std::fill(std::begin(g_MenuObjects), std::end(g_MenuObjects), PartRecord{});
    g_GameMode = kModeAfterReset;
    return kCommandStop;
}

int32_t Cmd_LoadJpegMovie(CommandArguments& args) {
    StateLockGuard hold;
    // Must come before the open: for a new file name it closes the movie that is still open and
    // resets the record.
    KeepJpegFile(args.s[0]);
    OpenJpegMovie(args.a[0], args.s[0]);
    g_JpegBackground.openMovie = args.a[0];
    Background().rate = 0;
    return kCommandStop;
}

int32_t Cmd_CreateJpegData(CommandArguments&) {
    StateLockGuard hold;
    g_JpegBackground.kind = 1;
    // Ends a random list by turning it into a plain counted pass; a background in another state
    // keeps its `kind`.
    if (Background().kind == kJpegRandomList) {
        Background().kind = kJpegCountPass;
        RedrawMenu();
    }
    return kCommandStop;
}

int32_t Cmd_LoadJpegMovieEx(CommandArguments& args) {
    StateLockGuard hold;
    // Spreads the generator's range over a0 to a0 + a1. With 10 and 4 the movies are 10 to 14, and
    // 14 comes up only at the largest random value. The product is taken in 64 bits because it can
    // exceed 32.
    const int64_t offset = int64_t(Rand15()) * int64_t(args.a[1]) / kRand15Max;
    OpenJpegMovie(int32_t(int64_t(args.a[0]) + offset), args.s[0]);
    return kCommandStop;
}

int32_t Cmd_ReleaseJpegData(CommandArguments&) {
    StateLockGuard hold;
    Background().kind = kKindShown;
    Background().rate = 0;
    CloseJpegMovie();
    // Forgets the file name too, so the next load counts as a new file. Cmd_ReleaseTempMovie, by
    // contrast, leaves the file open.
    g_JpegBackground = JpegBackgroundState{};
    return kCommandStop;
}

int32_t Cmd_SetBackGroundRandMovie(CommandArguments& args) { return StartRandomList(args, kRandomListMax); }

int32_t Cmd_CheckRandMovie(CommandArguments& args) {
    {
        StateLockGuard hold;
        // A list already running is left alone and the script goes on. The lock ends with this
        // block; StartRandomList takes its own.
        if ((Background().kind & kJpegRandomList) != 0) return kCommandContinue;
    }
    return StartRandomList(args, kCheckListMax);
}

int32_t Cmd_WaitEndFrame(CommandArguments&) {
    StateLockGuard hold;
    Background().kind = kJpegStopAtWrap;
    g_ScriptRunnable = 0;
    g_JpegBackground.kind = 0;
    return kCommandStop;
}

int32_t Cmd_StartTempMovie(CommandArguments&) {
    StateLockGuard hold;
    g_GameMode = kModeTempMovieMenu;
    // Records where in the script the movie menu began. In this mode opening a menu keeps the
    // first item and object of the tables.
    g_TempMovieState.scene = g_SceneNumber;
    g_TempMovieState.commandCounter = g_CommandCounter;
    g_Effects[9].level = 0;
    return kCommandStop;
}

int32_t Cmd_EndTempMovie(CommandArguments&) {
    StateLockGuard hold;
    // Clears the wrap limit, the count and the stored script position together.
    g_TempMovieState = TempMovieState{};
    g_TempMovieReturnSet = 0;
    return kCommandStop;
}

int32_t Cmd_SetBackGroundFromTempMovie(CommandArguments&) {
    StateLockGuard hold;
    Background().kind = kJpegCountPass;
    RedrawMenu();
    return kCommandStop;
}

int32_t Cmd_SetBackGroundFromTempMovieEx(CommandArguments& args) {
    StateLockGuard hold;
    WaitForWraps(args.a[0]);
    return kCommandStop;
}

int32_t Cmd_StopTempMovie(CommandArguments&) {
    StateLockGuard hold;
    // `rate` is kept here, unlike in Cmd_ReleaseTempMovie, so Cmd_ResumeTempMovie only has to set
    // the `kind` back.
    Background().kind = kKindShown;
    return kCommandStop;
}

int32_t Cmd_ResumeTempMovie(CommandArguments&) {
    StateLockGuard hold;
    Background().kind = kJpegCountPass;
    return kCommandStop;
}

int32_t Cmd_ReleaseTempMovie(CommandArguments&) {
    StateLockGuard hold;
    Background().kind = kKindShown;
    Background().rate = 0;
    return kCommandStop;
}

int32_t Cmd_MoveAllEx(CommandArguments& args) {
    StateLockGuard hold;
    WaitForWraps(args.a[0]);
    // Takes the argument as it stands, while the wrap limit is raised to at least 1: with 0 the
    // click wait is 0 and the limit 1.
    g_ClickWait = args.a[0];
    ShowPageMarker();
    g_Effects[7].level = 255;
    return kCommandStop;
}

int32_t Cmd_MoveAllB(CommandArguments& args) {
    StateLockGuard hold;
    // A game saved during the wait resumes a1 - 1 statements before this one; the click puts the count back.
    g_MoveAllBRewind = g_CommandCounter;
    // With the counter at 50 and a1 = 3 this gives 48, two statements back, while g_MoveAllBRewind
    // keeps 50. The sum is done in 64 bits and does not go below 0.
    g_CommandCounter = int32_t(std::max<int64_t>(0, int64_t(g_CommandCounter) + 1 - int64_t(args.a[1])));
    const int32_t clicks = args.a[0];
    g_ClickWait = clicks;
    g_BackgroundPicture = kMoveAllBPicture;
    g_TempMovieState.active = 1;
    const int32_t mode = g_GameMode;
    // In other modes the wait runs without the page marker.
    if (mode == 0 || mode == 1 || mode == 12 || mode == 13) ShowPageMarker();
    StartPageAutoDelay();
    g_ScriptRunnable = 0;
    if (clicks == 0) {
        g_ScriptRunnable = 1;
        g_ClickWait = 0;
    }
    return kCommandContinue;
}

// Under skip the movie is loaded into its own window and the run stops before it plays.
int32_t Skip_LoadMovieEx(CommandArguments& args) {
    const int32_t* a = args.a;
    char path[kMoviePathLength + 1];
    MoviePath(args, path);
    CreateWindowedMovieGraph();
    // A height of 0 means no rectangle was given, and the movie is loaded in its full form.
    if (a[3] != 0)
        LoadWindowedMovieAt(path, a[0], a[1], a[2], a[3]);
    else
        LoadWindowedMovieFull(path);
    return 16;
}

// With Ctrl held the movie is skipped: no still movie window stays over the game.
int32_t Skip_StartMovieEx(CommandArguments&) {
    ReleaseWindowedMovie();
    return 1;
}
