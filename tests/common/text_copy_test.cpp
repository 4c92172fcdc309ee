#include "common/rand15.h"
#include "common/text_copy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(TextCopy, CutsAtTheFieldAndAlwaysTerminates) {
    struct Case {
        size_t size;
        std::string start, add, expect;
    } cases[] = {
        {8, "", "abc", "abc"},          {8, "", "abcdefghij", "abcdefg"},
        {8, "abc", "def", "abcdef"},    {8, "abcde", "fghij", "abcdefg"},
        {8, "abcdefg", "x", "abcdefg"},
    };
    for (const Case& c : cases) {
        char field[16];
        std::memset(field, 'Z', sizeof field);
        CopyTextBounded(field, c.size, c.start.c_str());
        if (!c.add.empty() && !c.start.empty())
            AppendTextBounded(field, c.size, c.add.c_str());
        else if (!c.add.empty())
            CopyTextBounded(field, c.size, c.add.c_str());
        EXPECT_EQ(std::string(field), c.expect);
        EXPECT_EQ(field[c.size], 'Z') << "wrote past the field";
    }
}

TEST(Rand15, FollowsTheLinearRuleFromItsSeed) {
    SeedRand15(1);
    uint32_t state = 1;
    for (int i = 0; i < 100; ++i) {
        state = state * 214013u + 2531011u;
        ASSERT_EQ(Rand15(), int32_t((state >> 16) & 0x7FFF));
    }
}
