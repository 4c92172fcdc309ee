// The headless presentation device: the back buffer in memory, shown by keeping a copy for the frame dumps.
#include "platform/headless/headless_present.h"
#include "platform/headless/headless_state.h"
#include "platform/posix/present_memory.h"

namespace platform {

namespace headless {

namespace {

// The engine and a test may touch the device's state from different threads.
std::mutex g_DeviceMutex;
PresentFaults g_Faults;
// The device made last, not owned here. It is the one a requested loss strikes, and it becomes
// null when that device is released.
PresentDevice* g_Current = nullptr;
bool g_LossPending = false;
bool g_LossResettable = true;
RasterStatus (*g_RasterSource)() = nullptr;
DeviceRecord g_Record;

// Needs g_DeviceMutex held. It passes on the faults that belong to the in-memory device; those for
// the system, the device kinds and the resets are tested in the functions below.
void ApplyMemoryFaults() {
    memory::Faults& faults = memory::InjectedFaults();
    faults.noSprite = g_Faults.noSprite;
    faults.noTexture = g_Faults.noTexture;
    faults.powerOfTwoTexturesOnly = g_Faults.powerOfTwoTexturesOnly;
    faults.lockFails = g_Faults.lockFails;
}

} // namespace

void SetPresentFaults(const PresentFaults& faults) {
    std::lock_guard<std::mutex> hold(g_DeviceMutex);
    g_Faults = faults;
    ApplyMemoryFaults();
}

// Nothing is lost yet: the request waits for PresentBackBuffer, and until then
// TestCooperativeLevel answers as before. With no device it waits for the next one made. A second
// call before that replaces the resettable choice.
void LoseDevice(bool resettable) {
    std::lock_guard<std::mutex> hold(g_DeviceMutex);
    g_LossPending = true;
    g_LossResettable = resettable;
}

void SetRasterStatusSource(RasterStatus (*source)()) {
    std::lock_guard<std::mutex> hold(g_DeviceMutex);
    g_RasterSource = source;
}

DeviceRecord CurrentDevice() {
    std::lock_guard<std::mutex> hold(g_DeviceMutex);
    // Counts and caption come from g_Record. Parameters and kind are read from the live device and
    // keep their defaults when there is none.
    DeviceRecord record = g_Record;
    record.exists = g_Current != nullptr;
    if (g_Current != nullptr) {
        record.parameters = g_Current->parameters;
        record.kind = g_Current->kind;
    }
    return record;
}

// g_Current is left alone, so a device that outlives this call is still reported as existing, with
// its counts begun again from zero.
void ForgetPresentHooks() {
    std::lock_guard<std::mutex> hold(g_DeviceMutex);
    g_Faults = PresentFaults{};
    ApplyMemoryFaults();
    g_LossPending = false;
    g_LossResettable = true;
    g_RasterSource = nullptr;
    g_Record = DeviceRecord{};
}

} // namespace headless

using namespace headless;

PresentSystem* CreatePresentSystem() {
    std::lock_guard<std::mutex> hold(g_DeviceMutex);
    return g_Faults.noSystem ? nullptr : new PresentSystem;
}

void ReleasePresentSystem(PresentSystem* devices) { delete devices; }

PresentDevice* CreatePresentDevice(PresentSystem* devices, WindowHandle focus, DeviceKind kind,
                                   const PresentParameters& parameters) {
    PresentDevice* device = nullptr;
    {
        std::lock_guard<std::mutex> hold(g_DeviceMutex);
        // Kinds are refused by their number: with failingDeviceKinds at 1, kind 0 fails while 1
        // and up go on, which lets a test drive a caller's fallback to the next kind.
        if (devices == nullptr || focus == 0 || int32_t(kind) < g_Faults.failingDeviceKinds) return nullptr;
        device = memory::NewDevice(focus, kind, parameters);
        if (device == nullptr) return nullptr;
        g_Current = device;
        ++g_Record.devicesCreated;
    }
    NoteDisplay(!parameters.windowed, parameters.backBufferWidth, parameters.backBufferHeight);
    return device;
}

void ReleasePresentDevice(PresentDevice* device) {
    std::lock_guard<std::mutex> hold(g_DeviceMutex);
    // Cleared before the delete, under the same lock, so that CurrentDevice cannot read a freed
    // device.
    if (device == g_Current) g_Current = nullptr;
    delete device;
}

bool ResetPresentDevice(PresentDevice* device, const PresentParameters& parameters) {
    {
        std::lock_guard<std::mutex> hold(g_DeviceMutex);
        // A device lost for good is turned away before the fault counter, so it does not use up
        // one of the failing resets.
        if (device == nullptr || (device->lost && !device->resettable)) return false;
        if (g_Faults.failingResets > 0) {
            // With failingResets at 2, two calls fail and the third reaches the resize. If
            // failedResetResettable is false, the first failure is final for this device, as the
            // test above then refuses it.
            --g_Faults.failingResets;
            device->lost = true;
            device->resettable = g_Faults.failedResetResettable;
            return false;
        }
        if (!memory::ResizeBackBuffer(device, parameters)) return false;
        device->lost = false;
        ++g_Record.resets;
    }
    NoteDisplay(!parameters.windowed, parameters.backBufferWidth, parameters.backBufferHeight);
    return true;
}

DeviceStatus TestCooperativeLevel(PresentDevice* device) {
    std::lock_guard<std::mutex> hold(g_DeviceMutex);
    if (device == nullptr) return DeviceStatus::Lost;
    if (!device->lost) return DeviceStatus::Ok;
    return device->resettable ? DeviceStatus::NotReset : DeviceStatus::Lost;
}

DeviceStatus PresentBackBuffer(PresentDevice* device) {
    std::lock_guard<std::mutex> hold(g_DeviceMutex);
    if (device == nullptr) return DeviceStatus::Lost;
    if (g_LossPending && device == g_Current) {
        g_LossPending = false;
        device->lost = true;
        device->resettable = g_LossResettable;
    }
    // Lost is the answer even for a resettable device; the caller learns from
    // TestCooperativeLevel, as NotReset, that a reset can bring it back.
    if (device->lost) return DeviceStatus::Lost;
    // KeepPresentedFrame swaps an older frame into the back buffer, so a second present with
    // nothing drawn in between has to stop here or it would show that older frame.
    if (!device->drawn) return DeviceStatus::Ok;
    device->drawn = false;
    ++g_Record.presents;
    memory::SettleClear(device);
    KeepPresentedFrame(&device->back, device->parameters.backBufferWidth, device->parameters.backBufferHeight);
    return DeviceStatus::Ok;
}

RasterStatus GetRasterStatus(PresentDevice* device) {
    RasterStatus (*source)() = nullptr;
    {
        std::lock_guard<std::mutex> hold(g_DeviceMutex);
        // The pointer is copied under the lock and called after it, because a source that used one
        // of these functions would otherwise wait on a mutex its own thread holds.
        source = g_RasterSource;
    }
    return device != nullptr && source != nullptr ? source() : RasterStatus::Unreadable;
}

void SetMainWindowCaption(WindowHandle, bool shown) {
    std::lock_guard<std::mutex> hold(g_DeviceMutex);
    g_Record.captioned = shown;
}

void ResizeMainWindow(WindowHandle, int32_t outerWidth, int32_t outerHeight) {
    WindowRecord& window = State().window;
    window.width = outerWidth;
    window.height = outerHeight;
}

} // namespace platform
