// The baseline the sound benchmarks share: Debian's oggdec (vorbis-tools) decoding a file, timed by its CPU time.
#pragma once
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace oggdec_baseline {

inline double ChildCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Decodes `path` to 16-bit PCM thrown away; the CPU seconds it took (start-up included), or -1 when oggdec is not
// installed or fails.
inline double DecodeWithOggdec(const char* path) {
    const double before = ChildCpuSeconds();
    pid_t pid = fork();
    if (pid == 0) {
        execlp("oggdec", "oggdec", "-Q", "-R", "-o", "/dev/null", path, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return ChildCpuSeconds() - before;
}

} // namespace oggdec_baseline
