/*
 * Runs the script commands that store flags, unlock flags and counters, and those that test them.
 * Byte counters hold 0 to 255 and long counters a full 32-bit value, so the first mostly clamp
 * while the second wrap. Arithmetic goes through shared helpers that report a division by zero, in
 * which case the target is not written. Tests store nothing: they hand their outcome to Branch,
 * which moves the script cursor to one of two places.
 */
#include "commands/cmd_flags.h"

#include "archive/system_files.h"
#include "common/rand15.h"
#include "script/flags.h"
#include "script/script_text.h"

#include <algorithm>
#include <climits>

namespace {

// The 64-bit parameter lets a caller add any 32-bit argument to a counter without overflow before
// the clamp: 250 + 10 gives 255, and 5 - 10 gives 0.
uint8_t ClampToByte(int64_t value) { return uint8_t(std::clamp<int64_t>(value, 0, 255)); }

// Signed arithmetic that wraps as the 32-bit machine words did, without overflow in C++.
int32_t WrapAdd(int32_t x, int32_t y) { return int32_t(uint32_t(x) + uint32_t(y)); }
int32_t WrapSub(int32_t x, int32_t y) { return int32_t(uint32_t(x) - uint32_t(y)); }
int32_t WrapMul(int32_t x, int32_t y) { return int32_t(uint32_t(x) * uint32_t(y)); }

// False for a division by zero: the target then keeps its value.
bool Divide(int32_t x, int32_t y, int32_t* out) {
    // The other case C++ leaves undefined, INT32_MIN / -1, is answered with INT32_MIN; every other
    // quotient is cut toward zero.
    if (y == 0) return false;
    *out = x == INT32_MIN && y == -1 ? INT32_MIN : x / y;
    return true;
}

// Operation 0 adds, 1 subtracts, 2 multiplies, anything else divides.
bool FourOperation(int32_t x, int32_t y, int32_t operation, int32_t* out) {
    switch (operation) {
    case 0: *out = WrapAdd(x, y); return true;
    case 1: *out = WrapSub(x, y); return true;
    case 2: *out = WrapMul(x, y); return true;
    default: return Divide(x, y, out);
    }
}

// An average that rounds down to 0 from a part above 0 counts as 1.
bool Average(int32_t part, int32_t whole, int32_t* out) {
    // Whole percent: 1 of 3 gives 100 / 3 = 33. The product wraps once part exceeds 21,474,836.
    if (!Divide(WrapMul(part, 100), whole, out)) return false;
    // 1 of 300 gives 100 / 300 = 0 and is raised to 1, so a small share stays distinct from none.
    // A part of 0 or below is left alone.
    if (*out == 0 && part > 0) *out = 1;
    return true;
}

// Both ends of the range count. They are cut to the existing columns, and a range with first above
// last gives 0.
int32_t CountUnlocked(int32_t row, int32_t first, int32_t last) {
    int32_t count = 0;
    for (int32_t i = std::max(first, 0); i <= std::min(last, kUnlockColumns - 1); ++i)
        if (GetUnlockFlag(row, i) != 0) ++count;
    return count;
}

// The script puts the true case after the first '#' ahead and the false case after the second. The
// result is passed through because some tests return kCommandStop and others kCommandContinue.
int32_t Branch(bool holds, int32_t result) {
    SkipToNthChar('#', holds ? 1 : 2);
    return result;
}

} // namespace

uint8_t RandomCountValue(int32_t base, int32_t span, int32_t r) {
    // With base 10 and span 5, r = 0 gives 10 and only r = kRand15Max reaches 15; values between
    // are cut toward zero.
    const float value = float(double(base) + double(r) * double(span) / double(kRand15Max));
    // Going through int64_t keeps negative values defined, and the mask keeps the low byte: 260
    // becomes 4 and -1 becomes 255.
    return uint8_t(uint64_t(int64_t(value)) & 0xFF);
}

int32_t Cmd_SetFlag(CommandArguments& args) {
    SetFlagValue(args.a[0], 1);
    return kCommandContinue;
}

int32_t Cmd_EraseFlag(CommandArguments& args) {
    SetFlagValue(args.a[0], 0);
    return kCommandContinue;
}

int32_t Cmd_SetOmake(CommandArguments& args) {
    SetUnlockFlag(args.a[0], args.a[1], 1);
    return kCommandContinue;
}

int32_t Cmd_EraseOmake(CommandArguments& args) {
    SetUnlockFlag(args.a[0], args.a[1], 0);
    return kCommandContinue;
}

int32_t Cmd_SetCount(CommandArguments& args) {
    // Keeps the low byte rather than clamping, so 256 stores 0, unlike AddCount and SumCount.
    SetCounter(args.a[0], uint8_t(args.a[1]));
    return kCommandContinue;
}

int32_t Cmd_AddCount(CommandArguments& args) {
    SetCounter(args.a[0], ClampToByte(int64_t(GetCounter(args.a[0])) + args.a[1]));
    return kCommandContinue;
}

