// The object parts' fades and move, and the slide styles of the classic character picture.
#include "common/rand15.h"
#include "common/state_lock.h"
#include "scene/effects_internal.h"

#include <algorithm>

namespace effects {

namespace {

// A saved jitter count above the end value would otherwise jitter for ever.
constexpr int32_t kJitterFrames = 16;

// A step of 0 or less would never arrive, and no click ends a move: it moves by 1.
int32_t MoveToward(int32_t from, int32_t target, int32_t step) {
    step = std::max(step, 1);
    // The sum is made in 64 bits so that a position near the int32_t limits cannot overflow before
    // the clamp. From 95 to 100 by 10 gives 105, which the clamp brings back to 100.
    int64_t value = from;
    if (from < target) {
        value += step;
        if (value > target) value = target;
    } else {
        value -= step;
        if (value < target) value = target;
    }
    return Wrap(value);
}

// Callers negate the step as int64_t, since negating the lowest int32_t value would overflow.
void Add(int32_t& value, int64_t amount) { value = Wrap(int64_t(value) + amount); }

// The 3 x 3 grid of the jitter: which fields take the offset d (sizes lose it).
struct JitterPlace {
    // In the grid x and srcX are never both set, and either one comes with width; y, srcY and
    // height pair the same way.
    bool x, y, srcX, srcY, width, height;
};
constexpr JitterPlace kJitterGrid[9] = {
    {false, true, true, false, true, true},     // 1
    {false, true, false, false, false, true},   // 2
    {true, true, false, false, true, true},     // 3
    {false, false, true, false, true, false},   // 4
    {false, false, false, false, false, false}, // 5: the picture whole, in place
    {true, false, false, false, true, false},   // 6
    {false, false, true, true, true, true},     // 7
    {false, false, false, true, false, true},   // 8
    {true, false, false, true, true, true},     // 9
};

// One jitter frame of the picture (record 3); true when the style has ended.
bool StepJitter(EffectRecord& picture, int32_t d, int32_t fullWidth, int32_t fullHeight) {
    // A draw of 32767 gives 9, one past the last index, so the range check below must come before
    // the table is read.
    int32_t place = int32_t(Rand15() * 9.0 / 32767.0);
    if (place == picture.rate) place = (place + 1) % 9;
    place += 1;
    bool ended = false;
    // Counted from 0, sixteen calls jitter and the seventeenth ends the style; place 5 then leaves
    // the picture whole at 0, 0.
    if (picture.param >= kJitterFrames) {
        ended = true;
        picture.param = 0;
        place = 5;
    }
    Add(picture.param, 1);
    if (place < 1 || place > 9) return ended;
    const JitterPlace& at = kJitterGrid[place - 1];
    picture.x = at.x ? d : 0;
    picture.y = at.y ? d : 0;
    picture.srcX = at.srcX ? d : 0;
    picture.srcY = at.srcY ? d : 0;
    picture.width = Wrap(int64_t(fullWidth) - (at.width ? d : 0));
    picture.height = Wrap(int64_t(fullHeight) - (at.height ? d : 0));
    return ended;
}

} // namespace

int32_t StepObjectParts() {
    EffectRecord& layer = g_Effects[23];
    EffectRecord& motion = g_Effects[24];
    // The level of record 24 picks the phase: 1 fades in, 3 fades out, 2 moves. An ended phase
    // sets it to 0, so a further call changes nothing.
    switch (motion.level) {
    case 1: {
        const int32_t p = ActiveEffectProgress(motion.rate);
        // Progress 255 still counts as running. At 256 or more the fade is over, and the level is
        // set outright because progress can jump past 255.
        if (p <= 255) {
            layer.level = p;
            return 1;
        }
        motion.kind = 0;
        motion.level = 0;
        layer.level = 255;
        Done();
        return 2;
    }
    case 3: {
        const int32_t level = 255 - ActiveEffectProgress(motion.rate);
        if (level >= 0) {
            layer.level = level;
            return 1;
        }
        Done();
        layer.level = 0;
        layer.kind = 0;
        motion.level = 0;
        motion.kind = 0;
        return 2;
    }
    case 2: {
        // Arrival is tested before the step, so the gate opens one call after the last move: from
        // 90 to 100 by 6 goes 96, 100, then ends.
        const bool arrivedX = layer.x == motion.x;
        const bool arrivedY = layer.y == motion.y;
        if (arrivedX && arrivedY) {
            EndActive();
            motion.kind = 0;
            motion.level = 0;
            OpenGate();
            return 1;
        }
        if (!arrivedX) layer.x = MoveToward(layer.x, motion.x, motion.srcX);
        if (!arrivedY) layer.y = MoveToward(layer.y, motion.y, motion.srcY);
        return 1;
    }
    default: return 1;
    }
}

int32_t StepSlideStyle() {
    StateLockGuard hold;
    EffectRecord& picture = g_Effects[3];
    EffectRecord& slide = g_Effects[4];
    const int32_t d = slide.rate;
    const int32_t fullWidth = slide.width;
    const int32_t fullHeight = slide.height;
    bool ended = false;
    switch (slide.level) {
    case 0:
        // With x fixed and srcX falling, the picture's right edge shows first and it slides in to
        // the right; style 1 lowers x instead and slides in to the left. Styles 2 and 3 do the
        // same vertically.
        Add(picture.srcX, -int64_t(d));
        Add(picture.width, d);
        ended = picture.width >= fullWidth;
        break;
    case 1:
        Add(picture.x, -int64_t(d));
        Add(picture.width, d);
        ended = picture.width >= fullWidth;
        break;
    case 2:
        Add(picture.srcY, -int64_t(d));
        Add(picture.height, d);
        ended = picture.height >= fullHeight;
        break;
    case 3:
        Add(picture.y, -int64_t(d));
        Add(picture.height, d);
        ended = picture.height >= fullHeight;
        break;
    case 4: ended = StepJitter(picture, d, fullWidth, fullHeight); break;
    case 5:
        Add(picture.width, d);
        ended = picture.width >= fullWidth;
        if (ended) picture.width = 640;
        break;
    case 6:
        Add(picture.width, d);
        // srcX and x fall together, so each pixel keeps its screen place while the picture is
        // uncovered from the right.
        Add(picture.srcX, -int64_t(d));
        Add(picture.x, -int64_t(d));
        ended = picture.width >= fullWidth;
        if (ended) picture.srcX = picture.x = 0;
        break;
    case 7:
        Add(picture.height, d);
        ended = picture.height >= fullHeight;
        if (ended) picture.height = 480;
        break;
    case 8:
        Add(picture.height, d);
        Add(picture.srcY, -int64_t(d));
        Add(picture.y, -int64_t(d));
        ended = picture.height >= fullHeight;
        if (ended) picture.srcY = picture.y = 0;
        break;
    case 9:
        Add(picture.width, d);
        // Half the step on either side opens the picture from its middle. A step of 5 moves the
        // edge by only 2 while the width grows by 5, so both fields are set to 0 at the end.
        Add(picture.srcX, -int64_t(d / 2));
        Add(picture.x, -int64_t(d / 2));
        ended = picture.width >= fullWidth;
        if (ended) picture.srcX = picture.x = 0;
        break;
    case 10:
        Add(picture.height, d);
        Add(picture.srcY, -int64_t(d / 2));
        Add(picture.y, -int64_t(d / 2));
        ended = picture.height >= fullHeight;
        if (ended) picture.srcY = picture.y = 0;
        break;
    default: return 1;
    }
    if (ended) {
        OpenGate();
        // No style has the number 255, so a later call falls to the default case and leaves the
        // picture alone.
        slide.level = 255;
        slide.kind = kKindShown;
        EndActive();
    }
    return 1;
}

} // namespace effects
