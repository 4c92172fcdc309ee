// The desktop's opener: xdg-open, started with the target as its one argument.
#include "platform/files.h"
#include "platform/log.h"
#include "platform/posix/shell_target.h"
#include "platform/shell.h"

namespace platform {

bool ShellOpen(WindowHandle, ShellRequest request, const char* target) {
    std::string argument;
    bool relative = false;
    if (!posix::ShellTarget(request, target, &argument, &relative)) return false;
    // A file named from the game folder goes as a full path, so that it cannot read as one of the opener's options.
    if (relative) argument = GetCurrentFolder() + "/" + argument;
    if (!argument.empty() && argument[0] == '-') {
        LogLine("an address that starts with '-' is not handed to the opener");
        return false;
    }
    const int pid = posix::SpawnWithArgument("xdg-open", argument);
    posix::ReapInBackground(pid);
    return pid > 0;
}

} // namespace platform
