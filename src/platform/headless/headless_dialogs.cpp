// The headless dialogs: controls in memory, driven by the input script's `dialog` and `slide` events at their frame
// slots, and traced.
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/headless/headless_state.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

namespace {

// One handle value is enough, as RunModalDialog refuses a second dialog while one is open.
constexpr DialogHandle kDialog = 1;
// The same slot length that Sleep counts for an idle loop, so scripted frames keep their timing
// inside a dialog.
constexpr uint32_t kSlotMs = 33;

struct ControlState {
    int32_t id;
    ControlKind kind;
    std::string caption;
    bool checked = false;
    // The range a slider has until the procedure calls SetSliderRange.
    int32_t low = 0, high = 100, position = 0;
};

struct OpenDialog {
    std::vector<ControlState> controls;
    bool opened = false; // the opening is traced; changes from then on are
    bool ended = false;
    int32_t result = 0;
};
// Points at a local of RunModalDialog and is null outside it, which makes the control functions do
// nothing then.
OpenDialog* g_Open = nullptr;
std::vector<headless::DialogRecord> g_Records;

std::vector<headless::DialogControlRecord> Snapshot(const OpenDialog& dialog) {
    std::vector<headless::DialogControlRecord> controls;
    // Static controls (id -1) are left out of the records.
    for (const ControlState& c : dialog.controls)
        if (c.id >= 0) controls.push_back({c.id, c.caption, c.checked, c.position});
    return controls;
}

ControlState* Find(DialogHandle dialog, int32_t id) {
    if (dialog != kDialog || g_Open == nullptr) return nullptr;
    // The test for id >= 0 keeps a lookup of -1 from matching the first static control.
    for (ControlState& c : g_Open->controls)
        if (c.id == id && id >= 0) return &c;
    return nullptr;
}

// Changes made during kDlgInit stay silent, because the opening listing already shows their
// outcome.
bool Tracing() { return headless::State().options.trace && g_Open != nullptr && g_Open->opened; }
uint32_t Frame() { return headless::State().currentFrame; }

const char* KindName(ControlKind kind) {
    switch (kind) {
    case ControlKind::PushButton: return "button";
    case ControlKind::CheckBox: return "check";
    case ControlKind::Slider: return "slider";
    case ControlKind::GroupBox: return "group";
    case ControlKind::Label: return "label";
    }
    return "?";
}

void TraceControl(const ControlState& c) {
    const std::string caption = SjisToUtf8(c.caption);
    if (c.kind == ControlKind::Slider)
        std::fprintf(stderr, "%u dialog control %d slider %d..%d %d\n", Frame(), c.id, c.low, c.high, c.position);
    else if (c.kind == ControlKind::CheckBox)
        std::fprintf(stderr, "%u dialog control %d check \"%s\" %s\n", Frame(), c.id, caption.c_str(),
                     c.checked ? "on" : "off");
    else
        std::fprintf(stderr, "%u dialog control %d %s \"%s\"\n", Frame(), c.id, KindName(c.kind), caption.c_str());
}

// The next input event due by the coming frame slot: 1 taken, 0 none due yet, -1 none left.
int NextDueEvent(headless::InputEvent* e) {
    headless::BackendState& state = headless::State();
    std::lock_guard<std::mutex> hold(state.mutex);
    if (state.nextEvent >= state.events.size()) return -1;
    // Only the front event is looked at. One for frame 12 waits while the coming slot is 10 or 11
    // and is taken at 12; those behind it wait too.
    if (state.events[state.nextEvent].frame > state.nextFrame) return 0;
    *e = state.events[state.nextEvent++];
    return 1;
}

// A slot waited out, as an idle loop's sleeps mark them; the sound plays on meanwhile.
void WaitOutSlot() {
    headless::BackendState& state = headless::State();
    headless::g_VirtualNow.fetch_add(kSlotMs);
    {
        std::lock_guard<std::mutex> hold(state.mutex);
        ++state.nextFrame;
        state.eventsApplied = false;
    }
    // Comes after the clock has moved, so the slot's sound is mixed, and after the state's mutex
    // has been let go.
    headless::CatchUpSound();
}

bool FrameLimitReached() {
    const headless::BackendState& state = headless::State();
    // A negative limit means none. With a limit of 100 the dialog stops waiting once the coming
    // slot is 100.
    return state.options.frames >= 0 && int64_t(state.nextFrame) >= state.options.frames;
}

void ApplyDialogEvent(const headless::InputEvent& e, DialogProcedure procedure) {
    // The dialog's loop consumes the script's events, so an answer met here is passed on to the
    // answer queue instead of being lost.
    if (e.kind == headless::EventKind::Answer) {
        std::lock_guard<std::mutex> hold(headless::State().mutex);
        headless::State().answers.push_back(e.x != 0);
        return;
    }
    ControlState* c = Find(kDialog, e.x);
    if (c == nullptr) return;
    // A kind that doesn't fit the control does nothing, nor does a main window event whose x
    // happens to equal a control's id.
    if (e.kind == headless::EventKind::Dialog && c->kind != ControlKind::Slider) {
        if (c->kind == ControlKind::CheckBox) CheckDialogButton(kDialog, c->id, !c->checked);
        procedure(kDialog, kDlgCommand, uint32_t(c->id), 0);
    } else if (e.kind == headless::EventKind::Slide && c->kind == ControlKind::Slider) {
        // The position is clamped first, so the procedure reads the final value. It gets the
        // scroll message even when the position did not change.
        SetSliderPosition(kDialog, c->id, e.y);
        procedure(kDialog, kDlgHScroll, uint32_t(c->id), 0);
    }
}

} // namespace

