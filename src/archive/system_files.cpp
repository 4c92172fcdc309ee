/*
 * Translates the option fields and the flag tables to and from the bytes of their files. Both
 * formats are XORed with characters of the game title, so the title must be loaded before anything
 * is encoded or decoded, and a file reads back correctly only under the title it was written with.
 * Option encoding and decoding take each byte's form from one shared function, which keeps the two
 * directions matched.
 */
#include "archive/system_files.h"

#include "archive/system_ini.h"

uint8_t g_FullScreen;
uint8_t g_WideFullScreen;
int32_t g_TextSpeed;
uint8_t g_FontFlag;
int32_t g_AutoSpeed;
uint8_t g_EffectsOff;
uint8_t g_SkipReadOnly;
uint8_t g_AutoWaitVoice;
uint8_t g_WindowModeFlag;
uint8_t g_FontShadow;
uint8_t g_MovieLoopFlag;
uint8_t g_MovieMenu;
uint8_t g_QuickSaveExists;

namespace {

// Value: the low byte XOR the key. Switch: 1 XOR the key when set, the key when clear. Flag: a plain 0/1 byte.
// Plain: the byte as it is.
enum class FieldForm : uint8_t { Value, Switch, Flag, Plain };

struct FieldCode {
    FieldForm form;
    uint8_t key;
};

// The tests run in ascending order and lean on those before them: offset 63 fails the first two
// and is a Value under the second character, while 66, 67, 69 and 70 fall through to the Switch
// under the third.
FieldCode CodeOf(size_t offset) {
    const uint8_t k0 = GetGameTitleChar(0), k1 = GetGameTitleChar(1), k2 = GetGameTitleChar(2);
    if (offset < kOptBgmOn) return {FieldForm::Value, k0};
    if (offset < kOptAutoSpeed) return {FieldForm::Switch, k0};
    if (offset < kOptFontShadow) return {FieldForm::Value, k1};
    if (offset == kOptFontShadow) return {FieldForm::Switch, k1};
    if (offset == kOptEffectsOff) return {FieldForm::Value, k2};
    if (offset < kOptMovieLoop) return {FieldForm::Switch, k2};
    if (offset < kOptQuickSave) return {FieldForm::Flag, 0};
    return {FieldForm::Plain, 0};
}

uint8_t UnlockKey(size_t group) { return uint8_t(GetGameTitleChar(3) + group); }

// The first flag goes to the lowest bit: flags 1, 0, 1 and then zeros give 5.
uint8_t PackEight(const uint8_t* flags) {
    uint8_t byte = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (flags[bit] == 1) byte = uint8_t(byte | (1u << bit));
    return byte;
}

void SetFromBits(uint8_t byte, uint8_t* flags) {
    for (int bit = 0; bit < 8; ++bit)
        if ((byte >> bit) & 1u) flags[bit] = 1;
}

} // namespace

size_t DecodeOptionFile(const uint8_t* bytes, size_t size, uint8_t (&fields)[kOptionFileSize]) {
    // Fields past the count are not written, so the caller must have filled them beforehand.
    const size_t count = size < kOptionFileSize ? size : kOptionFileSize;
    for (size_t i = 0; i < count; ++i) {
        const FieldCode code = CodeOf(i);
        switch (code.form) {
        case FieldForm::Value: fields[i] = uint8_t(bytes[i] ^ code.key); break;
        // Any byte other than the key reads as on, not just the one the encoder writes.
        case FieldForm::Switch: fields[i] = bytes[i] != code.key ? 1 : 0; break;
        case FieldForm::Flag: fields[i] = bytes[i] != 0 ? 1 : 0; break;
        case FieldForm::Plain: fields[i] = bytes[i]; break;
        }
    }
    return count;
}

void EncodeOptionFile(const uint8_t (&fields)[kOptionFileSize], uint8_t (&bytes)[kOptionFileSize]) {
    for (size_t i = 0; i < kOptionFileSize; ++i) {
        const FieldCode code = CodeOf(i);
        switch (code.form) {
        case FieldForm::Value: bytes[i] = uint8_t(fields[i] ^ code.key); break;
        case FieldForm::Switch: bytes[i] = uint8_t((fields[i] != 0 ? 1 : 0) ^ code.key); break;
        case FieldForm::Flag:
        case FieldForm::Plain: bytes[i] = fields[i]; break;
        }
    }
}

void DecodeFlagFile(const uint8_t* bytes, size_t size, ReadFlagTable& readFlags, UnlockFlagTable& unlockFlags) {
    const uint8_t k0 = GetGameTitleChar(0);
    // Read flag 19 is bit 3 of byte 2.
    for (size_t i = 0; i < kFlagFileReadBytes && i < size; ++i) SetFromBits(uint8_t(bytes[i] ^ k0), &readFlags[i * 8]);
    for (size_t g = 0; g < kFlagFileUnlockGroups; ++g)
        for (size_t row = 0; row < 3; ++row) {
            // The rows are interleaved by group: group 2 of row 1 is byte 65536 + 6 + 1 = 65543
            // and holds that row's flags 16 to 23.
            const size_t at = kFlagFileReadBytes + g * 3 + row;
            if (at < size) SetFromBits(uint8_t(bytes[at] ^ UnlockKey(g)), &unlockFlags[row][g * 8]);
        }
}

void EncodeFlagFile(const ReadFlagTable& readFlags, const UnlockFlagTable& unlockFlags,
                    uint8_t (&bytes)[kFlagFileSize]) {
    const uint8_t k0 = GetGameTitleChar(0);
    for (size_t i = 0; i < kFlagFileReadBytes; ++i) bytes[i] = uint8_t(PackEight(&readFlags[i * 8]) ^ k0);
    for (size_t g = 0; g < kFlagFileUnlockGroups; ++g)
        for (size_t row = 0; row < 3; ++row)
            bytes[kFlagFileReadBytes + g * 3 + row] = uint8_t(PackEight(&unlockFlags[row][g * 8]) ^ UnlockKey(g));
}
