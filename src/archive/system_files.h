// The option file and the flag file: their bytes, and the options they hold.
#pragma once
#include <cstddef>
#include <cstdint>

extern uint8_t g_FullScreen;
extern uint8_t g_WideFullScreen;
extern int32_t g_TextSpeed;
extern uint8_t g_FontFlag;
extern int32_t g_AutoSpeed;
extern uint8_t g_EffectsOff;
extern uint8_t g_SkipReadOnly;
extern uint8_t g_AutoWaitVoice;
extern uint8_t g_WindowModeFlag;
extern uint8_t g_FontShadow;
extern uint8_t g_MovieMenu;
extern uint8_t g_MovieLoopFlag;
extern uint8_t g_QuickSaveExists;

constexpr const char* kOptionFilePath = "data\\System.odn";
constexpr const char* kFlagFilePath = "data\\Flag.odn";

// The option file holds one field a byte, at these offsets.
constexpr size_t kOptionFileSize = 79;
// A shorter file is refused: the defaults replace what it gave.
constexpr size_t kOptionFileMinimum = 67;
constexpr int kOptionVoiceChannels = 29;
constexpr size_t kOptBgmLevel = 0;
constexpr size_t kOptSeLevel = 1;
constexpr size_t kOptVoiceLevel = 2; // channels 0-28
constexpr size_t kOptBgmOn = 31;
constexpr size_t kOptSeOn = 32;
constexpr size_t kOptVoiceOn = 33; // channels 0-28
constexpr size_t kOptAutoSpeed = 62;
constexpr size_t kOptFontFlag = 63;
constexpr size_t kOptTextSpeed = 64;
constexpr size_t kOptFontShadow = 65;
constexpr size_t kOptFullScreen = 66;
constexpr size_t kOptWideFullScreen = 67;
constexpr size_t kOptEffectsOff = 68;
constexpr size_t kOptSkipReadOnly = 69;
constexpr size_t kOptAutoWaitVoice = 70;
constexpr size_t kOptMovieLoop = 71;
constexpr size_t kOptMovieMenu = 72;
constexpr size_t kOptWindowMode = 73;
constexpr size_t kOptQuickSave = 74;
constexpr size_t kOptWindowColor = 75; // red, green, blue, alpha

// Fields as values, one per offset: a value's low byte, a switch 0 or 1, the quick-save byte as it is.
// Decoding reads the bytes the file has (at most 79) and returns how many fields that gave.
size_t DecodeOptionFile(const uint8_t* bytes, size_t size, uint8_t (&fields)[kOptionFileSize]);
void EncodeOptionFile(const uint8_t (&fields)[kOptionFileSize], uint8_t (&bytes)[kOptionFileSize]);

// The flag file: 8 read flags a byte, then the three unlock rows in groups of 8 flags.
constexpr size_t kFlagFileReadBytes = 65536;
constexpr size_t kFlagFileUnlockGroups = 128;
constexpr size_t kFlagFileSize = kFlagFileReadBytes + 3 * kFlagFileUnlockGroups;
using ReadFlagTable = uint8_t[kFlagFileReadBytes * 8];
using UnlockFlagTable = uint8_t[3][kFlagFileUnlockGroups * 8];

// Sets each flag whose bit the file's bytes hold; clears none, and sets nothing past the file's end.
void DecodeFlagFile(const uint8_t* bytes, size_t size, ReadFlagTable& readFlags, UnlockFlagTable& unlockFlags);
// A flag is stored as set only when it is exactly 1.
void EncodeFlagFile(const ReadFlagTable& readFlags, const UnlockFlagTable& unlockFlags,
                    uint8_t (&bytes)[kFlagFileSize]);
