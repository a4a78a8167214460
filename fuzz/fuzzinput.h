// What every harness shares: the readers under test take files, so each input is first
// written to a file of this process's own (under $TMPDIR, which scripts/fuzz points at a
// folder it removes afterwards).
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tnfuzz {

inline const std::filesystem::path& WorkDir() {
    static const std::filesystem::path dir = [] {
        std::filesystem::path d =
            std::filesystem::temp_directory_path() / ("tn_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

// `name` in the work folder, holding the input.
inline std::filesystem::path InputFile(const char* name, const uint8_t* data, std::size_t size) {
    const std::filesystem::path p = WorkDir() / name;
    // A new file each time: truncating the last one makes ext4 flush it to disk on close.
    ::unlink(p.c_str());
    // Plain descriptor writes: a C stream would allocate its buffer for every input.
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort(); // the harness itself is broken, not the reader
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) std::abort();
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return p;
}

// A broken promise of the code under test: libFuzzer reports the abort as a finding.
inline void Check(bool condition) {
    if (!condition) std::abort();
}

} // namespace tnfuzz
