#include "platform/base/fileio.h"

#include "platform/base/text.h"

#include <array>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace tn {

namespace fault {
namespace {

struct Plan {
    int nth = 0; // 0: no fault planned
    int calls = 0;
    bool sticky = false;
};

std::mutex gMutex;
std::array<Plan, 3> gPlans;
// Streams that had an injected write failure: unlike a real one it leaves no ferror() mark,
// and a saver that ignores Write's result must still not commit a short file.
std::set<const std::FILE*> gFailedStreams;

// True when this call of `op` is one that must fail.
bool Hit(Op op) {
    std::lock_guard lock(gMutex);
    Plan& p = gPlans[static_cast<std::size_t>(op)];
    if (p.nth <= 0) return false;
    ++p.calls;
    return p.calls == p.nth || (p.sticky && p.calls > p.nth);
}

} // namespace

void MarkFailed(const std::FILE* f) {
    std::lock_guard lock(gMutex);
    gFailedStreams.insert(f);
}

// True when `f` had an injected failure; forgets it (the FILE* may be reused after close).
bool TakeFailed(const std::FILE* f) {
    std::lock_guard lock(gMutex);
    return gFailedStreams.erase(f) > 0;
}

void Inject(Op op, int nth, bool sticky) {
    std::lock_guard lock(gMutex);
    gPlans[static_cast<std::size_t>(op)] = Plan{nth, 0, sticky};
}

void Reset() {
    std::lock_guard lock(gMutex);
    gPlans = {};
}

} // namespace fault

std::size_t Write(std::FILE* f, const void* data, std::size_t size) {
    if (!f) {
        errno = EBADF;
        return 0;
    }
    if (fault::Hit(fault::Op::Write)) {
        fault::MarkFailed(f);
        errno = ENOSPC;
        return 0;
    }
    if (size == 0) return 0;
    return std::fwrite(data, 1, size, f);
}

int Flush(std::FILE* f) {
    if (!f) {
        errno = EBADF;
        return -1;
    }
    if (fault::Hit(fault::Op::Flush)) {
        errno = EIO;
        return -1;
    }
    if (std::fflush(f) != 0) return -1;
    if (::fsync(::fileno(f)) != 0 && errno != EINVAL && errno != EROFS) return -1; // pipes cannot sync
    return 0;
}

int Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (fault::Hit(fault::Op::Rename)) {
        errno = EIO;
        return -1;
    }
    return ::rename(from.c_str(), to.c_str());
}

namespace {

void SetError(std::string* error, const std::string& what, const std::filesystem::path& p, int err) {
    if (error) *error = what + " \"" + p.string() + "\": " + std::strerror(err);
}

// Makes the rename durable; a failure here does not undo the save, so it is not reported.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The file really written: a symbolic link is followed, so saving through a link replaces the
// file it points to and the link stays a link.
std::filesystem::path RealTarget(const std::filesystem::path& target) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(target, ec)) return target;
    std::filesystem::path real = std::filesystem::weakly_canonical(target, ec);
    return ec ? target : real;
}

} // namespace

AtomicFile::AtomicFile(std::filesystem::path target) : target_(std::move(target)) {}

AtomicFile::~AtomicFile() {
    abandon();
}

bool AtomicFile::open(std::string* error) {
    abandon();
    // A new file gets the usual 0666 & ~umask; a replaced file keeps its permissions.
    struct stat st {};
    const std::filesystem::path real = RealTarget(target_);
    const bool hadTarget = ::stat(real.c_str(), &st) == 0;
    std::random_device rd;
    std::mt19937_64 rng((static_cast<uint64_t>(rd()) << 32) ^ rd() ^ static_cast<uint64_t>(::getpid()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".tmp%06llx", static_cast<unsigned long long>(rng() & 0xFFFFFF));
        std::filesystem::path temp = real;
        temp += suffix;
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            SetError(error, "Cannot create", temp, errno);
            return false;
        }
        if (hadTarget) ::fchmod(fd, st.st_mode & 07777);
        f_ = ::fdopen(fd, "wb");
        if (f_) fault::TakeFailed(f_); // a mark left by an earlier stream at this address
        if (!f_) {
            const int err = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            SetError(error, "Cannot open", temp, err);
            return false;
        }
        temp_ = std::move(temp);
        return true;
    }
    SetError(error, "Cannot create a temporary file beside", target_, EEXIST);
    return false;
}

bool AtomicFile::commit(std::string* error) {
    if (!f_) {
        if (error) *error = "Nothing to save for \"" + target_.string() + "\"";
        return false;
    }
    // A stream whose earlier write failed must never replace the target.
    const bool injected = fault::TakeFailed(f_);
    const bool streamFailed = std::ferror(f_) != 0 || injected;
    if (streamFailed || Flush(f_) != 0) {
        const int err = injected ? ENOSPC : streamFailed ? EIO : errno;
        SetError(error, "Cannot write", temp_, err);
        abandon();
        return false;
    }
    std::FILE* f = f_;
    f_ = nullptr;
    if (std::fclose(f) != 0) {
        const int err = errno;
        ::unlink(temp_.c_str());
        temp_.clear();
        SetError(error, "Cannot write", target_, err);
        return false;
    }
    const std::filesystem::path real = RealTarget(target_);
    if (Rename(temp_, real) != 0) {
        const int err = errno;
        ::unlink(temp_.c_str());
        temp_.clear();
        SetError(error, "Cannot replace", target_, err);
        return false;
    }
    temp_.clear();
    SyncFolder(real.parent_path());
    return true;
}

void AtomicFile::abandon() {
    if (f_) {
        fault::TakeFailed(f_);
        std::fclose(f_);
        f_ = nullptr;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

bool WriteFileAtomic(const std::filesystem::path& target, const void* data, std::size_t size,
                     std::string* error) {
    AtomicFile file(target);
    if (!file.open(error)) return false;
    if (size > 0 && Write(file.file(), data, size) != size) {
        SetError(error, "Cannot write", target, errno ? errno : EIO);
        file.abandon();
        return false;
    }
    return file.commit(error);
}

bool ReadFileBytes(const std::filesystem::path& file, std::vector<uint8_t>& out, std::string* error) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) {
        SetError(error, "Cannot open", file, errno);
        return false;
    }
    std::vector<uint8_t> data;
    uint8_t chunk[65536];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        data.insert(data.end(), chunk, chunk + n);
    const bool failed = std::ferror(f) != 0;
    const int err = errno;
    std::fclose(f);
    if (failed) {
        SetError(error, "Cannot read", file, err ? err : EIO);
        return false;
    }
    out = std::move(data);
    return true;
}

std::filesystem::path FindFileNoCase(const std::filesystem::path& file) {
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) return file;
    const std::filesystem::path folder = file.parent_path();
    const std::string name = file.filename().string();
    if (name.empty()) return {};
    for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string candidate = it->path().filename().string();
        if (EqualsNoCase(candidate, name)) return folder / candidate;
    }
    return {};
}

std::filesystem::path PathFromText(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c == '\\') c = '/';
    return std::filesystem::path(s);
}

} // namespace tn
