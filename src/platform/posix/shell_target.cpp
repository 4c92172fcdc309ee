/*
 * Turns a Shift-JIS shell request into the UTF-8 target for the opener, then starts that opener as
 * a child process whose id the caller can hand over to be waited for.
 */
#include "platform/posix/shell_target.h"

#include "platform/files.h"
#include "platform/posix/posix.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace platform::posix {

namespace {

bool IsAbsolute(const std::string& path) {
    if (path.empty()) return false;
    if (path[0] == '/' || path[0] == '\\') return true;
    const char c = path[0];
    return path.size() >= 2 && path[1] == ':' && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
}

} // namespace

bool ShellTarget(ShellRequest request, const char* sjis, std::string* target, bool* relative) {
    *relative = false;
    if (sjis == nullptr || sjis[0] == 0) return false;
    const std::string text = SjisToUtf8(sjis);
    if (request == ShellRequest::OpenUrl || IsAbsolute(text)) {
        *target = text;
        return true;
    }
    *relative = true;
    return ResolveEnginePath(sjis, target);
}

int SpawnWithArgument(const char* program, const std::string& argument) {
    // argv needs writable character pointers, so the name and argument are copied into strings
    // that live until the spawn returns.
    std::string name = program;
    std::string arg = argument;
    char* argv[] = {name.data(), arg.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return -1;
    return int(pid);
}

void ReapInBackground(int pid) {
    if (pid <= 0) return;
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait with EINTR; it is repeated until the child is reaped or
        // another error ends it.
        while (waitpid(pid_t(pid), &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

} // namespace platform::posix
