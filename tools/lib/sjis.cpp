/*
 * Converts a whole UTF-8 string to CP932 with one iconv call; the result is assigned only on
 * success, so a failure leaves the caller's string untouched.
 */
#include "lib/sjis.h"

#include <iconv.h>

#include <vector>

bool Utf8ToSjis(const std::string& utf8, std::string* sjis) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == (iconv_t)-1) return false; // NOLINT(performance-no-int-to-ptr): iconv's failure value
    // CP932 needs at most two bytes a character and UTF-8 at least one, so this cannot run short.
    std::vector<char> out(utf8.size() * 2 + 16);
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    bool ok = iconv(cd, &in, &inLeft, &outPtr, &outLeft) != (size_t)-1 && inLeft == 0;
    iconv_close(cd);
    if (ok) sjis->assign(out.data(), size_t(outPtr - out.data()));
    return ok;
}
