#include "archive/screen_script.h"

#include "archive/file_keys.h"
#include "common/index_digits.h"
#include "common/missing_file.h"
#include "platform/files.h"

#include <memory>

namespace {

constexpr const char* kScreenScriptArchive = "data06.odn";
constexpr const char* kMissingCode = "\x83G\x83\x89\x81[\x83R\x81[\x83h[0x17854606]"; // エラーコード[0x17854606]

} // namespace

bool FindScreenScriptEntry(const std::vector<uint8_t>& text, int32_t entry, size_t* start) {
    if (entry < 0) return false;
    uint64_t terminator = 0;
    for (;; ++terminator) {
        const uint64_t at = terminator * kIndexRecordSize;
        if (at + kIndexRecordSize > text.size()) return false;
        if (ReadIndexDigits(&text[at + 8]) == kIndexTerminator) break;
    }
    if (uint64_t(entry) >= terminator) return false;
    const uint64_t offset = ReadIndexDigits(&text[uint64_t(entry) * kIndexRecordSize + 8]);
    const uint64_t at = (terminator + 1) * kIndexRecordSize + offset;
    if (at > text.size()) return false;
    *start = size_t(at);
    return true;
}

bool OpenScreenScript(int32_t entry, ScreenScript* script) {
    script->text.clear();
    script->start = 0;
    std::unique_ptr<platform::File, platform::FileCloser> file(platform::OpenFileRead(kScreenScriptArchive));
    if (!file) {
        ReportMissingFile(kMissingCode);
        return false;
    }
    script->text.assign(size_t(platform::GetFileSize(file.get())), 0);
    script->text.resize(platform::ReadFile(file.get(), script->text.data(), script->text.size()));
    file.reset();
    for (size_t i = 0; i < script->text.size(); ++i) script->text[i] ^= ScriptArchiveKey(uint32_t(i));
    if (!FindScreenScriptEntry(script->text, entry, &script->start)) script->start = script->text.size();
    return true;
}
