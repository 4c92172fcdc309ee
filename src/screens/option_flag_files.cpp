/*
 * Moves the player's options and the read and unlock flags between two files and the globals that
 * hold them. One walk over the option fields serves both loading and saving, so the two directions
 * cannot disagree on an offset. Loading also records whether a file was present but unreadable,
 * and saving then refuses to replace that file, so a load has to come before the first save. The
 * default functions build on one another, from the shared values up to the full set that a load
 * starts from.
 */
#include "screens/option_flag_files.h"

#include "archive/system_files.h"
#include "media/volumes.h"
#include "platform/files.h"
#include "scene/window_color.h"
#include "script/flags.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace {

constexpr int32_t kLevelMax = 20;

// Set when a file was there but could not be read: it stays untouched until the next load.
bool g_KeepOptionFile;
// Kept apart from the option file's mark, so one unreadable file does not stop the other from
// being saved.
bool g_KeepFlagFile;

// Missing and Unreadable differ for saving: a missing file may be created, an unreadable one must
// not be overwritten.
enum class FileRead : uint8_t { Missing, Unreadable, Read };

FileRead ReadPlayerFile(const char* path, std::vector<uint8_t>* bytes) {
    if (platform::ReadWholeFile(path, bytes)) return FileRead::Read;
    // The read has failed; if the size can still be found, the file exists and is merely
    // unreadable.
    uint32_t size = 0;
    return platform::FindFileSize(path, &size) ? FileRead::Unreadable : FileRead::Missing;
}

// Every option field of the file with the global that holds it; `level` marks the 0-20 sound levels.
template <typename Visit> void ForEachOptionField(Visit&& visit) {
    // The visitor gets each global by reference, so it can either read or assign it. A new option
    // needs one line here to be both loaded and saved.
    SoundSettings& s = g_SoundSettings;
    visit(kOptBgmLevel, s.bgmLevel, true);
    visit(kOptSeLevel, s.seLevel, true);
    for (size_t c = 0; c < size_t(kOptionVoiceChannels); ++c) {
        visit(kOptVoiceLevel + c, s.voiceLevel[c], true);
        visit(kOptVoiceOn + c, s.voiceOn[c], false);
    }
    visit(kOptBgmOn, s.bgmOn, false);
    visit(kOptSeOn, s.seOn, false);
    visit(kOptAutoSpeed, g_AutoSpeed, false);
    visit(kOptFontFlag, g_FontFlag, false);
    visit(kOptTextSpeed, g_TextSpeed, false);
    visit(kOptFontShadow, g_FontShadow, false);
    visit(kOptFullScreen, g_FullScreen, false);
    visit(kOptWideFullScreen, g_WideFullScreen, false);
    visit(kOptEffectsOff, g_EffectsOff, false);
    visit(kOptSkipReadOnly, g_SkipReadOnly, false);
    visit(kOptAutoWaitVoice, g_AutoWaitVoice, false);
    visit(kOptMovieLoop, g_MovieLoopFlag, false);
    visit(kOptMovieMenu, g_MovieMenu, false);
    visit(kOptWindowMode, g_WindowModeFlag, false);
    visit(kOptQuickSave, g_QuickSaveExists, false);
}

void GatherOptionFields(uint8_t (&fields)[kOptionFileSize]) {
    // A field is one byte, so only the low eight bits of a value are kept.
    ForEachOptionField([&](size_t offset, auto& value, bool) { fields[offset] = uint8_t(value); });
    fields[kOptWindowColor] = uint8_t(GetWindowColorR());
    fields[kOptWindowColor + 1] = uint8_t(GetWindowColorG());
    fields[kOptWindowColor + 2] = uint8_t(GetWindowColorB());
    fields[kOptWindowColor + 3] = uint8_t(GetWindowColorA());
}

// The fields a short file lacks keep their option defaults (and the colour its channels).
bool ApplyOptionFile(const std::vector<uint8_t>& bytes) {
    // The order matters: defaults go into the globals, the globals into the field array, and the
    // decoded file over that. Bytes the file does not reach then write back the values already
    // there.
    ApplyOptionDefaults();
    uint8_t fields[kOptionFileSize];
    GatherOptionFields(fields);
    const size_t count = DecodeOptionFile(bytes.data(), bytes.size(), fields);
    ForEachOptionField([&](size_t offset, auto& value, bool level) {
        // A level byte of 200 becomes 20; fields that are not levels are taken as they stand.
        const int32_t field = level ? std::min<int32_t>(fields[offset], kLevelMax) : fields[offset];
        value = std::remove_reference_t<decltype(value)>(field);
    });
    // Reaching the first colour byte is enough, since channels beyond the file's end still hold
    // the gathered current colour.
    if (count > kOptWindowColor)
        RestoreWindowColor(fields[kOptWindowColor], fields[kOptWindowColor + 1], fields[kOptWindowColor + 2],
                           fields[kOptWindowColor + 3]);
    // A short file's fields have already been applied when this returns false.
    return count >= kOptionFileMinimum;
}

