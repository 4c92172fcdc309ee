// The opener the real display starts: the target arrives as its one argument, spaces, quotes and dashes and all.
#include "platform/posix/shell_target.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

namespace {

TEST(ShellOpener, TheTargetArrivesAsOneExactArgument) {
    fixtures::TempFolder folder;
    const std::string opener = folder.File("opener"), out = folder.File("out");
    // The script writes its argument count on the first line and then its first argument without a
    // newline. The first redirection truncates the file, so each target starts afresh.
    folder.WriteText("opener",
                     "#!/bin/sh\nprintf '%s\\n' \"$#\" > \"" + out + "\"\nprintf '%s' \"$1\" >> \"" + out + "\"\n");
    ASSERT_EQ(::chmod(opener.c_str(), 0755), 0);
    for (const std::string& target : {std::string("/tmp/a b/it's \"quoted\"; rm -rf x $(id)"), std::string("-h"),
                                      std::string("https://example.org/?a=1&b=`2`")}) {
        const int pid = platform::posix::SpawnWithArgument(opener.c_str(), target);
        ASSERT_GT(pid, 0);
        int status = 0;
        // The opener runs on its own, so its output is read only once it has exited. Waiting also
        // reaps the child.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        // A target split at its spaces would give a count above 1, and one expanded by a shell
        // would give different text.
        EXPECT_EQ(text.str(), "1\n" + target);
    }
    EXPECT_EQ(platform::posix::SpawnWithArgument(folder.File("missing").c_str(), "x"), -1);
}

} // namespace
