// The start-up settings file: title, screen size and the three voice-channel labels.
#pragma once
#include <cstddef>
#include <cstdint>

extern char g_GameTitle[48];
extern char g_SystemIniString1[48]; // read and kept; nothing uses it
extern char g_WindowTitle[100];
extern int32_t g_ScreenWidth;
extern int32_t g_ScreenHeight;
extern uint8_t g_ScreenSizeByte;
extern char g_SoundChannelLabels[3][256];

// False when System.ini cannot be opened (no message).
bool ReadSystemIni();
// The same from the file's bytes (a file that ends early reads as zero bytes from its end).
void ParseSystemIni(const uint8_t* bytes, size_t size);
int32_t GetScreenWidth();
int32_t GetScreenHeight();
// Byte `position` of the file's title; 0 past its end.
uint8_t GetGameTitleChar(int32_t position);