// The codec works on whole tables, so the globals must match its table types in size.
static_assert(sizeof g_ReadFlags == sizeof(ReadFlagTable) && sizeof g_UnlockFlags == sizeof(UnlockFlagTable));

// The file's whole bytes, too large for the stack.
struct FlagFileBytes {
    uint8_t bytes[kFlagFileSize];
};

bool WriteOptionFile() {
    if (g_KeepOptionFile) return false;
    uint8_t fields[kOptionFileSize], bytes[kOptionFileSize];
    GatherOptionFields(fields);
    EncodeOptionFile(fields, bytes);
    return platform::WriteFileReplacing(kOptionFilePath, bytes, sizeof bytes);
}

bool WriteFlagFile() {
    if (g_KeepFlagFile) return false;
    // make_unique clears the bytes, so the encoder starts from zeros.
    auto file = std::make_unique<FlagFileBytes>();
    EncodeFlagFile(g_ReadFlags, g_UnlockFlags, file->bytes);
    return platform::WriteFileReplacing(kFlagFilePath, file->bytes, sizeof file->bytes);
}

} // namespace

SystemFilesResult LoadSystemFiles() {
    SystemFilesResult result{false, false};
    std::vector<uint8_t> bytes;
    const FileRead options = ReadPlayerFile(kOptionFilePath, &bytes);
    // A missing file leaves the mark clear, so the next save creates it.
    g_KeepOptionFile = options == FileRead::Unreadable;
    // With no readable file the option globals are left alone here; the false result tells the
    // caller to apply defaults.
    if (options == FileRead::Read) result.options = ApplyOptionFile(bytes);
    const FileRead flags = ReadPlayerFile(kFlagFilePath, &bytes);
    g_KeepFlagFile = flags == FileRead::Unreadable;
    if (flags == FileRead::Read) {
        DecodeFlagFile(bytes.data(), bytes.size(), g_ReadFlags, g_UnlockFlags);
        result.flags = true;
    }
    return result;
}

bool SaveSystemFiles() {
    // Both writes run before the results are combined, so a failed option file does not keep the
    // flags from being saved.
    const bool options = WriteOptionFile();
    const bool flags = WriteFlagFile();
    return options && flags;
}

void ApplySharedOptionDefaults() {
    g_TextSpeed = 2;
    g_FontFlag = 1;
    g_AutoSpeed = 1;
    g_EffectsOff = 0;
    g_SkipReadOnly = 0;
    g_AutoWaitVoice = 1;
    g_WindowModeFlag = 1;
    g_FontShadow = 1;
    g_MovieLoopFlag = 1;
    SoundSettings& s = g_SoundSettings;
    s.bgmFadeState = 0;
    s.autoTimerStart = 0;
    s.autoDelay = 0;
    s.bgmOn = 1;
    s.seOn = 1;
    s.bgmLevel = 10;
    // Only voices 0 to 3 are covered, and the sound-effect level is left out; callers that want
    // more set it afterwards.
    for (int c = 0; c < 4; ++c) {
        s.voiceOn[c] = 1;
        s.voiceLevel[c] = 10;
    }
}

void ApplyDefaultOptionValues() {
    // The shared values come first because the lines below add to them.
    ApplySharedOptionDefaults();
    SoundSettings& s = g_SoundSettings;
    s.seLevel = 12;
    // Voices 21 to 28 keep what they had (a partly read file's values).
    for (int c = 0; c <= 20; ++c) {
        s.voiceOn[c] = 1;
        s.voiceLevel[c] = 10;
    }
}

void ApplyOptionDefaults() {
    // These four are not part of the Default button's values, so that button leaves the display
    // mode and the quick-save mark alone.
    g_FullScreen = 0;
    g_WideFullScreen = 0;
    g_MovieMenu = 0;
    g_QuickSaveExists = 0;
    ApplyDefaultOptionValues();
}

void ApplyFlagDefaults() {
    // sizeof gives the whole table because both globals are arrays, not pointers.
    std::memset(g_ReadFlags, 0, sizeof g_ReadFlags);
    std::memset(g_UnlockFlags, 0, sizeof g_UnlockFlags);
}
