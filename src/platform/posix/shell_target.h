// What both backends' shells share: the target as the opener gets it, and starting the opener.
#pragma once
#include "platform/shell.h"

#include <string>

namespace platform::posix {

// The target in UTF-8: an address unchanged; an absolute path as it stands; a relative one resolved from the game
// folder (`*relative` set). False for a relative path the resolver refuses ("..") or an empty target.
bool ShellTarget(ShellRequest request, const char* sjis, std::string* target, bool* relative);
// Starts `program` with `argument` as its one argument (searched on PATH, no shell); the child's id, or -1.
int SpawnWithArgument(const char* program, const std::string& argument);
// Waits for the child on a thread of its own, so that it leaves no zombie.
void ReapInBackground(int pid);

} // namespace platform::posix
