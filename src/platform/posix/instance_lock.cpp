// The single-instance check: an advisory lock on a file whose name is a hash of the title.
#include "platform/posix/posix.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace platform::posix {

namespace {
int g_LockFd = -1;

uint64_t HashTitle(const char* title) {
    uint64_t h = 14695981039346656037ull;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(title); *p != 0; ++p) {
        h ^= *p;
        h *= 1099511628211ull;
    }
    return h;
}
} // namespace

std::string InstanceLockPath(const std::string& folder, const char* title) {
    char name[64];
    std::snprintf(name, sizeof name, "/advengine-%016llx.lock", (unsigned long long)HashTitle(title));
    return folder + name;
}

std::string DefaultRuntimeFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/') return runtime;
    std::string folder = "/tmp/advengine-" + std::to_string(getuid());
    mkdir(folder.c_str(), 0700);
    return folder;
}

bool AcquireInstanceLock(const std::string& folder, const char* title) {
    ReleaseInstanceLock();
    std::string path = InstanceLockPath(folder, title);
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Without a lock file there is nothing to refuse against: let the game run.
    if (fd < 0) return true;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    g_LockFd = fd;
    return true;
}

void ReleaseInstanceLock() {
    if (g_LockFd >= 0) close(g_LockFd);
    g_LockFd = -1;
}

} // namespace platform::posix
