// The drives of a Linux host: the mount table and the disk labels, and their decoders.
#pragma once
#include "platform/drives.h"

#include <string>
#include <string_view>

namespace platform::posix {

struct MountEntry {
    uint32_t major = 0, minor = 0;
    std::string mountPoint;
    std::string fsType;
    std::string source;
};

// One line of /proc/self/mountinfo; false for a malformed one. Octal escapes (\040) are decoded.
bool DecodeMountInfoLine(std::string_view line, MountEntry* entry);
// A name in /dev/disk/by-label with its \xNN escapes decoded.
std::string DecodeLabelName(std::string_view name);

// CD-ROM for /dev/sr* and iso9660 or udf, fixed for another non-removable block device, else Unknown (passed
// over).
DriveType ClassifyMount(const MountEntry& entry);

std::vector<DriveInfo> HostDrives();
DriveType HostCurrentFolderDriveType();

} // namespace platform::posix
