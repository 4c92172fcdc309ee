// Bounded copies into fixed text fields: a longer text is cut at the field, which always ends with a NUL.
#pragma once
#include <cstddef>

void CopyTextBounded(char* dst, size_t size, const char* src);
void AppendTextBounded(char* dst, size_t size, const char* src);
// The same, but a longer Shift-JIS text is cut before a two-byte character that does not fit whole.
void CopySjisBounded(char* dst, size_t size, const char* src);

inline void CopyText512(char* dst, const char* src) { CopyTextBounded(dst, 512, src); }
inline void CopyText200(char* dst, const char* src) { CopyTextBounded(dst, 200, src); }
inline void AppendText200(char* dst, const char* src) { AppendTextBounded(dst, 200, src); }
inline void AppendText256(char* dst, const char* src) { AppendTextBounded(dst, 256, src); }
inline void CopyText48(char* dst, const char* src) { CopyTextBounded(dst, 48, src); }
inline void CopyText100(char* dst, const char* src) { CopyTextBounded(dst, 100, src); }
inline void CopyString256(char* dst, const char* src) { CopyTextBounded(dst, 256, src); }
