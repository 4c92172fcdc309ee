/*
 * Runs the game from start-up to exit: finds the data folder, makes the window, brings the engine
 * up in order, then alternates between draining window messages and running logic frames until an
 * exit is requested. Each frame updates the scene and takes one script step under the state lock,
 * then sleeps off the rest of its period outside it. Shutdown saves and releases most things under
 * the lock, then joins the render thread before the device and the lock go.
 */
#include "app/winmain.h"

#include "app/engine_tables.h"
#include "app/frame_update.h"
#include "app/key_hook.h"
#include "app/mouse_input.h"
#include "app/start_guard.h"
#include "app/window_proc.h"
#include "archive/system_files.h"
#include "archive/system_ini.h"
#include "commands/cmd_menu.h"
#include "commands/cmd_system.h"
#include "commands/cmd_window.h"
#include "commands/interpreter.h"
#include "commands/skip_executor.h"
#include "common/message_box.h"
#include "common/rand15.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "media/ambient_slots.h"
#include "media/jpeg_movie.h"
#include "media/movie_state.h"
#include "media/sound_engine.h"
#include "media/texture_movie.h"
#include "media/windowed_movie.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/runner.h"
#include "render/blend.h"
#include "render/desktop.h"
#include "render/display_mode.h"
#include "render/presenter.h"
#include "render/render_thread.h"
#include "scene/characters.h"
#include "scene/effects.h"
#include "scene/glyph_rasterizer.h"
#include "scene/name_plate.h"
#include "scene/window_state.h"
#include "screens/full_log.h"
#include "screens/game_reset.h"
#include "screens/option_flag_files.h"
#include "screens/save_menu.h"
#include "screens/sound_dialogs.h"
#include "script/flags.h"
#include "script/script_text.h"

#include <cstring>
#include <memory>

namespace {

constexpr const char* kAlreadyRunning = "\x8a\xf9\x82\xc9\x8bN\x93\xae\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81"
                                        "B";             // 既に起動しています。
constexpr const char* kWarningCaption = "\x8cx\x8d\x90"; // 警告

void RunScriptStep() {
    bool ctrl = platform::IsCtrlDown();
    switch (ChooseScriptStep(g_GameMode, ctrl, g_ScriptRunnable != 0, IsCurrentMessageRead(), g_SkipReadOnly)) {
    case ScriptStep::Tick: RunScriptTick(); break;
    case ScriptStep::SkipRun: {
        // RunLogicFrame already holds the lock here, so this guard nests and relies on one thread
        // being able to take it twice.
        StateLockGuard hold;
        g_SkipActive = 0;
        // Many statements pass in one frame; the limit keeps a long stretch without a stop from
        // holding the frame and the lock.
        for (int run = 0; run < kSkipRunStatementLimit; ++run)
            if (ExecuteSkipCommand() == kSkipStop) break;
        break;
    }
    case ScriptStep::SkipClick: SkipClick(); break;
    case ScriptStep::Nothing: break;
    }
}

} // namespace

// With Ctrl held in a message mode, an open gate runs statements and a closed one clicks.
// Read-only skipping blocks this for unread text, except in kModeMessageAll: the script then ticks
// as usual if the gate is open, otherwise the step does nothing.
ScriptStep ChooseScriptStep(int32_t mode, bool ctrlHeld, bool gateOpen, bool messageRead, uint8_t skipReadOnly) {
    if (mode > kModeMessageAll || mode < kModeMessage || !ctrlHeld) return ScriptStep::Tick;
    bool allowed = mode == kModeMessageAll || messageRead || skipReadOnly != 1;
    if (gateOpen) return allowed ? ScriptStep::SkipRun : ScriptStep::Tick;
    return allowed ? ScriptStep::SkipClick : ScriptStep::Nothing;
}

