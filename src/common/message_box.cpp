/*
 * Shows a box at once when the box thread asks without holding the state lock, and otherwise
 * queues copies of its text, caption and type under g_QueueMutex. FlushQueuedMessageBoxes shows
 * the queue in order, on the box thread only.
 */
#include "common/message_box.h"

#include "common/main_window.h"
#include "common/state_lock.h"
#include "platform/message_box.h"

#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace {
struct QueuedBox {
    std::string text;
    std::string caption;
    uint32_t type;
};
std::mutex g_QueueMutex;
std::deque<QueuedBox> g_QueuedBoxes;
std::thread::id g_BoxThread = std::this_thread::get_id();
} // namespace

void SetMessageBoxThread() { g_BoxThread = std::this_thread::get_id(); }

int32_t ShowMessageBox(const char* text, const char* caption, uint32_t type) {
    // Boxes are modal on the main thread only; from anywhere else, or under the lock, they wait in the queue.
    if (StateLockHeldHere() || std::this_thread::get_id() != g_BoxThread) {
        std::lock_guard<std::mutex> hold(g_QueueMutex);
        g_QueuedBoxes.push_back({text, caption, type});
        // The answer comes before the box is seen, so a queued question counts as answered with
        // OK.
        return kIdOk;
    }
    return platform::ShowMessageBoxNow(GetMainWindow(), text, caption, type);
}

void FlushQueuedMessageBoxes() {
    if (std::this_thread::get_id() != g_BoxThread) return;
    while (!StateLockHeldHere()) {
        QueuedBox box;
        {
            // The mutex is held just for the pop, so other threads can queue boxes while this one
            // is open.
            std::lock_guard<std::mutex> hold(g_QueueMutex);
            if (g_QueuedBoxes.empty()) return;
            box = std::move(g_QueuedBoxes.front());
            g_QueuedBoxes.pop_front();
        }
        platform::ShowMessageBoxNow(GetMainWindow(), box.text.c_str(), box.caption.c_str(), box.type);
    }
}
