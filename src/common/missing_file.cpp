/*
 * Sets the exit request before asking for the box, so the request already stands while the box is
 * open or still queued.
 */
#include "common/missing_file.h"

#include "common/message_box.h"
#include "common/state.h"

namespace {
constexpr const char* kMissingCaption = "\x83t\x83@\x83"
                                        "C\x83\x8b\x82\xaa\x91\xb6\x8d\xdd\x82\xb5\x82\xdc\x82\xb9\x82\xf1\x81"
                                        "B"; // ファイルが存在しません。
} // namespace

void ReportMissingFile(const char* code) {
    g_ExitRequested = 1;
    ShowMessageBox(code, kMissingCaption, kMbOk);
}