// Unsigned arithmetic survives the timer's wrap: t0 = 0xFFFFFFFE and now = 3 count as 5 ms,
// leaving kFramePeriodMs - 5. An overrun turns negative as a signed value and sleeps 0.
uint32_t FrameSleepMs(uint32_t t0, uint32_t now) {
    int32_t left = int32_t(t0 + kFramePeriodMs - now);
    return left < 0 ? 0u : uint32_t(left);
}

// A failed step releases the sound engine and the lock if they were already made, because WinMain
// then returns without calling ShutdownGame.
bool InitGame(platform::WindowHandle window) {
    FillEngineTables();
    if (!CheckNotRunFromInstallDisc()) return false;
    ReadDesktopResolution();
    CreateStateLock();
    std::memset(g_Effects, 0, sizeof g_Effects);
    std::memset(g_Buttons, 0, sizeof g_Buttons);
    if (!platform::IsDirectory("data")) platform::CreateDirectory("data");
    if (!InitSoundEngine(window)) {
        DeleteStateLock();
        return false;
    }
    SystemFilesResult files = LoadSystemFiles();
    if (!files.options) ApplyOptionDefaults();
    if (!files.flags) ApplyFlagDefaults();
    if (!InitSoftwareRenderer(window)) {
        ReleaseSoundEngine();
        DeleteStateLock();
        return false;
    }
    InitTextRenderer(window);
    ResetGameState();
    SaveOtherWindowPlacements();
    InitDirect3D(window, 800, 600, false);
    platform::PlaceWindow(window, g_WindowedRect.x, g_WindowedRect.y, g_WindowedRect.w, g_WindowedRect.h, false, false);
    if (g_FullScreen != 0) {
        platform::ShowMainWindow(window, platform::ShowKind::Show);
        BeginFullScreenDesktop();
        SwitchToFullScreenMode(window);
    }
    // Set before the activation below, which restores the device and installs the keyboard hook
    // only when this is nonzero.
    g_UseDirect3D = 1;
    SaveSystemFiles();
    platform::SetCursorResource(kCursorResource);
    platform::ShowMainWindow(window, platform::ShowKind::Restore);
    // Showing the window activates it; the host reports that later, so the activation runs here as it would.
    MainWindowProc(window, platform::kWmActivate, platform::kWaActive, 0);
    g_RenderActive = 1;
    g_NameTemplateOn = 0;
    g_SkipDisabled = 0;
    g_SystemLocked = 0;
    std::memset(&g_JpegBackground, 0, sizeof g_JpegBackground);
    g_Effects[21].kind = 0;
    return true;
}

bool RunLogicFrame() {
    platform::BeginLogicFrame();
    uint32_t t0 = platform::TimeGetTime();
    {
        // Held from the update through the script step, so the render thread never sees a half-changed state.
        StateLockGuard hold;
        UpdateFrame();
        if (g_EffectsOff == 1) FinishActiveEffectForSkip();
        RunScriptStep();
    }
    RefreshDebugPanel();
    platform::EndLogicFrameWork();
    // The lock is free by now, so the render thread can take it while this thread sleeps.
    platform::Sleep(FrameSleepMs(t0, platform::TimeGetTime()));
    return true;
}

namespace {
// A movie window placed without a message drain keeps the clicks on it: they never reach the window procedure.
bool MovieWindowTakesMessage(const platform::WindowMessage& message) {
    if (message.kind != platform::kWmLButtonDown && message.kind != platform::kWmRButtonDown) return false;
    // The low word is x and the high word y: 0x00640032 is (50, 100).
    int32_t x = message.lParam & 0xFFFF, y = (message.lParam >> 16) & 0xFFFF;
    if (!WindowToGamePoint(&x, &y)) return false;
    return WindowedMovieTakesClick(x, y);
}
} // namespace

