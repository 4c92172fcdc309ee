#include "screens/save_menu.h"

#include "archive/save_thumbnail.h"
#include "common/effect_records.h"
#include "common/state_lock.h"
#include "render/layers.h"

#include <cstring>

namespace {

constexpr size_t kWhitePixels = size_t(kFrameWidth) * 128;
const char* const kBlankCell = "/s";

void AppendDigit(std::string& text, int32_t digit) {
    text += '\x82';
    text += char(0x4F + digit);
}

// Two digits of a value; a stamp from a bad file keeps its digits to 0..9.
void AppendTwoDigits(std::string& text, int32_t value) {
    AppendDigit(text, (value / 10) % 10);
    AppendDigit(text, value % 10);
}

} // namespace

// Stub until the save-menu issue: the menu's buffers are never allocated.
bool FreeSaveSystemBuffers() { return true; }

// Stub until the save-menu issue: the frame keeps what it holds.
bool DrawSaveMenu() { return true; }

std::string SaveSlotDateText(int32_t slot) {
    const SaveTimeStamp stamp = slot >= 0 && slot < kSaveSlotTimeCount ? g_SaveSlotTimes[slot] : SaveTimeStamp{};
    std::string text;
    const int32_t month = stamp.month, day = stamp.day, hour = stamp.hour;
    if (month >= 1 && month <= 9) {
        text += kBlankCell;
        AppendDigit(text, month);
        text += "\x8c\x8e"; // 月
    } else if (month >= 10 && month <= 12) {
        AppendDigit(text, 1);
        AppendDigit(text, month - 10);
        text += "\x8c\x8e";
    }
    if (day >= 30)
        AppendDigit(text, 3);
    else if (day >= 20)
        AppendDigit(text, 2);
    else if (day >= 10)
        AppendDigit(text, 1);
    else
        text += kBlankCell;
    AppendDigit(text, day % 10);
    text += "\x93\xfa/r/s/s"; // 日, a new line, two blank cells
    AppendDigit(text, hour >= 20 ? 2 : (hour >= 10 ? 1 : 0));
    AppendDigit(text, hour % 10);
    text += "\x81\x46"; // ：
    AppendTwoDigits(text, stamp.minute);
    text += "\x81\x46";
    AppendTwoDigits(text, stamp.second);
    return text;
}

bool DrawSaveSlotDate(int32_t slot, uint8_t* colour, const GlyphPlane& coverage) {
    std::string text = SaveSlotDateText(slot);
    text.append(2, '\0');
    {
        StateLockGuard hold;
        if (colour != nullptr) std::memset(colour, 0xFF, kWhitePixels * 3);
        g_Effects[6].height = RenderMessageText(text.data(), text.size(), coverage, true);
    }
    LoadSaveSlotThumbnail(slot, g_MenuPartsImage, g_MenuPartsMask);
    return true;
}
