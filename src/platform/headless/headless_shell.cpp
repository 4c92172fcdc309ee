// The headless shell: requests are kept and traced; nothing starts.
#include "platform/files.h"
#include "platform/headless/headless_state.h"
#include "platform/posix/shell_target.h"
#include "platform/shell.h"

#include <cstdio>

namespace platform {

namespace headless {

// ShellOpen stores each accepted request in the backend state, in the order made, and this call
// hands the batch over and empties the store. Both hold the state's mutex, so a request falls
// wholly into one batch or the next.
std::vector<ShellRecord> TakeShellRequests() {
    std::lock_guard<std::mutex> hold(State().mutex);
    std::vector<ShellRecord> requests = std::move(State().shellRequests);
    // A moved-from vector has no promised contents; the clear makes the next batch start empty.
    State().shellRequests.clear();
    return requests;
}

} // namespace headless

bool ShellOpen(WindowHandle, ShellRequest request, const char* target) {
    std::string argument;
    bool relative = false;
    // A refused target leaves neither a record nor a trace line.
    if (!posix::ShellTarget(request, target, &argument, &relative)) return false;
    headless::BackendState& state = headless::State();
    {
        std::lock_guard<std::mutex> hold(state.mutex);
        state.shellRequests.push_back({state.currentFrame, request, argument, state.window.minimised});
    }
    if (state.options.trace) {
        const char* verb = request == ShellRequest::OpenFile  ? "open"
                           : request == ShellRequest::OpenUrl ? "url"
                                                              : "explore";
        // OpenFile in frame 12 with the argument readme.txt prints: 12 shell open "readme.txt".
        std::fprintf(stderr, "%u shell %s \"%s\"\n", state.currentFrame, verb, argument.c_str());
    }
    return true;
}

} // namespace platform