bool ShutdownGame(platform::WindowHandle window) {
    {
        StateLockGuard hold;
        CloseJpegMovie();
        // Their sound streams and textures go with the sound engine and the device below.
        ReleaseTextureMovie();
        ReleaseWindowedMovie();
        FreeSaveSystemBuffers();
        for (int32_t slot = 0; slot < 5; ++slot) ReleaseAmbientSlot(slot);
        ReleaseSoundEngine();
        SaveSystemFiles();
        ShutdownSoftwareRenderer(window);
        FreeNamePlates();
        FreeWindowPlanes();
        FreeCharacterLayers();
        DestroyTextRenderer();
    }
    // The render thread stopped under the lock; it can only be waited for once the lock is free.
    JoinRenderThread();
    FreeFullLogScreen();
    ReleaseDirect3D();
    // Last, because the render thread may use the lock until it is joined.
    DeleteStateLock();
    return true;
}

int32_t WinMain(platform::InstanceHandle instance) {
    SetMessageBoxThread();
    // COM has no counterpart here: the sound and movie objects are our own.
    {
        // Names such as "System.ini" and "data" are relative, so the current folder moves to the
        // program's own when System.ini does not open here. This has to come before the first data
        // is loaded.
        std::unique_ptr<platform::File, platform::FileCloser> ini(platform::OpenFileRead("System.ini"));
        if (!ini) platform::SetCurrentFolder(platform::GetProgramFolder());
    }
    if (!LoadScriptTexts()) return 1;
    // Fills the window title, which also names the single instance and the window class, and the
    // size used below.
    if (!ReadSystemIni()) return 1;
    g_ExitRequested = 0;
    g_AppInstance = instance;
    platform::SetCursorResource(kCursorResource);
    if (!platform::AcquireSingleInstance(g_WindowTitle)) {
        ShowMessageBox(kAlreadyRunning, kWarningCaption, kMbOk);
        return -1;
    }
    platform::RegisterWindowClass(g_WindowTitle);
    platform::FrameMetrics frame = platform::GetFrameMetrics();
    // A border on both sides, and the caption once in the height: borders of 3 and a caption of 19
    // turn 800 x 600 into 806 x 625.
    int32_t outerWidth = GetScreenWidth() + 2 * frame.dlgFrameX;
    int32_t outerHeight = GetScreenHeight() + 2 * frame.dlgFrameY + frame.captionY;
    g_MainWindow = platform::CreateMainWindow(g_WindowTitle, g_WindowTitle, outerWidth, outerHeight);
    platform::Rect desktop = platform::GetDesktopRect();
    // Centred on the desktop: 806 x 625 on 1920 x 1080 starts at (557, 228). InitGame places the
    // window from this, so it must be set first.
    g_WindowedRect =
        WindowedRect{desktop.right / 2 - outerWidth / 2, desktop.bottom / 2 - outerHeight / 2, outerWidth, outerHeight};
    if (!InitGame(g_MainWindow)) return 0;
    SeedRand15(uint32_t(platform::CalendarTimeSeconds()));
    platform::TimeBeginPeriod();
    DetectCpuFeatures();
    g_RenderActive = 1;
    platform::SetFocus(g_MainWindow);
    InstallKeyboardHook(g_MainWindow);

    while (g_ExitRequested == 0) {
        FlushQueuedMessageBoxes();
        platform::WindowMessage message{};
        if (platform::PeekMessage(&message)) {
            if (!MovieWindowTakesMessage(message))
                MainWindowProc(message.window, message.kind, message.wParam, message.lParam);
            // Waiting messages are all handled before the next logic frame, and an exit request
            // among them ends the loop without another frame.
            continue;
        }
        // Logic is off while the window is inactive; the short sleep keeps the loop from spinning
        // until a message turns it on again.
        if (g_LogicActive != 0)
            RunLogicFrame();
        else
            platform::Sleep(1);
    }

    RemoveKeyboardHook();
    platform::TimeEndPeriod();
    FreeScriptTexts();
    ShutdownGame(g_MainWindow);
    ReleaseWindowedMovie();
    platform::UnregisterWindowClass(g_WindowTitle);
    platform::ReleaseSingleInstance();
    return 0;
}
