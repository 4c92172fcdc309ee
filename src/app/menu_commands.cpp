#include "app/menu_commands.h"

#include "app/backlog_paging.h"

namespace {
constexpr uint32_t kCommandBacklogBack = 40001;
constexpr uint32_t kCommandBacklogForward = 40002;
} // namespace

// Until the menu-command issue gives every id its row, only the backlog's two are routed.
bool HandleMenuCommand(platform::WindowHandle, uint32_t id) {
    switch (id) {
    case kCommandBacklogBack: return PageBacklogBack();
    case kCommandBacklogForward: return PageBacklogForward();
    default: return true;
    }
}
