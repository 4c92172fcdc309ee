// System.ini: the layout, overlong strings, truncated files and the size byte.
#include "archive/system_ini.h"
#include "lib/system_ini_writer.h"
#include "platform/files.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Reads System.ini files made by BuildSystemIni from a temporary folder and checks the globals
// ReadSystemIni fills: two titles, a string, a size byte and three labels. Two of the tests write
// and read the file several times, and the globals keep their values in between, so the reader has
// to replace the old text completely, not just as far as a shorter file reaches.
class SystemIniTest : public fixtures::InTempFolder {
protected:
};

TEST_F(SystemIniTest, ReadsEveryFieldOfTheLayout) {
    struct Case {
        std::string string1, title;
        uint8_t sizeByte;
        std::string label0, label2;
        std::string expectTitle;
    } cases[] = {
        {"first", "タイトル", 1, "主人公", "", "タイトル"},
        {"", "T", 2, "", "third", "T"}, // an empty first string: the title's length follows at offset 4
        {"s", std::string(47, 'x'), 0, std::string(48, 'L'), "", std::string(47, 'x')},
        {std::string(60, 's'), std::string(60, 'y'), 255, "a", "b", std::string(47, 'y')},
    };
    for (const Case& c : cases) {
        SystemIniFields fields;
        fields.string1 = fixtures::Sjis(c.string1);
        fields.title = fixtures::Sjis(c.title);
        fields.sizeByte = c.sizeByte;
        fields.labels[0] = fixtures::Sjis(c.label0);
        fields.labels[1] = "mid";
        fields.labels[2] = c.label2;
        folder_.Write("System.ini", BuildSystemIni(fields));
        ASSERT_TRUE(ReadSystemIni());
        SCOPED_TRACE(c.title);
        EXPECT_EQ(std::string(g_GameTitle), fixtures::Sjis(c.expectTitle));
        EXPECT_EQ(std::string(g_WindowTitle), fixtures::Sjis(c.expectTitle));
        // The cut falls after 47 bytes, not characters: 60 letters s come back as 47, whereas the
        // 48-letter label above is kept whole.
        EXPECT_EQ(std::string(g_SystemIniString1), fixtures::Sjis(c.string1).substr(0, 47));
        EXPECT_EQ(g_ScreenSizeByte, c.sizeByte) << "read at its offset after an overlong title too";
        // The size byte takes 0, 1, 2 and 255 here, and the screen stays 800 by 600 for each.
        EXPECT_EQ(GetScreenWidth(), 800);
        EXPECT_EQ(GetScreenHeight(), 600);
        EXPECT_EQ(std::string(g_SoundChannelLabels[0]), fixtures::Sjis(c.label0));
        EXPECT_EQ(std::string(g_SoundChannelLabels[1]), "mid");
        EXPECT_EQ(std::string(g_SoundChannelLabels[2]), c.label2);
    }
}

TEST_F(SystemIniTest, TitleBytesKeyTheOptionFiles) {
    SystemIniFields fields;
    fields.title = "AB";
    folder_.Write("System.ini", BuildSystemIni(fields));
    ASSERT_TRUE(ReadSystemIni());
    EXPECT_EQ(GetGameTitleChar(0), 'A');
    EXPECT_EQ(GetGameTitleChar(1), 'B');
    // Past the title's end, and for indexes outside the buffer such as -1 and 1000, the answer is
    // 0 and not a stray byte.
    EXPECT_EQ(GetGameTitleChar(2), 0);
    EXPECT_EQ(GetGameTitleChar(3), 0);
    EXPECT_EQ(GetGameTitleChar(-1), 0);
    EXPECT_EQ(GetGameTitleChar(1000), 0);
}

TEST_F(SystemIniTest, ATruncatedFileReadsZeroBytesFromItsEnd) {
    SystemIniFields fields;
    fields.string1 = "one";
    fields.title = "Title";
    fields.labels[0] = "label";
    Bytes whole = BuildSystemIni(fields);
    struct Case {
        size_t keep;
        std::string title;
        std::string label0;
    } cases[] = {
        {whole.size() - 140, "Title", "la"}, // inside the labels
        {8 + 3 + 3, "Tit", ""},              // inside the title: the rest of it is zero, not scrambled end marks
        {8 + 3 + 5, "Title", ""},            // before the size byte
        {2, "", ""},                         // inside the first length
    };
    // In the middle rows 8 is the two 4-byte lengths and the first 3 is the string "one", so the
    // last number is the title bytes kept: 3 leaves Tit, 5 leaves Title.
    for (const Case& c : cases) {
        folder_.Write("System.ini", Bytes(whole.begin(), whole.begin() + long(c.keep)));
        ASSERT_TRUE(ReadSystemIni());
        EXPECT_EQ(std::string(g_GameTitle), c.title) << c.keep;
        EXPECT_EQ(std::string(g_SoundChannelLabels[0]), c.label0) << c.keep;
        // The string comparison stops at the first zero, so this looks at the remaining bytes up
        // to 48, where an earlier, longer title could survive.
        for (int i = int(c.title.size()); i < 48; ++i) ASSERT_EQ(g_GameTitle[i], 0) << c.keep;
    }
}

TEST_F(SystemIniTest, AMissingFileIsRefused) { EXPECT_FALSE(ReadSystemIni()); }

} // namespace
