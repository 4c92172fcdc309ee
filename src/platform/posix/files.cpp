// The case-insensitive resolver and plain file access over the C library.
#include "platform/files.h"
#include "platform/posix/posix.h"

#include <dirent.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace platform {

// An open file of one of two kinds, told apart by handle. A memory file only points at its bytes,
// which must outlive it; CloseFile does not free them.
struct File {
    FILE* handle; // nullptr for a file served from memory
    const uint8_t* memory = nullptr;
    size_t size = 0;
    size_t position = 0;
};

namespace {

// Guards the listings, the two failure settings and the memory files. It is not recursive, so the
// functions that lock it must not be called while it is held.
std::mutex g_ListingMutex;
// Folder path to the sorted names in it; the empty path stands for the current folder.
std::map<std::string, std::vector<std::string>> g_Listings;
std::string g_FailOpening;
// A failure set up by a test for one host path: the write stops after afterBytes, or, with rename
// set, the final rename is refused.
struct WriteFailure {
    std::string hostPath;
    size_t afterBytes = 0;
    bool rename = false;
};
WriteFailure g_FailWriting;
std::vector<posix::MemoryFile> g_MemoryFiles;

// How much of a write to this path goes through, and whether its rename may follow.
WriteFailure WriteFailureFor(const std::string& host, size_t size) {
    std::lock_guard<std::mutex> hold(g_ListingMutex);
    // With no failure set for this path, the limit is the full size, so the write goes through
    // whole.
    if (g_FailWriting.hostPath.empty() || g_FailWriting.hostPath != host) return WriteFailure{host, size, false};
    return g_FailWriting;
}

// Changes only A to Z. Bytes of 0x80 and above stay as they are, so a UTF-8 name keeps its other
// characters intact.
std::string FoldAscii(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// The caller must hold g_ListingMutex. A folder that cannot be opened is stored as an empty list.
// The reference stays valid while other folders are added, but a reread of the same folder changes
// what it shows.
const std::vector<std::string>& Listing(const std::string& folder, bool reread) {
    auto it = g_Listings.find(folder);
    if (it != g_Listings.end() && !reread) return it->second;
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.empty() ? "." : folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    }
    // FindInFolder searches with binary_search, which needs sorted names; the order also makes the
    // choice between names differing in case repeatable.
    std::sort(names.begin(), names.end());
    return g_Listings[folder] = std::move(names);
}

// The real name in `folder` for `wanted`: the exact name if present, else the first that differs only in case.
// An engine path as the memory files name it: folded, with `/` for `\\`.
std::string MemoryName(const char* path) {
    std::string name = FoldAscii(path);
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

const posix::MemoryFile* FindMemoryFile(const char* path) {
    if (path == nullptr) return nullptr;
    std::lock_guard<std::mutex> hold(g_ListingMutex);
    if (g_MemoryFiles.empty()) return nullptr;
    const std::string name = MemoryName(path);
    for (const posix::MemoryFile& file : g_MemoryFiles)
        if (file.path == name) return &file;
    return nullptr;
}

bool FindInFolder(const std::string& folder, const std::string& wanted, std::string* found) {
    // The first pass uses the stored listing and the second reads the folder again, so a file that
    // another program has just created is found. A name that is truly missing costs a fresh read
    // each time.
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<std::string>& names = Listing(folder, pass == 1);
        if (std::binary_search(names.begin(), names.end(), wanted)) {
            *found = wanted;
            return true;
        }
        // Reached only without an exact match. With "Save.dat" and "save.dat" present, "SAVE.DAT"
        // finds "Save.dat", since capitals sort first.
        std::string folded = FoldAscii(wanted);
        for (const std::string& name : names)
            if (FoldAscii(name) == folded) {
                *found = name;
                return true;
            }
    }
    return false;
}

// Splits at either slash and converts each part to UTF-8, passing over "." and empty parts:
// data\.\BG/01.bmp gives data, BG, 01.bmp. Absolute paths and ".." are refused, so the result is
// relative to the current folder.
bool SplitEnginePath(const char* path, std::vector<std::string>* parts) {
    if (path == nullptr || path[0] == 0 || path[0] == '/' || path[0] == '\\') return false;
    std::string current;
    for (const char* p = path;; ++p) {
        if (*p == '\\' || *p == '/' || *p == 0) {
            if (current == "..") return false;
            if (!current.empty() && current != ".") {
                if (parts->empty() && current.back() == ':') return false; // a drive letter
                parts->push_back(SjisToUtf8(current));
            }
            current.clear();
            if (*p == 0) break;
        } else {
            current.push_back(*p);
        }
    }
    return !parts->empty();
}

// Maps an engine path to a host path; the last component may be missing (for files about to be created).
bool ResolvePath(const char* path, std::string* hostPath) {
    std::vector<std::string> parts;
    if (!SplitEnginePath(path, &parts)) return false;
    std::lock_guard<std::mutex> hold(g_ListingMutex);
    std::string folder;
    for (const std::string& part : parts) {
        std::string real;
        // A part that is not found keeps the spelling asked for. With a folder "save" and no such
        // file in it, Save\SLOT1.dat becomes save/SLOT1.dat, ready to be created.
        if (!FindInFolder(folder, part, &real)) real = part;
        if (!folder.empty()) folder += '/';
        folder += real;
    }
    *hostPath = folder;
    return true;
}

// Must follow each change to a folder's content, or a stored listing could still show the old
// names. The key is the parent: "save" for save/a.dat, and the empty path for a.dat.
void ForgetListing(const std::string& hostPath) {
    std::lock_guard<std::mutex> hold(g_ListingMutex);
    size_t slash = hostPath.rfind('/');
    g_Listings.erase(slash == std::string::npos ? std::string() : hostPath.substr(0, slash));
}

File* OpenHost(const std::string& hostPath, const char* mode) {
    FILE* handle = std::fopen(hostPath.c_str(), mode);
    if (handle == nullptr) return nullptr;
    return new File{handle};
}

} // namespace

