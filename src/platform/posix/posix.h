// Host services shared by both backends: the path resolver's folder, the instance lock, host time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::posix {

// Takes an advisory lock on a file in `folder` named by a hash of the title; false when another process holds it.
// The lock goes with the process, so a crash leaves no stale refusal.
bool AcquireInstanceLock(const std::string& folder, const char* title);
void ReleaseInstanceLock();
std::string InstanceLockPath(const std::string& folder, const char* title);

// The folder for the instance lock: the user's runtime folder, else a per-user folder under /tmp.
std::string DefaultRuntimeFolder();

std::string ExecutableFolder();

// An engine path (relative, `\` or `/`, any case) as the host path from the current folder; false for an
// absolute path or one with "..".
bool ResolveEnginePath(const char* path, std::string* hostPath);

// Fuzz hook: reads of these engine paths (any case, `\\` or `/`) take the bytes given, not the folder's files;
// an empty list ends it. The bytes must outlive the reads; writes still go to the folder.
struct MemoryFile {
    std::string path;
    const uint8_t* bytes;
    size_t size;
};
void ServeFilesFromMemory(std::vector<MemoryFile> files);

// Forgets every cached folder listing (tests that change folders behind the engine's back).
void ForgetFolderListings();

// Test hook: opening this host path for reading fails although the file is there (an unreadable file).
void FailOpeningForTest(const std::string& hostPath);
// Test hooks of WriteFileReplacing for this host path, as the resolver gives it from the current folder (an
// empty path ends them): the write fails after
// `afterBytes` bytes (a full disk), or everything is written and the rename fails.
void FailWritingForTest(const std::string& hostPath, size_t afterBytes);
void FailRenamingForTest(const std::string& hostPath);

} // namespace platform::posix

#include "platform/clock.h"
namespace platform::posix {
int64_t HostCalendarSeconds();
LocalTime HostLocalTime();
} // namespace platform::posix
