// UTF-8 to Shift-JIS (CP932) for the tools: the game's texts are Shift-JIS.
#pragma once
#include <string>

// False when the text has a character CP932 cannot hold.
bool Utf8ToSjis(const std::string& utf8, std::string* sjis);
