// The start-medium guard over the installation-disc files and the drive of the current folder, and the disc
// folder: which drive opens, the path the shell gets, the retry prompt and the full screen left first.
#include "app/start_guard.h"
#include "archive/system_files.h"
#include "common/main_window.h"
#include "common/state.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_present.h"
#include "render/layers.h"
#include "render/presenter.h"
#include "screens/prompt.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

namespace hl = platform::headless;
using platform::DriveInfo;
using platform::DriveType;

class StartGuard : public fixtures::InTempFolder {
protected:
    void SetUp() override {
        fixtures::InTempFolder::SetUp();
        hl::ResetBackend();
    }
    // A folder of its own for each case, made the current one, holding the last `count` of the five files.
    void EnterFolderWithDiscFiles(const std::string& name, int count) {
        const char* const names[] = {"install.exe", "INSTALL.DAT", "uninstalla.dat", "uninstallb.dat",
                                     "redist/dxsetup.exe"};
        ASSERT_EQ(::mkdir(folder_.File(name).c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(folder_.File(name + "/redist").c_str(), 0755), 0);
        for (int i = 0; i < count; ++i) folder_.WriteText(name + "/" + names[4 - i], "x");
        ASSERT_TRUE(platform::SetCurrentFolder(folder_.File(name)));
    }
};

TEST_F(StartGuard, RefusesOnlyAllFiveFilesOnACdRomRoot) {
    struct Case {
        const char* what;
        int files;
        DriveType here; // the drive whose root is the current folder (NoRoot: a deeper folder)
        bool starts;
    } cases[] = {
        {"five files on a CD-ROM root", 5, DriveType::CdRom, false},
        {"four files on a CD-ROM root", 4, DriveType::CdRom, true},
        {"five files on a fixed root", 5, DriveType::Fixed, true},
        {"five files below a CD-ROM root", 5, DriveType::NoRoot, true},
        {"five files, the type unknown", 5, DriveType::Unknown, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hl::ResetBackend();
        EnterFolderWithDiscFiles("case" + std::to_string(n++), c.files);
        if (c.here != DriveType::NoRoot) hl::SetDrives({DriveInfo{".", c.here, true, "GAME"}});
        EXPECT_EQ(CheckNotRunFromInstallDisc(), c.starts);
        const std::vector<hl::BoxRecord> boxes = hl::TakeMessageBoxes();
        if (c.starts) {
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, fixtures::Sjis("CD-ROMドライブから起動はできません。"));
        EXPECT_EQ(boxes[0].caption, fixtures::Sjis("確認"));
    }
}

TEST(DiscFolderPath, OneSlashBetweenThePartsAndOneAtTheEnd) {
    struct Case {
        const char* root;
        const char* folder;
        const char* path;
    } cases[] = {
        {"/media/cdrom", "manual\\index", "/media/cdrom/manual/index/"},
        {"/media/cdrom/", "\\manual\\", "/media/cdrom/manual/"},
        {"/", "bonus", "/bonus/"},
        {"/mnt/disc", "", "/mnt/disc/"},
    };
    for (const Case& c : cases) EXPECT_EQ(DiscFolderPath(c.root, c.folder), c.path) << c.folder;
    // A two-byte character across the limit is left out whole.
    std::string folder(251, 'a');
    folder += "\x82\xa0\x82\xa0\x82\xa0";
    const std::string cut = DiscFolderPath("/mnt", folder.c_str());
    ASSERT_EQ(cut.size(), 258u) << "259 would end inside the second character";
    EXPECT_EQ(uint8_t(cut[256]), 0x82u);
    EXPECT_EQ(uint8_t(cut[257]), 0xa0u);
}

class OpenExplore : public ::testing::Test {
protected:
    void SetUp() override {
        hl::ResetBackend();
        ASSERT_TRUE(AllocateLayers());
        if (g_PromptScreenCopy == nullptr) g_PromptScreenCopy = new uint8_t[kFrameBytes]();
        g_MainWindow = 1;
        g_WindowedRect = WindowedRect{557, 226, 806, 628};
        g_FullScreen = 0;
        g_GameMode = 0;
        g_PromptState = PromptState{0, 0, {}, 0, 0, {}, -1};
    }
    void TearDown() override {
        ReleaseDirect3D();
        FreePromptBuffers();
        FreeLayers();
        g_MainWindow = 0;
        g_GameMode = 0;
        g_PromptState = PromptState{0, 0, {}, 0, 0, {}, -1};
    }
    static std::vector<std::string> Targets() {
        std::vector<std::string> targets;
        for (const hl::ShellRecord& r : hl::TakeShellRequests()) {
            EXPECT_EQ(r.request, platform::ShellRequest::Explore);
            targets.push_back(r.target);
        }
        return targets;
    }
};

TEST_F(OpenExplore, TheFirstReadableFixedOrCdRomDriveWithTheLabelOpens) {
    struct Case {
        const char* what;
        std::vector<DriveInfo> drives;
        std::string opened; // empty: none
    } cases[] = {
        {"the disc in the second drive",
         {{"/", DriveType::Fixed, true, "SYSTEM"}, {"/media/cd", DriveType::CdRom, true, "HOLMVELD"}},
         "/media/cd/manual/index/"},
        {"two alike: the first wins",
         {{"/mnt/a", DriveType::Fixed, true, "HOLMVELD"}, {"/mnt/b", DriveType::CdRom, true, "HOLMVELD"}},
         "/mnt/a/manual/index/"},
        {"the label in the wrong case", {{"/mnt/a", DriveType::CdRom, true, "holmveld"}}, ""},
        {"an unreadable drive is passed over",
         {{"/mnt/a", DriveType::CdRom, false, "HOLMVELD"}, {"/mnt/b", DriveType::CdRom, true, "HOLMVELD"}},
         "/mnt/b/manual/index/"},
        {"a removable drive is passed over", {{"/mnt/usb", DriveType::Removable, true, "HOLMVELD"}}, ""},
        {"no drives", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        hl::SetDrives(c.drives);
        const bool found = OpenExploreOnDisc("manual\\index");
        EXPECT_EQ(found, !c.opened.empty());
        const std::vector<std::string> targets = Targets();
        if (c.opened.empty()) {
            EXPECT_TRUE(targets.empty());
            EXPECT_EQ(g_GameMode, kModePrompt);
            EXPECT_EQ(g_PromptState.kind, kPromptRetryDisc);
            EXPECT_STREQ(g_PromptState.folderPath, "manual\\index");
        } else {
            EXPECT_EQ(targets, std::vector<std::string>{c.opened});
            EXPECT_EQ(g_GameMode, 0);
        }
        TearDown();
    }
}

TEST_F(OpenExplore, NoSecondPromptWhileThePromptIsOpen) {
    EXPECT_FALSE(OpenExploreOnDisc("first"));
    ASSERT_EQ(g_GameMode, kModePrompt);
    EXPECT_FALSE(OpenExploreOnDisc("second"));
    EXPECT_STREQ(g_PromptState.folderPath, "first") << "the open prompt keeps its folder";
    EXPECT_TRUE(Targets().empty());
}

TEST_F(OpenExplore, FullScreenIsLeftForAMinimisedWindowBeforeTheFolderOpens) {
    ASSERT_EQ(InitDirect3D(1, 800, 600, false), 0);
    g_FullScreen = 1;
    SwitchDirect3DScreenMode(1, true, false, 800.0f, 600.0f);
    g_LogicActive = 1;
    hl::SetDrives({{"/media/cd", DriveType::CdRom, true, "HOLMVELD"}});
    EXPECT_TRUE(OpenExploreOnDisc("bonus"));
    EXPECT_EQ(g_FullScreen, 0);
    EXPECT_TRUE(hl::CurrentDevice().parameters.windowed);
    const std::vector<hl::ShellRecord> requests = hl::TakeShellRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].minimised) << "the window was minimised when the shell got the folder";
    EXPECT_EQ(requests[0].target, "/media/cd/bonus/");
    EXPECT_EQ(g_LogicActive, 1) << "the deactivation stops the frames, not the disc folder";
}

} // namespace
