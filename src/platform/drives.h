// The host's drives: the type of the current folder when it is a drive's root, and the drives with their labels.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class DriveType : uint8_t { Unknown, NoRoot, Removable, Fixed, CdRom };

struct DriveInfo {
    std::string root; // the host path of its root (a mount point)
    DriveType type;
    bool labelReadable = false; // false: the volume cannot be read (an empty tray)
    std::string label;          // byte for byte as the volume holds it
};

// NoRoot unless the current folder is the root of a drive; Unknown when its type cannot be told.
DriveType CurrentFolderDriveType();
// The fixed and CD-ROM drives (and what else the host tells) in the host's order.
std::vector<DriveInfo> ListDrives();

} // namespace platform
