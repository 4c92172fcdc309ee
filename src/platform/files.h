// Files named as the game names them ("data\save01.odn"): backslashes map to folders, names resolve without case.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct File;

// Paths are relative to the current folder; absolute paths and ".." are refused (nullptr / false).
File* OpenFileRead(const char* path);
File* OpenFileWrite(const char* path); // created or truncated
size_t ReadFile(File* file, void* buffer, size_t bytes);
size_t WriteFile(File* file, const void* buffer, size_t bytes);
int ReadByte(File* file); // -1 at the end
bool SeekFile(File* file, uint64_t offset);
uint64_t GetFileSize(File* file);
void CloseFile(File* file);

struct FileCloser {
    void operator()(File* file) const { CloseFile(file); }
};

// The size as a directory search reports it (low 32 bits); false when the file is not found.
bool FindFileSize(const char* path, uint32_t* size);
// False when the file cannot be opened or a read fails.
bool ReadWholeFile(const char* path, std::vector<uint8_t>* bytes);
bool IsDirectory(const char* path);
bool CreateDirectory(const char* path);
// Writes the bytes to a temporary file beside the target and renames it over the target.
bool WriteFileReplacing(const char* path, const void* bytes, size_t size);

// Host paths (not resolved): the current folder and the folder of the program file.
bool SetCurrentFolder(const std::string& hostPath);
std::string GetCurrentFolder();
std::string GetProgramFolder();

// Shift-JIS to UTF-8 for the host (names, titles, boxes, trace); invalid bytes become '?'.
std::string SjisToUtf8(const std::string& sjis);

} // namespace platform