namespace posix {
bool ResolveEnginePath(const char* path, std::string* hostPath) { return ResolvePath(path, hostPath); }
} // namespace posix

// Memory files are looked up first, so they hide a host file of the same name.
File* OpenFileRead(const char* path) {
    if (const posix::MemoryFile* served = FindMemoryFile(path))
        return new File{nullptr, served->bytes, served->size, 0};
    std::string host;
    if (!ResolvePath(path, &host)) return nullptr;
    struct stat info {};
    // Directories are refused here because fopen on Linux opens one for reading and only the reads
    // fail.
    if (stat(host.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return nullptr;
    {
        std::lock_guard<std::mutex> hold(g_ListingMutex);
        if (!g_FailOpening.empty() && host == g_FailOpening) return nullptr;
    }
    return OpenHost(host, "rb");
}

File* OpenFileWrite(const char* path) {
    std::string host;
    if (!ResolvePath(path, &host)) return nullptr;
    File* file = OpenHost(host, "wb");
    ForgetListing(host);
    return file;
}

size_t ReadFile(File* file, void* buffer, size_t bytes) {
    if (file == nullptr) return 0;
    if (file->handle != nullptr) return std::fread(buffer, 1, bytes, file->handle);
    // The inner minimum keeps the subtraction from wrapping after a seek past the end: with size
    // 10 and position 15 it leaves 0. At position 8, a request for 4 bytes gets 2.
    const size_t count = std::min(bytes, file->size - std::min(file->position, file->size));
    if (count != 0) std::memcpy(buffer, file->memory + file->position, count);
    file->position += count;
    return count;
}

// Files served from memory are read-only, so a write to one reports 0 bytes.
size_t WriteFile(File* file, const void* buffer, size_t bytes) {
    return file == nullptr || file->handle == nullptr ? 0 : std::fwrite(buffer, 1, bytes, file->handle);
}

int ReadByte(File* file) {
    if (file == nullptr) return -1;
    if (file->handle != nullptr) return std::fgetc(file->handle);
    return file->position < file->size ? file->memory[file->position++] : -1;
}

bool SeekFile(File* file, uint64_t offset) {
    // fseek takes a signed long, so a larger offset would not survive the conversion.
    if (file == nullptr || offset > uint64_t(LONG_MAX)) return false;
    if (file->handle != nullptr) return std::fseek(file->handle, long(offset), SEEK_SET) == 0;
    // As with a host file, a seek past the end succeeds and the reads there find nothing.
    file->position = size_t(std::min<uint64_t>(offset, SIZE_MAX));
    return true;
}

// For a file being written this is the size the system knows, without bytes still in the stream's
// buffer.
uint64_t GetFileSize(File* file) {
    if (file != nullptr && file->handle == nullptr) return file->size;
    struct stat info {};
    if (file == nullptr || fstat(fileno(file->handle), &info) != 0) return 0;
    return uint64_t(info.st_size);
}

void CloseFile(File* file) {
    if (file == nullptr) return;
    if (file->handle != nullptr) std::fclose(file->handle);
    delete file;
}

// Only the low 32 bits of the size are reported: a file of 5 GiB gives 1 GiB.
bool FindFileSize(const char* path, uint32_t* size) {
    if (const posix::MemoryFile* served = FindMemoryFile(path)) {
        *size = uint32_t(uint64_t(served->size) & 0xFFFFFFFFu);
        return true;
    }
    std::string host;
    struct stat info {};
    if (!ResolvePath(path, &host) || stat(host.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
    *size = uint32_t(uint64_t(info.st_size) & 0xFFFFFFFFu);
    return true;
}

bool ReadWholeFile(const char* path, std::vector<uint8_t>* bytes) {
    std::unique_ptr<File, FileCloser> file(OpenFileRead(path));
    if (!file) return false;
    bytes->resize(size_t(GetFileSize(file.get())));
    size_t got = ReadFile(file.get(), bytes->data(), bytes->size());
    // Cuts the buffer to what was really read, in case the file became shorter after its size was
    // taken.
    bytes->resize(got);
    return file->handle == nullptr || std::ferror(file->handle) == 0;
}

bool IsDirectory(const char* path) {
    std::string host;
    struct stat info {};
    return ResolvePath(path, &host) && stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Makes the last folder only, so its parent must exist; a folder that is already there gives
// false.
bool CreateDirectory(const char* path) {
    std::string host;
    if (!ResolvePath(path, &host)) return false;
    bool made = mkdir(host.c_str(), 0755) == 0;
    ForgetListing(host);
    return made;
}

// Writes a temporary file beside the target and renames it over the target at the end. The old
// content thus stays complete until the new one is, and a failure on the way leaves it untouched.
bool WriteFileReplacing(const char* path, const void* bytes, size_t size) {
    std::string host;
    if (!ResolvePath(path, &host)) return false;
    std::string temp = host + ".tmp";
    const WriteFailure failure = WriteFailureFor(host, size);
    FILE* handle = std::fopen(temp.c_str(), "wb");
    if (handle == nullptr) return false;
    const size_t through = std::min(size, failure.afterBytes);
    // Compared with the full size, not the shortened one: with 100 bytes and a test limit of 40,
    // 40 are written and the call fails.
    bool ok = std::fwrite(bytes, 1, through, handle) == size;
    // The flag stands last in these lines so that each call still runs after an earlier failure;
    // otherwise the handle would stay open.
    ok = (std::fflush(handle) == 0) && ok;
    // The data must be on disk before the rename, or a crash could leave the new name on
    // incomplete content.
    ok = (fsync(fileno(handle)) == 0) && ok;
    ok = (std::fclose(handle) == 0) && ok;
    if (ok && failure.rename) ok = false;
    if (ok) ok = std::rename(temp.c_str(), host.c_str()) == 0;
    if (!ok) std::remove(temp.c_str());
    ForgetListing(host);
    return ok;
}

bool SetCurrentFolder(const std::string& hostPath) {
    bool ok = chdir(hostPath.c_str()) == 0;
    // The listings are stored under relative paths, which mean other folders after the change.
    posix::ForgetFolderListings();
    return ok;
}

std::string GetCurrentFolder() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}

// Converts one character at a time, so that a byte sequence iconv refuses costs a single "?" and
// the rest of the text survives. Pure ASCII is returned as it is, and so is the input when no
// converter can be opened.
std::string SjisToUtf8(const std::string& sjis) {
    bool ascii = std::all_of(sjis.begin(), sjis.end(), [](char c) { return (unsigned char)c < 0x80; });
    if (ascii) return sjis;
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == (iconv_t)-1) return sjis; // NOLINT(performance-no-int-to-ptr): iconv's failure value
    std::string out;
    size_t i = 0;
    while (i < sjis.size()) {
        unsigned char c = (unsigned char)sjis[i];
        // A lead byte takes the next byte with it: 0x82 0xA0 is one character and becomes three
        // bytes of UTF-8. A lead byte at the very end goes in alone and comes out as "?".
        size_t len = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && i + 1 < sjis.size() ? 2 : 1;
        char in[2] = {sjis[i], len == 2 ? sjis[i + 1] : '\0'};
        char converted[8];
        char* inPtr = in;
        char* outPtr = converted;
        size_t inLeft = len, outLeft = sizeof converted;
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == (size_t)-1) {
            // Puts the converter back into its initial state before the next character.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            out.push_back('?');
        } else {
            out.append(converted, size_t(outPtr - converted));
        }
        i += len;
    }
    iconv_close(cd);
    return out;
}

std::string posix::ExecutableFolder() {
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return std::string();
    // readlink writes no terminating zero, so the length comes from its result.
    std::string path(buffer, size_t(n));
    size_t slash = path.rfind('/');
    // For a program directly in the root, such as /game, the slash is at index 0 and is kept,
    // giving "/".
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

void posix::FailOpeningForTest(const std::string& hostPath) {
    std::lock_guard<std::mutex> hold(g_ListingMutex);
    g_FailOpening = hostPath;
}

// Shares one setting with FailRenamingForTest, so the later call of the two replaces the earlier.
// The path must be spelled as ResolvePath returns it.
void posix::FailWritingForTest(const std::string& hostPath, size_t afterBytes) {
    std::lock_guard<std::mutex> hold(g_ListingMutex);
    g_FailWriting = WriteFailure{hostPath, afterBytes, false};
}

void posix::FailRenamingForTest(const std::string& hostPath) {
    std::lock_guard<std::mutex> hold(g_ListingMutex);
    // The largest size_t sets no limit on the write, so all the data is written and only the
    // rename fails.
    g_FailWriting = WriteFailure{hostPath, size_t(-1), true};
}

void posix::ServeFilesFromMemory(std::vector<MemoryFile> files) {
    // Names are folded here in the same way as in a lookup, which then needs only a plain
    // comparison.
    for (MemoryFile& file : files) file.path = MemoryName(file.path.c_str());
    std::lock_guard<std::mutex> hold(g_ListingMutex);
    g_MemoryFiles = std::move(files);
}

// Locks the mutex itself, so it must not be called from code that already holds it.
void posix::ForgetFolderListings() {
    std::lock_guard<std::mutex> hold(g_ListingMutex);
    g_Listings.clear();
}

} // namespace platform