int32_t Cmd_SumCount(CommandArguments& args) {
    SetCounter(args.a[0], ClampToByte(int64_t(GetCounter(args.a[0])) - args.a[1]));
    return kCommandContinue;
}

int32_t Cmd_RandCount(CommandArguments& args) {
    SetCounter(args.a[0], RandomCountValue(args.a[1], args.a[2], Rand15()));
    return kCommandContinue;
}

int32_t Cmd_SubCount(CommandArguments& args) {
    int32_t result = 0;
    // The operation runs in 32 bits and only its result is clamped: 3 - 5 stores 0.
    if (FourOperation(GetCounter(args.a[1]), GetCounter(args.a[2]), args.a[3], &result))
        SetCounter(args.a[0], ClampToByte(result));
    return kCommandContinue;
}

int32_t Cmd_SetLCount(CommandArguments& args) {
    SetLongCounter(args.a[0], args.a[1]);
    return kCommandContinue;
}

int32_t Cmd_AddLCount(CommandArguments& args) {
    SetLongCounter(args.a[0], WrapAdd(GetLongCounter(args.a[0]), args.a[1]));
    return kCommandContinue;
}

int32_t Cmd_SumLCount(CommandArguments& args) {
    SetLongCounter(args.a[0], WrapSub(GetLongCounter(args.a[0]), args.a[1]));
    return kCommandContinue;
}

int32_t Cmd_RandLCount(CommandArguments& args) {
    // The value passes through a byte, so even a long counter receives 0 to 255 here.
    SetLongCounter(args.a[0], RandomCountValue(args.a[1], args.a[2], Rand15()));
    return kCommandContinue;
}

int32_t Cmd_SubLCount(CommandArguments& args) {
    int32_t result = 0;
    if (FourOperation(GetLongCounter(args.a[1]), GetLongCounter(args.a[2]), args.a[3], &result))
        SetLongCounter(args.a[0], result);
    return kCommandContinue;
}

int32_t Cmd_SubCountPlus(CommandArguments& args) {
    int32_t result = 0;
    // Mixed operands: a long counter on the left, a byte counter on the right, the result in a
    // long counter.
    if (FourOperation(GetLongCounter(args.a[1]), GetCounter(args.a[2]), args.a[3], &result))
        SetLongCounter(args.a[0], result);
    return kCommandStop;
}

int32_t Cmd_GetAverage(CommandArguments& args) {
    int32_t result = 0;
    // The percentage is stored as its low byte, without a clamp.
    if (Average(GetCounter(args.a[1]), GetCounter(args.a[2]), &result)) SetCounter(args.a[0], uint8_t(result));
    return kCommandContinue;
}

int32_t Cmd_GetLAverage(CommandArguments& args) {
    int32_t result = 0;
    if (Average(GetLongCounter(args.a[1]), GetLongCounter(args.a[2]), &result)) SetLongCounter(args.a[0], result);
    return kCommandContinue;
}

int32_t Cmd_GetOmakePlus(CommandArguments& args) {
    SetCounter(args.a[1], uint8_t(CountUnlocked(args.a[0], args.a[2], args.a[3])));
    return kCommandContinue;
}

int32_t Cmd_GetLOmakePlus(CommandArguments& args) {
    SetLongCounter(args.a[1], CountUnlocked(args.a[0], args.a[2], args.a[3]));
    return kCommandContinue;
}

int32_t Cmd_GetFlag(CommandArguments& args) { return Branch(FlagTestHolds(args), kCommandContinue); }

int32_t Cmd_CheckFlag(CommandArguments& args) {
    bool any = false;
    // The arguments are a list of flag numbers ended by the first value of 0 or below, or by the
    // last slot. One flag equal to 1 is enough; an empty list takes the false branch.
    for (int i = 0; i < kArgIntSlots && args.a[i] > 0; ++i) any = any || GetFlag(args.a[i]) == 1;
    return Branch(any, kCommandContinue);
}

int32_t Cmd_GetOmake(CommandArguments& args) { return Branch(OmakeTestHolds(args), kCommandContinue); }

int32_t Cmd_GetCount(CommandArguments& args) { return Branch(GetCounter(args.a[0]) >= args.a[1], kCommandContinue); }

int32_t Cmd_CheckCount(CommandArguments& args) { return Branch(GetCounter(args.a[0]) == args.a[1], kCommandContinue); }

int32_t Cmd_ComCount(CommandArguments& args) {
    return Branch(GetCounter(args.a[0]) >= GetCounter(args.a[1]), kCommandContinue);
}

int32_t Cmd_CheckLCount(CommandArguments& args) {
    return Branch(GetLongCounter(args.a[0]) == args.a[1], kCommandContinue);
}

int32_t Cmd_GetModeFlag(CommandArguments&) { return Branch(g_WindowModeFlag != 0, kCommandStop); }

int32_t Cmd_GetMultiFlag(CommandArguments& args) {
    // The flag test is evaluated only when the counter equals its argument; both must hold for the
    // true branch.
    return Branch(GetCounter(args.a[0]) == args.a[1] && FlagTestHolds(args, 2), kCommandStop);
}
