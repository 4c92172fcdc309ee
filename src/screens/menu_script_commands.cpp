// The menu-script commands that fill the tables: items, objects, rolls, links, title animations and frames.
#include "archive/image_archive.h"
#include "archive/save_slots.h"
#include "archive/system_files.h"
#include "common/effect_records.h"
#include "render/layers.h"
#include "scene/animations.h"
#include "scene/menu_state.h"
#include "screens/menu_script_internal.h"
#include "script/flags.h"
#include "script/script_text.h"

#include <algorithm>

namespace menu_script {

namespace {

constexpr int32_t kKindPlain = 1;
constexpr int32_t kKindPage = 2;
constexpr int32_t kKindSystemItem = 256;
constexpr int32_t kObjectPicture = 1;
constexpr int32_t kObjectNumber = 2;
constexpr int32_t kObjectSliding = 4;
constexpr int32_t kRollLoops = 1;
constexpr int32_t kRollPlaysOnce = 16;
constexpr int32_t kLinkRoll = 2;
constexpr int32_t kLinkUnlockCount = 16;
constexpr int32_t kLinkPopUp = 32;
constexpr int32_t kTitleMoving = 1;
constexpr int kAnimationDirections = 6;

// These four lookups turn a script's record number into a pointer, or null when it lies outside
// the table. The commands then return without writing, so a bad number costs only its own
// statement.
MenuItemRecord* Item(uint32_t n) { return InTable(n, kMenuItemCount) ? &g_MenuItems[n] : nullptr; }
PartRecord* Object(uint32_t n) { return InTable(n, kMenuObjectCount) ? &g_MenuObjects[n] : nullptr; }
RollRecord* Roll(uint32_t n) { return InTable(n, kRollRecordCount) ? &g_RollRecords[n] : nullptr; }
LinkRecord* Link(uint32_t n) { return InTable(n, kLinkRecordCount) ? &g_LinkRecords[n] : nullptr; }

// The menu objects are drawn while record 9 says they are shown.
void MarkObjectsShown() { g_Effects[9].kind = 1; }

// Writes place, source, target and kind but not the condition fields. Callers that need a
// condition or another kind must therefore set them after this call.
void SetPlainItem(const Statement& s, uint32_t itemIndex) {
    MenuItemRecord* item = Item(itemIndex);
    if (item == nullptr) return;
    PlaceAndSource(*item, s);
    item->target = Value(s.a[6]);
    item->kind = kKindPlain;
}

// RollAnime and SelectAnime: where cells stand side by side in the parts picture until the next row begins.
void SetRollAnimation(const Statement& s, int32_t kind) {
    RollRecord* roll = Roll(s.a[8]);
    // Both the roll and the item it belongs to are checked before the first write, so a bad
    // statement leaves the record whole.
    if (roll == nullptr || !InTable(s.a[0], kMenuItemCount)) return;
    roll->item = Value(s.a[0]);
    roll->x = Value(s.a[1]);
    roll->y = Value(s.a[2]);
    roll->width = Value(s.a[3]);
    roll->height = Value(s.a[4]);
    roll->srcX = Value(s.a[5]);
    roll->srcY = Value(s.a[6]);
    roll->cellCount = Value(s.a[7]);
    roll->kind = kind;
    // The first cell k whose right edge passes the screen's starts the next row.
    const int64_t cells = s.a[7], sourceX = s.a[5], width = s.a[3];
    // With 300 columns left to the right of the source x and cells 100 wide, three fit: five cells
    // give rows of 3, two cells a row of 2. A width of 0 skips the division and keeps the full
    // cell count.
    int64_t fit = cells;
    if (sourceX > kFrameWidth)
        fit = 0;
    else if (width > 0)
        fit = std::min(cells, (kFrameWidth - sourceX) / width);
    // A cell that does not fit still makes a row of one, so the drawing has a divisor.
    roll->cellsPerRow = Saturate32(std::max<int64_t>(fit, 1));
}

} // namespace

void LoadFile(ScreenScriptRun&, const Statement& s) {
    // Argument 0 picks the destination: 0 is the parts picture, 1 character image 0, and any other
    // number falls to character image 1. The picture replaces what those buffers held.
    uint8_t* colour = g_CharacterImage1;
    uint8_t* mask = g_CharacterMask1;
    if (s.a[0] == 0) {
        colour = g_PartsImage;
        mask = g_PartsMask;
    } else if (s.a[0] == 1) {
        colour = g_CharacterImage0;
        mask = g_CharacterMask0;
    }
    ReadPictureWithAlpha(Value(s.a[1]), colour, mask, kFrameWidth, kFrameHeight);
}

void SetMenu(ScreenScriptRun&, const Statement& s) { SetPlainItem(s, s.a[7]); }

void SetMenuFlg(ScreenScriptRun&, const Statement& s) {
    MenuItemRecord* item = Item(s.a[7]);
    // The flag index is checked before the item is filled. Otherwise a bad index would leave an
    // item that works without its condition.
    if (item == nullptr || !InTable(s.a[8], kFlagCount)) return;
    SetPlainItem(s, s.a[7]);
    item->conditionIndex = Value(s.a[8]);
}

void SetMenuCnt(ScreenScriptRun&, const Statement& s) {
    MenuItemRecord* item = Item(s.a[7]);
    // Counters are bounded by the flag count, the same limit that the script's IfCounter test
    // uses. Argument 9 is a value to compare and so has no range check.
    if (item == nullptr || !InTable(s.a[8], kFlagCount)) return;
    SetPlainItem(s, s.a[7]);
    item->conditionIndex = Value(s.a[8]);
    item->conditionValue = Value(s.a[9]);
}

// Changes the object and the item that share one number, so it must come after the statements that
// place them; those would undo it. It is not repeatable: a source x of 200 with width 80 becomes
// 120, and a second run would make it 40.
void QuickLoadMenu(ScreenScriptRun&, const Statement& s) {
    PartRecord* object = Object(s.a[0]);
    MenuItemRecord* item = Item(s.a[0]);
    if (object == nullptr || item == nullptr || QuickSaveFileExists()) return;
    // Without a quick save the cell to the left, the greyed look, is shown and the item does nothing.
    object->srcX = Saturate32(int64_t(object->srcX) - object->width);
    // The move record has its own source x, copied from the object by SetAnimeObject, so it needs
    // the shifted value as well.
    g_ObjectMoves[s.a[0]].srcX = object->srcX;
    item->kind = 0;
}

// Copies the number once, when the statement runs. An index out of range returns before the object
// is touched, while an unknown source still places the object, with the value 0.
void SetValue(ScreenScriptRun&, const Statement& s) {
    PartRecord* object = Object(s.a[8]);
    if (object == nullptr) return;
    const uint32_t source = s.a[6], index = s.a[7];
    int32_t value = 0;
    switch (source) {
    case 1:
        if (!InTable(index, kFlagCount)) return;
        value = g_Flags[index];
        break;
    case 2:
        if (!InTable(index, kFlagCount)) return;
        value = g_Counters[index];
        break;
    case 3:
        if (!InTable(index, kLongCounterCount)) return;
        value = g_LongCounters[index];
        break;
    case 4:
    case 5:
    // Sources 4 to 6 stand for unlock rows 0 to 2: source 5 with index 7 reads row 1, column 7.
    case 6:
        if (!InTable(index, kUnlockColumns)) return;
        value = g_UnlockFlags[source - 4][index];
        break;
    default: break;
    }
    PlaceAndSource(*object, s);
    object->kind = kObjectNumber;
    object->value = value;
    object->secondValue = value;
    MarkObjectsShown();
}

// Arguments 4 and 5 go to the extra position, not to the source, so the item's source x and y keep
// their earlier values.
void SetPageButton(ScreenScriptRun&, const Statement& s) {
    MenuItemRecord* item = Item(s.a[7]);
    if (item == nullptr) return;
    item->x = Value(s.a[0]);
    item->y = Value(s.a[1]);
    item->width = Value(s.a[2]);
    item->height = Value(s.a[3]);
    item->extraX = Value(s.a[4]);
    item->extraY = Value(s.a[5]);
    item->target = Value(s.a[6]);
    item->kind = kKindPage;
}

void SetExtraMenu(ScreenScriptRun&, const Statement& s) {
    MenuItemRecord* item = Item(s.a[7]);
    if (item == nullptr || !InTable(s.a[8], kUnlockRows) || !InTable(s.a[9], kUnlockColumns)) return;
    SetPlainItem(s, s.a[7]);
    // Has to follow SetPlainItem, which sets the plain kind. The two condition fields hold an
    // unlock row and column here, not an index and a value to compare as in SetMenuCnt.
    item->kind = kKindPage;
    item->conditionIndex = Value(s.a[8]);
    item->conditionValue = Value(s.a[9]);
}

void AnimeSetFrame(ScreenScriptRun&, const Statement& s) {
    // The slot is the one given to RunMenuScript, not an argument of the statement. A script run
    // with a slot outside the sprite animations has these statements ignored.
    const int32_t slot = CurrentSlot();
    if (slot < 0 || slot >= kSpriteAnimationCount || !InTable(s.a[1], kSpriteAnimationFrames)) return;
    SetAnimationFrame(slot, Value(s.a[0]), Value(s.a[1]), Value(s.a[2]), Value(s.a[3]), Value(s.a[4]),
                      Value(s.a[5]), Value(s.a[6]), Value(s.a[7]), Value(s.a[8]));
}

namespace {
// Checks the slot against the animation slots, a different table with its own limit from the
// sprite animations that AnimeSetFrame fills.
AnimationSlotFrame* SlotFrame(uint32_t frame) {
    const int32_t slot = CurrentSlot();
    if (slot < 0 || slot >= kAnimationSlotCount || !InTable(frame, kAnimationSlotFrames)) return nullptr;
    return &g_AnimationSlots[slot].frames[frame];
}
} // namespace

void SetFrame(ScreenScriptRun&, const Statement& s) {
    AnimationSlotFrame* frame = SlotFrame(s.a[7]);
    if (frame == nullptr) return;
    // The stored order differs from the script's: arguments 4 and 5 come first, then 0 to 3.
    // Arguments 10, 20, 30, 40, 50, 60 are stored as 50, 60, 10, 20, 30, 40.
    const uint32_t order[6] = {s.a[4], s.a[5], s.a[0], s.a[1], s.a[2], s.a[3]};
    for (int i = 0; i < 6; ++i) frame->geometry[i] = Value(order[i]);
    frame->duration = Value(s.a[6]);
}

// Leaves the frame's geometry alone, so it can be combined with SetFrame on the same frame. Both
// write the duration, and the later statement wins.
void SetFile(ScreenScriptRun&, const Statement& s) {
    AnimationSlotFrame* frame = SlotFrame(s.a[2]);
    if (frame == nullptr) return;
    frame->imageNumber = Value(s.a[0]);
    frame->duration = Value(s.a[1]);
}

void RollAnime(ScreenScriptRun&, const Statement& s) { SetRollAnimation(s, kRollLoops); }
void SelectAnime(ScreenScriptRun&, const Statement& s) { SetRollAnimation(s, kRollPlaysOnce); }

// Overwrites place and size only, so it must come after the RollAnime or SelectAnime of the same
// record, which write these fields too. The source, cell count and cells per row stay as they
// were.
void SetAnimeParts(ScreenScriptRun&, const Statement& s) {
    RollRecord* roll = Roll(s.a[9]);
    if (roll == nullptr) return;
    roll->x = Value(s.a[0]);
    roll->y = Value(s.a[1]);
    roll->width = Value(s.a[2]);
    roll->height = Value(s.a[3]);
}

void RollLink(ScreenScriptRun&, const Statement& s) {
    LinkRecord* link = Link(s.a[5]);
    if (link == nullptr) return;
    link->x = Value(s.a[1]);
    link->width = Value(s.a[2]);
    link->height = Value(s.a[3]);
    link->linkTarget = Value(s.a[4]);
    link->kind = kLinkRoll;
}

// Counts the unlocked columns in one row, from `first` over `total` columns. With first 20 and
// total 10 it looks at columns 20 to 29, and three set flags store a count of 3 beside the total
// of 10.
void LinkExtraMenu(ScreenScriptRun&, const Statement& s) {
    LinkRecord* link = Link(s.a[0]);
    const uint64_t total = s.a[1], first = s.a[3];
    // The sum is made in 64 bits, because in 32 a huge first column could wrap round to a small
    // number and pass the check.
    if (link == nullptr || !InTable(s.a[2], kUnlockRows) || first + total > uint64_t(kUnlockColumns)) return;
    int32_t count = 0;
    for (uint64_t column = first; column < first + total; ++column)
        if (g_UnlockFlags[s.a[2]][column] != 0) ++count;
    // With nothing unlocked the link record is not written at all, so it keeps the kind it had.
    if (count == 0) return;
    link->kind = kLinkUnlockCount;
    link->count = count;
    link->total = Value(s.a[1]);
    // The script gives the right and bottom edges, and the size is taken off to get the top left
    // corner: an edge at 300 with width 40 gives x 260.
    link->x = Saturate32(int64_t(s.a[4]) - int64_t(s.a[8]));
    link->y = Saturate32(int64_t(s.a[5]) - int64_t(s.a[9]));
    link->srcX = Value(s.a[6]);
    link->srcY = Value(s.a[7]);
    link->width = Value(s.a[8]);
    link->height = Value(s.a[9]);
}

void LinkPopUp(ScreenScriptRun&, const Statement& s) {
    LinkRecord* link = Link(s.a[0]);
    if (link == nullptr) return;
    link->x = Value(s.a[1]);
    link->y = Value(s.a[2]);
    link->srcX = Value(s.a[3]);
    link->srcY = Value(s.a[4]);
    link->width = Value(s.a[5]);
    link->height = Value(s.a[6]);
    link->kind = kLinkPopUp;
}

void SetRbutton(ScreenScriptRun&, const Statement& s) {
    // The right click is an ordinary item record at a reserved index. Only its kind and target are
    // set, and a later SetRbutton replaces the target.
    MenuItemRecord& binding = g_MenuItems[kRightClickItem];
    binding.kind = kKindPlain;
    binding.target = Value(s.a[0]);
}

// A count above the signed range is held at the largest int32_t; a plain conversion would make it
// negative.
void SetSkip(ScreenScriptRun&, const Statement& s) { SkipScriptCommands(Saturate32(s.a[0])); }

void SetObject(ScreenScriptRun&, const Statement& s) {
    PartRecord* object = Object(s.a[6]);
    if (object == nullptr) return;
    PlaceAndSource(*object, s);
    object->kind = kObjectPicture;
    MarkObjectsShown();
}

void SetObjectEx(ScreenScriptRun&, const Statement& s) {
    PartRecord* object = Object(s.a[6]);
    if (object == nullptr) return;
    PlaceAndSource(*object, s);
    object->kind = kObjectNumber;
    // Only the second value comes from the statement. The first keeps what the record held,
    // whereas SetValue writes both.
    object->secondValue = Value(s.a[7]);
}

// The object record keeps the final place, and the move record starts as a copy of it that is then
// changed to the starting position. The direction is kept in the object's second value.
void SetAnimeObject(ScreenScriptRun&, const Statement& s) {
    PartRecord* object = Object(s.a[9]);
    if (object == nullptr) return;
    PlaceAndSource(*object, s);
    const uint32_t direction = s.a[8];
    const int64_t speed = s.a[6], delay = s.a[7];
    object->secondValue = Value(direction);
    // A slide that would never move, or a direction without a motion, shows the object in its place at once.
    if (g_EffectsOff != 0 || direction >= uint32_t(kAnimationDirections) || (speed == 0 && direction <= 3)) {
        object->kind = kObjectPicture;
        return;
    }
    ObjectMoveRecord& move = g_ObjectMoves[s.a[9]];
    move = *object;
    // The move record uses its number fields for the motion: the first holds the delay, the second
    // the speed.
    move.value = Saturate32(delay);
    move.secondValue = Saturate32(speed);
    // The lead is the distance covered in `delay` steps at `speed`. Speed 8 and delay 5 give 40,
    // so direction 0 starts 40 columns beyond the right edge of the screen and direction 1 at x
    // -40.
    const int64_t lead = speed * delay;
    switch (direction) {
    case 0:
        move.x = Saturate32(lead + kFrameWidth);
        move.width = 0;
        break;
    case 1:
        move.x = Saturate32(-lead);
        move.width = 0;
        // The slide starts with no width and its source at the cell's right edge: a cell at source
        // x 100, 60 wide, starts from 160. Direction 2 does the same with height and the bottom
        // edge.
        move.srcX = Saturate32(int64_t(object->srcX) + object->width);
        break;
    case 2:
        move.y = Saturate32(-lead);
        move.height = 0;
        move.srcY = Saturate32(int64_t(object->srcY) + object->height);
        break;
    case 3:
        move.y = kFrameHeight;
        move.height = 0;
        break;
    // Directions 4 and 5 start 20 columns to the right or left of the final place at full size,
    // without using the lead. The default case can only be 5, as larger numbers returned above.
    case 4: move.x = Saturate32(int64_t(object->x) + 20); break;
    default: move.x = Saturate32(int64_t(object->x) - 20); break;
    }
    object->kind = kObjectSliding;
}

void SetTitleAnime(ScreenScriptRun&, const Statement& s) {
    if (!InTable(s.a[0], kTitleAnimeCount)) return;
    TitleAnimeRecord& title = g_TitleAnimes[s.a[0]];
    // The limit is applied while the number is still unsigned, so a huge count becomes the table
    // size and not a negative number.
    title.segmentCount = int32_t(std::min<uint32_t>(s.a[1], kTitleSegmentCount));
    title.cells = Value(s.a[2]);
    title.restFrames = Value(s.a[3]);
    title.cellWidth = Value(s.a[4]);
    title.extra = Value(s.a[5]);
    title.state = kTitleMoving;
    // These resets start the animation again from its first segment. The segments themselves are
    // not touched, so ObjectFrame may come before or after this statement.
    title.tick = 0;
    title.segment = 0;
    title.cellPhase = 0;
}

void ObjectFrame(ScreenScriptRun&, const Statement& s) {
    if (!InTable(s.a[10], kTitleAnimeCount) || !InTable(s.a[9], kTitleSegmentCount)) return;
    TitleAnimeSegment& segment = g_TitleAnimes[s.a[10]].segments[s.a[9]];
    segment.startX = Value(s.a[0]);
    segment.startY = Value(s.a[1]);
    segment.width = Value(s.a[2]);
    segment.height = Value(s.a[3]);
    segment.srcX = Value(s.a[4]);
    segment.srcY = Value(s.a[5]);
    segment.stepX = Value(s.a[6]);
    segment.stepY = Value(s.a[7]);
    segment.frames = Value(s.a[8]);
}

namespace {
// The movie menus write the source before the size: x, y, source x, source y, width, height, then the item.
MenuItemRecord* PlaceMovieMenuItem(const Statement& s) {
    MenuItemRecord* item = Item(s.a[6]);
    if (item == nullptr) return nullptr;
    item->x = Value(s.a[0]);
    item->y = Value(s.a[1]);
    item->srcX = Value(s.a[2]);
    item->srcY = Value(s.a[3]);
    item->width = Value(s.a[4]);
    item->height = Value(s.a[5]);
    return item;
}
} // namespace

void SetMovieModeMenu(ScreenScriptRun&, const Statement& s) {
    MenuItemRecord* item = PlaceMovieMenuItem(s);
    if (item == nullptr) return;
    item->target = Value(s.a[7]);
    item->kind = kKindPlain;
}

void SetSymtemMenu(ScreenScriptRun&, const Statement& s) {
    // The target is not written, so the item keeps the one it had; SetMovieModeMenu differs in
    // setting it from argument 7.
    if (MenuItemRecord* item = PlaceMovieMenuItem(s)) item->kind = kKindSystemItem;
}

void SetMovieModeAutoMatic(ScreenScriptRun&, const Statement& s) {
    MenuItemRecord* item = Item(s.a[9]);
    if (item == nullptr) return;
    item->x = Value(s.a[1]);
    item->y = Value(s.a[2]);
    item->width = Value(s.a[3]);
    item->height = Value(s.a[4]);
    item->srcX = Value(s.a[5]);
    item->srcY = Value(s.a[6]);
    item->extraX = Value(s.a[7]);
    item->extraY = Value(s.a[8]);
    // Argument 0 selects the kind in steps of two: 0 gives 2, the page kind, 1 gives 4 and 2 gives
    // 6. The 64-bit sum is held to the int32_t range, so a huge argument cannot wrap.
    item->kind = Saturate32(2 + 2 * int64_t(s.a[0]));
}

} // namespace menu_script
