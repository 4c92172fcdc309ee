// Included first by every engine file: the host calls that must go through the platform layer become errors.
#pragma once

// The standard headers that declare them come first, so their own declarations stay untouched.
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <stdlib.h> // the SIMD intrinsics headers include it
#include <ctime>
#include <fstream>
#include <iostream>
#include <mutex>
#include <thread>
#include <unistd.h>

// Files: platform::OpenFileRead / OpenFileWrite / FindFileSize / IsDirectory / CreateDirectory (platform/files.h).
#pragma GCC poison fopen freopen fclose fread fwrite fgetc fgets fputc fputs fseek ftell rewind tmpfile
#pragma GCC poison remove rename opendir readdir mkdir rmdir chdir getcwd unlink
#pragma GCC poison ifstream ofstream fstream
// Output: platform::TraceLine (platform/runner.h), platform::LogLine (platform/log.h) or a message box
// (common/message_box.h).
#pragma GCC poison printf fprintf puts perror cout cerr
// Time: platform::TimeGetTime / Sleep / CalendarTimeSeconds / GetLocalTime (platform/clock.h).
#pragma GCC poison time clock gettimeofday clock_gettime localtime gmtime sleep usleep nanosleep sleep_for sleep_until
// Randomness: Rand15 (common/rand15.h).
#pragma GCC poison rand srand random srandom
// Environment and processes: nothing in the engine reads them.
#pragma GCC poison getenv setenv putenv system exec execv execvp fork popen
// Starting programs: platform::ShellOpen (platform/shell.h).
#pragma GCC poison execl execlp execle execve execvpe vfork posix_spawn posix_spawnp
