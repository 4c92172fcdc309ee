/*
 * Keeps the game from starting off its installation disc, and opens a folder of that disc in the
 * shell. InitGame runs the check early and gives up when it fails. The folder command looks
 * through the drives for the disc's label, builds a path from the first match's root, and turns to
 * a retry prompt when no drive matches.
 */
#include "app/start_guard.h"

#include "archive/system_files.h"
#include "common/main_window.h"
#include "common/message_box.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "common/text_copy.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "render/presenter.h"
#include "screens/prompt.h"

#include <memory>

namespace {

const char* const kInstallDiscFiles[] = {"install.exe", "install.dat", "uninstalla.dat", "uninstallb.dat",
                                         "redist\\dxsetup.exe"};
constexpr int32_t kInstallDiscFileCount = 5;
constexpr int32_t kCdRomWeight = 5;
// Reached only when all five files open and the current folder is on a CD-ROM: 5 + 5. Four files
// on a CD-ROM make 9 and a full copy on a hard disk makes 5, so both may start.
constexpr int32_t kInstallDiscTotal = 10;
constexpr char kDiscLabel[] = "HOLMVELD";
// "CD-ROMドライブから起動はできません。" and "確認" in Shift-JIS.
constexpr char kRunFromDiscText[] = "CD-ROM\x83h\x83\x89\x83"
                                    "C\x83u\x82\xa9\x82\xe7\x8b"
                                    "N\x93\xae\x82\xcd\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x81\x42";
constexpr char kConfirmCaption[] = "\x8am\x94"
                                   "F";

} // namespace

// Root "D:/" with folder "\movie\op\" gives "D:/movie/op/". A null or empty folder gives the root
// alone, and an empty root becomes "/".
std::string DiscFolderPath(const std::string& root, const char* folder) {
    std::string path = root;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path.empty() || path.back() != '/') path += '/';
    std::string rest = folder != nullptr ? folder : "";
    for (char& c : rest)
        if (c == '\\') c = '/';
    size_t first = rest.find_first_not_of('/');
    rest = first == std::string::npos ? std::string() : rest.substr(first);
    while (!rest.empty() && rest.back() == '/') rest.pop_back();
    if (!rest.empty()) path += rest + "/";
    char bounded[kDiscPathLimit + 1];
    CopySjisBounded(bounded, sizeof bounded, path.c_str());
    return bounded;
}

bool CheckNotRunFromInstallDisc() {
    int32_t count = 0;
    for (int32_t i = 0; i < kInstallDiscFileCount; ++i) {
        std::unique_ptr<platform::File, platform::FileCloser> file(platform::OpenFileRead(kInstallDiscFiles[i]));
        if (file) ++count;
    }
    if (platform::CurrentFolderDriveType() == platform::DriveType::CdRom) count += kCdRomWeight;
    if (count != kInstallDiscTotal) return true;
    ShowMessageBox(kRunFromDiscText, kConfirmCaption, kMbOk);
    return false;
}

bool OpenExploreOnDisc(const char* folder) {
    for (const platform::DriveInfo& drive : platform::ListDrives()) {
        if (drive.type != platform::DriveType::Fixed && drive.type != platform::DriveType::CdRom) continue;
        if (!drive.labelReadable || drive.label != kDiscLabel) continue;
        // The guard's scope ends before the shell call, so this function does not hold the state
        // lock while the folder opens.
        if (g_FullScreen != 0) {
            StateLockGuard hold;
            LeaveFullScreenMinimised(GetMainWindow());
        }
        const std::string path = DiscFolderPath(drive.root, folder);
        platform::ShellOpen(0, platform::ShellRequest::Explore, path.c_str());
        return true;
    }
    // An open prompt keeps its own question and folder, so the path is stored only when the disc
    // prompt is about to open.
    if (g_GameMode == kModePrompt) return false;
    SetPromptFolderPath(folder);
    OpenConfirmPrompt(kPromptRetryDisc, 0);
    return false;
}
