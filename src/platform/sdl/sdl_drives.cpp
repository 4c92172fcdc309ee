// The real drives: the host's mount table.
#include "platform/drives.h"
#include "platform/posix/drives_host.h"

namespace platform {

DriveType CurrentFolderDriveType() { return posix::HostCurrentFolderDriveType(); }
std::vector<DriveInfo> ListDrives() { return posix::HostDrives(); }

} // namespace platform
