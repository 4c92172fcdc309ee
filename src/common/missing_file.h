// The report of a missing game file: the exit request, then the box with the reader's error code.
#pragma once

// `code` is the reader's Shift-JIS text ("エラーコード[...]"); the caption is the same for every archive.
void ReportMissingFile(const char* code);
