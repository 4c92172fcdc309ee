/*
 * Lists the host's drives from the kernel's mount table and the links in /dev/disk/by-label,
 * judging each mount by its source, file system and removable flag. HostDrives reads the labels,
 * parses the mount lines, drops the mounts classified as Unknown and joins labels to mounts
 * through resolved device paths. HostCurrentFolderDriveType uses the same parser and classifier
 * for a single folder. Two kinds of escape are undone, octal in the mount table and hexadecimal in
 * label names. Nothing is cached, so a call sees the mounts of that moment.
 */
#include "platform/posix/drives_host.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <vector>

namespace platform::posix {

namespace {

// A backslash and three octal digits become one byte: \040 gives 0 * 64 + 4 * 8 + 0 = 32, a space.
// The first digit may be at most 3, since \377 is already 255. Anything else is copied unchanged.
std::string DecodeOctalEscapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size()) {
            const char a = text[i + 1], b = text[i + 2], c = text[i + 3];
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                out.push_back(char((a - '0') * 64 + (b - '0') * 8 + (c - '0')));
                i += 3;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The fields are views into the line, so they must not outlive it. Splitting comes before
// decoding: a space within a mount point is still escaped here and does not cut the field in two.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\n') ++i;
        if (i > start) fields.push_back(line.substr(start, i - start));
        if (i < line.size() && line[i] == '\n') break;
    }
    return fields;
}

bool ParseUnsigned(std::string_view text, uint32_t* value) {
    // Nine digits reach at most 999999999, which fits in 32 bits, so the sum below cannot
    // overflow.
    if (text.empty() || text.size() > 9) return false;
    uint32_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + uint32_t(c - '0');
    }
    *value = v;
    return true;
}

// Reads the first line without its newline, which lets a flag be compared with "1" directly. An
// empty file still counts as read.
bool ReadSmallFile(const std::string& path, std::string* text) {
    std::ifstream in(path);
    if (!in) return false;
    std::getline(in, *text);
    return true;
}

std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

// The whole disk's flag for a partition, the device's own otherwise.
bool IsRemovableBlockDevice(uint32_t major, uint32_t minor, bool* known) {
    // For device 8:1 this is /sys/dev/block/8:1, a link to the device's own directory. A partition
    // has no removable file there, and ".." is followed from the link's target, which leads to the
    // whole disk.
    const std::string base = "/sys/dev/block/" + std::to_string(major) + ":" + std::to_string(minor);
    std::string flag;
    *known = ReadSmallFile(base + "/removable", &flag) || ReadSmallFile(base + "/../removable", &flag);
    return *known && flag == "1";
}

std::vector<MountEntry> ReadMounts() {
    std::vector<MountEntry> mounts;
    std::ifstream in("/proc/self/mountinfo");
    for (std::string line; std::getline(in, line);) {
        MountEntry entry;
        if (DecodeMountInfoLine(line, &entry)) mounts.push_back(std::move(entry));
    }
    return mounts;
}

// Device path (resolved) to label, from the links in /dev/disk/by-label.
std::vector<std::pair<std::string, std::string>> ReadLabels() {
    std::vector<std::pair<std::string, std::string>> labels;
    DIR* dir = opendir("/dev/disk/by-label");
    if (dir == nullptr) return labels;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        // Both the label links and the mount sources are resolved to real paths, so that different
        // names of one device compare equal.
        const std::string device = RealPath("/dev/disk/by-label/" + name);
        if (!device.empty()) labels.emplace_back(device, DecodeLabelName(name));
    }
    closedir(dir);
    return labels;
}

} // namespace

// On failure the entry may already hold the device numbers, so callers must drop it, as ReadMounts
// does.
bool DecodeMountInfoLine(std::string_view line, MountEntry* entry) {
    const std::vector<std::string_view> f = Fields(line);
    // id parent major:minor root mount-point options [optional...] - fstype source super-options
    if (f.size() < 7) return false;
    const size_t colon = f[2].find(':');
    if (colon == std::string_view::npos || !ParseUnsigned(f[2].substr(0, colon), &entry->major) ||
        !ParseUnsigned(f[2].substr(colon + 1), &entry->minor))
        return false;
    // The number of optional fields varies and may be zero, so the "-" is searched for from index
    // 6. If it stands there, the file system type is field 7 and the source field 8.
    size_t dash = 6;
    while (dash < f.size() && f[dash] != "-") ++dash;
    if (dash + 2 >= f.size()) return false;
    entry->mountPoint = DecodeOctalEscapes(f[4]);
    entry->fsType = DecodeOctalEscapes(f[dash + 1]);
    entry->source = DecodeOctalEscapes(f[dash + 2]);
    return true;
}

// Turns \x20 into 2 * 16 + 0 = 32, a space; a sequence without two hexadecimal digits stays as
// written.
std::string DecodeLabelName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
            const int hi = HexDigit(name[i + 2]), lo = HexDigit(name[i + 3]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(char(hi * 16 + lo));
                i += 3;
                continue;
            }
        }
        out.push_back(name[i]);
    }
    return out;
}

DriveType ClassifyMount(const MountEntry& entry) {
    // Tested before the source's prefix and the removable flag, so a disc image mounted through a
    // loop device also counts as a CD-ROM by its file system.
    if (entry.source.rfind("/dev/sr", 0) == 0 || entry.fsType == "iso9660" || entry.fsType == "udf")
        return DriveType::CdRom;
    // Leaves out mounts with no device path behind them, such as proc or tmpfs.
    if (entry.source.rfind("/dev/", 0) != 0) return DriveType::Unknown;
    bool known = false;
    const bool removable = IsRemovableBlockDevice(entry.major, entry.minor, &known);
    // Fixed needs a flag that could be read and says not removable; a removable disk or an
    // unreadable flag gives Unknown.
    return known && !removable ? DriveType::Fixed : DriveType::Unknown;
}

std::vector<DriveInfo> HostDrives() {
    std::vector<DriveInfo> drives;
    const std::vector<std::pair<std::string, std::string>> labels = ReadLabels();
    for (const MountEntry& m : ReadMounts()) {
        const DriveType type = ClassifyMount(m);
        if (type == DriveType::Unknown) continue;
        // A mount that the process may not read stays in the list, marked as not readable.
        DriveInfo d{m.mountPoint, type, access(m.mountPoint.c_str(), R_OK) == 0, ""};
        const std::string device = RealPath(m.source);
        for (const auto& [path, label] : labels)
            if (!device.empty() && path == device) d.label = label;
        drives.push_back(std::move(d));
    }
    return drives;
}

DriveType HostCurrentFolderDriveType() {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr) return DriveType::Unknown;
    // The comparison is with the mount point itself: in /mnt/cd the mount is classified, while in
    // /mnt/cd/game the result stays NoRoot unless something is mounted there too.
    const std::string here = cwd;
    // A later mount on the same point hides the earlier ones.
    DriveType type = DriveType::NoRoot;
    for (const MountEntry& m : ReadMounts())
        if (m.mountPoint == here) type = ClassifyMount(m);
    return type;
}

} // namespace platform::posix