std::vector<headless::DialogRecord> headless::TakeDialogs() {
    std::vector<DialogRecord> records = std::move(g_Records);
    g_Records.clear();
    return records;
}

// Input for the main window meanwhile is dropped: the owner of a modal dialog takes none.
int32_t RunModalDialog(WindowHandle, const DialogTemplate& dialogTemplate, DialogProcedure procedure) {
    // A procedure that tries to open another dialog from within its own gets -1 as well.
    if (g_Open != nullptr || procedure == nullptr) return -1;
    OpenDialog dialog;
    for (int32_t i = 0; i < dialogTemplate.count; ++i) {
        const DialogControl& c = dialogTemplate.controls[i];
        dialog.controls.push_back(ControlState{c.id, c.kind, c.caption != nullptr ? c.caption : ""});
    }
    // Set before kDlgInit, so that the procedure's calls can already find the controls they fill
    // in.
    g_Open = &dialog;
    procedure(kDialog, kDlgInit, 0, 0);
    dialog.opened = true;
    headless::DialogRecord record{dialogTemplate.id, Snapshot(dialog), {}, 0};
    if (headless::State().options.trace) {
        std::fprintf(stderr, "%u dialog open %d \"%s\"\n", Frame(), dialogTemplate.id,
                     SjisToUtf8(dialogTemplate.caption != nullptr ? dialogTemplate.caption : "").c_str());
        for (const ControlState& c : dialog.controls) TraceControl(c);
    }
    while (!dialog.ended) {
        headless::InputEvent e{};
        // Reaching the frame limit counts as having no events left, so a limited run can't hang in
        // an open dialog.
        const int due = FrameLimitReached() ? -1 : NextDueEvent(&e);
        if (due < 0) {
            // Nothing more will answer it: it ends as Cancel, as its close box would.
            procedure(kDialog, kDlgCommand, uint32_t(kDlgIdCancel), 0);
            // A procedure may ignore Cancel, and the loop would then go on. If it ended the dialog
            // itself, its own result stands.
            if (!dialog.ended) EndDialog(kDialog, kDlgIdCancel);
        } else if (due == 0) {
            WaitOutSlot();
        } else {
            ApplyDialogEvent(e, procedure);
        }
    }
    // g_Open is still set here, so the procedure can read its controls while closing. What it
    // changes now shows in the closing record, but the result is already fixed.
    procedure(kDialog, kDlgDestroy, 0, 0);
    record.closed = Snapshot(dialog);
    record.result = dialog.result;
    g_Records.push_back(std::move(record));
    if (headless::State().options.trace) std::fprintf(stderr, "%u dialog end %d\n", Frame(), dialog.result);
    g_Open = nullptr;
    return dialog.result;
}

void EndDialog(DialogHandle dialog, int32_t result) {
    // The first result wins. The call only marks the end: the loop in RunModalDialog stops after
    // the procedure returns.
    if (dialog != kDialog || g_Open == nullptr || g_Open->ended) return;
    g_Open->ended = true;
    g_Open->result = result;
}

void SetDialogItemText(DialogHandle dialog, int32_t id, const char* text) {
    ControlState* c = Find(dialog, id);
    if (c == nullptr || text == nullptr || c->caption == text) return;
    c->caption = text;
    if (Tracing()) std::fprintf(stderr, "%u dialog text %d \"%s\"\n", Frame(), id, SjisToUtf8(text).c_str());
}

// Sends no command to the procedure, so the procedure may call it while handling one without being
// called again.
void CheckDialogButton(DialogHandle dialog, int32_t id, bool checked) {
    ControlState* c = Find(dialog, id);
    if (c == nullptr || c->checked == checked) return;
    c->checked = checked;
    if (Tracing()) std::fprintf(stderr, "%u dialog check %d %s\n", Frame(), id, checked ? "on" : "off");
}

bool IsDialogButtonChecked(DialogHandle dialog, int32_t id) {
    const ControlState* c = Find(dialog, id);
    return c != nullptr && c->checked;
}

void SetSliderRange(DialogHandle dialog, int32_t id, int32_t low, int32_t high) {
    ControlState* c = Find(dialog, id);
    // An inverted range is refused, as std::clamp needs low <= high.
    if (c == nullptr || low > high) return;
    c->low = low;
    c->high = high;
    // A position of 80 becomes 20 when the range shrinks to 0..20; this move is not traced.
    c->position = std::clamp(c->position, low, high);
}

void SetSliderPosition(DialogHandle dialog, int32_t id, int32_t position) {
    ControlState* c = Find(dialog, id);
    if (c == nullptr) return;
    position = std::clamp(position, c->low, c->high);
    // Compared after clamping: asking for 150 on a 0..100 slider already at 100 is no change and
    // leaves no trace line.
    if (c->position == position) return;
    c->position = position;
    if (Tracing()) std::fprintf(stderr, "%u dialog slider %d %d\n", Frame(), id, position);
}

int32_t GetSliderPosition(DialogHandle dialog, int32_t id) {
    const ControlState* c = Find(dialog, id);
    return c != nullptr ? c->position : 0;
}

} // namespace platform
