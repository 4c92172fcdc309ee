// The headless drives: none unless `--drives FILE` or a test lists them.
#include "platform/drives.h"
#include "platform/headless/headless_state.h"

#include <fstream>
#include <sstream>

namespace platform {

namespace headless {

namespace {
// Keeps one mutex-guarded list of drives, which SetDrives replaces whole and the two queries read.
// ParseDrives builds such a list from text without touching the shared one, so a caller can
// install the result once the whole text is accepted. Until then ListDrives returns an empty list
// and CurrentFolderDriveType says NoRoot.
std::mutex g_DrivesMutex;
std::vector<DriveInfo> g_Drives;
} // namespace

void SetDrives(std::vector<DriveInfo> drives) {
    std::lock_guard<std::mutex> hold(g_DrivesMutex);
    g_Drives = std::move(drives);
}

// Entries are appended line by line, so after a false return *drives still holds those before the
// bad line.
bool ParseDrives(const std::string& text, std::vector<DriveInfo>* drives, std::string* error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // The label runs to the end of the line, so the CR of a CRLF file would otherwise become
        // its last character.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string path, type;
        if (!(words >> path)) continue;
        if (!(words >> type)) {
            *error = "drives line " + std::to_string(number) + ": expected PATH TYPE [LABEL]";
            return false;
        }
        DriveInfo d{path, DriveType::Fixed, true, ""};
        if (type == "cdrom") {
            d.type = DriveType::CdRom;
        } else if (type == "removable") {
            d.type = DriveType::Removable;
        } else if (type == "unreadable") {
            // A drive whose volume cannot be read, as a CD-ROM drive with no disc in it.
            d.type = DriveType::CdRom;
            d.labelReadable = false;
        } else if (type != "fixed") {
            *error = "drives line " + std::to_string(number) + ": TYPE is fixed, cdrom, removable or unreadable";
            return false;
        }
        std::string rest;
        std::getline(words, rest);
        const size_t start = rest.find_first_not_of(' ');
        // The separator after the type is still in front of rest: "D: cdrom  My Disc" leaves two
        // spaces and "My Disc", stored as "My Disc". Spaces after the label stay.
        d.label = start == std::string::npos ? std::string() : rest.substr(start);
        drives->push_back(std::move(d));
    }
    return true;
}

} // namespace headless

DriveType CurrentFolderDriveType() {
    std::lock_guard<std::mutex> hold(headless::g_DrivesMutex);
    // A line such as ". cdrom" decides the answer; of several such lines the first wins.
    for (const DriveInfo& d : headless::g_Drives)
        if (d.root == ".") return d.type;
    return DriveType::NoRoot;
}

std::vector<DriveInfo> ListDrives() {
    std::lock_guard<std::mutex> hold(headless::g_DrivesMutex);
    return headless::g_Drives;
}

} // namespace platform
