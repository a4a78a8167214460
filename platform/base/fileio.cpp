#include "platform/base/fileio.h"

#include "platform/base/text.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <linux/openat2.h>
#include <mutex>
#include <random>
#include <set>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace tn {

namespace fault {
namespace {

struct Plan {
    int nth = 0; // 0: no fault planned
    int calls = 0;
    bool sticky = false;
    bool kill = false;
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
    if (p.kill && p.calls == p.nth) ::raise(SIGKILL);
    return !p.kill && (p.calls == p.nth || (p.sticky && p.calls > p.nth));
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
    gPlans[static_cast<std::size_t>(op)] = Plan{nth, 0, sticky, false};
}

void InjectKill(Op op, int nth) {
    std::lock_guard lock(gMutex);
    gPlans[static_cast<std::size_t>(op)] = Plan{nth, 0, false, true};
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

int RenameAt(int fromFolder, const char* from, int toFolder, const char* to) {
    if (fault::Hit(fault::Op::Rename)) {
        errno = EIO;
        return -1;
    }
    return ::renameat(fromFolder, from, toFolder, to);
}

namespace {

void SetError(std::string* error, const std::string& what, const std::filesystem::path& p, int err) {
    if (error) *error = what + " \"" + p.string() + "\": " + std::strerror(err);
}

// -1: not yet decided (the environment is read on first use).
std::atomic<int> gLinkPolicy{-1};

} // namespace

void SetSaveLinkPolicy(LinkPolicy policy) {
    gLinkPolicy = static_cast<int>(policy);
}

LinkPolicy SaveLinkPolicy() {
    int p = gLinkPolicy.load();
    if (p < 0) {
        const char* v = std::getenv("TARNOVALIS_SAVE_REPLACES_LINKS");
        p = static_cast<int>(v && std::strcmp(v, "1") == 0 ? LinkPolicy::ReplaceLink : LinkPolicy::Refuse);
        int unset = -1;
        gLinkPolicy.compare_exchange_strong(unset, p);
        p = gLinkPolicy.load();
    }
    return static_cast<LinkPolicy>(p);
}

namespace {

bool TrustedOwner(uid_t uid) {
    return uid == ::geteuid() || uid == 0;
}

// Nobody but the user and root can change what the folder `st` holds: it is theirs and no one
// else may write it, or it is sticky (others cannot rename or remove what is not theirs).
bool OnlyOursToChange(const struct stat& st) {
    return TrustedOwner(st.st_uid) &&
           ((st.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (st.st_mode & S_ISVTX) != 0);
}

// One step down from `dir` to the folder `name`, never through a link. openat2 where the kernel
// has it (it also refuses the /proc magic links), else openat with O_NOFOLLOW.
int StepInto(int dir, const char* name) {
    static std::atomic<bool> noOpenat2{false};
#ifdef SYS_openat2
    if (!noOpenat2.load(std::memory_order_relaxed)) {
        open_how how{};
        how.flags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
        const long fd = ::syscall(SYS_openat2, dir, name, &how, sizeof how);
        if (fd >= 0 || (errno != ENOSYS && errno != EPERM)) return static_cast<int>(fd);
        noOpenat2.store(true, std::memory_order_relaxed); // an old kernel, or a filter that forbids it
    }
#endif
    return ::openat(dir, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

void PushComponents(std::deque<std::string>& todo, const std::string& path) {
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i <= path.size()) {
        const std::size_t j = std::min(path.find('/', i), path.size());
        if (j > i) {
            std::string part = path.substr(i, j - i);
            if (part != ".") parts.push_back(std::move(part));
        }
        i = j + 1;
    }
    todo.insert(todo.begin(), parts.begin(), parts.end());
}

int Fail(std::string* why, const std::string& text, int err) {
    if (why) *why = text;
    errno = err;
    return -1;
}

} // namespace

int OpenSaveFolder(const std::filesystem::path& folder, FileAccess access, std::string* why, bool create) {
    const std::string text = folder.empty() ? std::string(".") : folder.string();
    const bool priv = access == FileAccess::Private;
    const char* const privateWhy = "\" may be changed by other users, and the file is private";
    std::deque<std::string> todo;
    PushComponents(todo, text);
    int dir = ::open(text[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return Fail(why, "\"" + text + "\": " + std::strerror(errno), errno);
    std::string walked = text[0] == '/' ? "/" : "";
    int links = 0;
    struct stat here {};
    if (::fstat(dir, &here) != 0 || (priv && !OnlyOursToChange(here))) {
        ::close(dir);
        return Fail(why, "the folder \"" + (walked.empty() ? std::string(".") : walked) + privateWhy, EACCES);
    }
    while (!todo.empty()) {
        const std::string name = std::move(todo.front());
        todo.pop_front();
        const std::string at = walked.empty() || walked.back() == '/' ? walked + name : walked + "/" + name;
        struct stat st {};
        if (name != ".." && ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            int err = errno;
            if (err == ENOENT && create)
                err = ::mkdirat(dir, name.c_str(), priv ? 0700 : 0777) == 0 || errno == EEXIST ? 0 : errno;
            if (err != 0) {
                ::close(dir);
                return Fail(why, "\"" + at + "\": " + std::strerror(err), err);
            }
            st = {};
        } else if (name != ".." && S_ISLNK(st.st_mode)) {
            // Only a link nobody else could have put there or swapped is followed.
            if (!TrustedOwner(st.st_uid) || !OnlyOursToChange(here)) {
                ::close(dir);
                return Fail(why,
                            "\"" + at +
                                "\" is a symbolic link in a folder other users may write, and a save never "
                                "follows one",
                            ELOOP);
            }
            std::string target(4096, '\0');
            const ssize_t n = ::readlinkat(dir, name.c_str(), target.data(), target.size());
            if (n <= 0 || static_cast<std::size_t>(n) >= target.size() || ++links > 40) {
                ::close(dir);
                return Fail(why, "\"" + at + "\": " + std::strerror(ELOOP), ELOOP);
            }
            target.resize(static_cast<std::size_t>(n));
            PushComponents(todo, target);
            if (target[0] == '/') {
                const int root = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
                ::close(dir);
                dir = root;
                walked = "/";
                if (dir < 0 || ::fstat(dir, &here) != 0)
                    return Fail(why, "\"/\": " + std::string(std::strerror(errno)), errno);
            }
            continue;
        }
        const int next = name == ".." ? ::openat(dir, "..", O_PATH | O_DIRECTORY | O_CLOEXEC)
                                      : StepInto(dir, name.c_str());
        const int err = errno;
        ::close(dir);
        if (next < 0) {
            // A name that became a link since it was looked at is refused like one.
            return Fail(
                why, "\"" + at + "\": " + std::strerror(err == ENOTDIR && S_ISLNK(st.st_mode) ? ELOOP : err),
                err);
        }
        dir = next;
        walked = at;
        if (::fstat(dir, &here) != 0 || (priv && !OnlyOursToChange(here))) {
            ::close(dir);
            return Fail(why, "the folder \"" + at + privateWhy, EACCES);
        }
    }
    return dir;
}

bool MakeFolders(const std::filesystem::path& folder, FileAccess access, std::string* error) {
    std::string why;
    const int fd = OpenSaveFolder(folder, access, &why, true);
    if (fd < 0) {
        if (error) *error = "Cannot make the folder \"" + folder.string() + "\": " + why;
        return false;
    }
    ::close(fd);
    return true;
}

std::filesystem::path ResolveSavePath(const std::filesystem::path& file, FileAccess access,
                                      std::string* why) {
    const std::string name = file.filename().string();
    if (name.empty() || name == "." || name == "..") {
        Fail(why, "\"" + file.string() + "\": no file name", EISDIR);
        return {};
    }
    const int folder = OpenSaveFolder(file.parent_path(), access, why);
    if (folder < 0) return {};
    struct stat st {};
    const bool link = ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
    char real[4096];
    const std::string self = "/proc/self/fd/" + std::to_string(folder);
    const ssize_t n = link ? -1 : ::readlink(self.c_str(), real, sizeof real - 1);
    const int err = errno;
    ::close(folder);
    if (link) {
        Fail(why, "\"" + file.string() + "\" is a symbolic link", ELOOP);
        return {};
    }
    if (n <= 0) {
        Fail(why, "\"" + file.string() + "\": " + std::strerror(err), err);
        return {};
    }
    return std::filesystem::path(std::string(real, static_cast<std::size_t>(n))) / name;
}

namespace {

std::filesystem::path MakeUnique(const std::filesystem::path& folder, std::string_view prefix,
                                 std::string_view suffix, bool isFolder, std::string* why) {
    const int dir = OpenSaveFolder(folder, FileAccess::Shared, why);
    if (dir < 0) return {};
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device rd;
    std::mt19937_64 rng((static_cast<uint64_t>(rd()) << 32) ^ rd() ^ static_cast<uint64_t>(::getpid()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name(prefix);
        for (int i = 0; i < 6; ++i)
            name += kLetters[rng() % (sizeof kLetters - 1)];
        name += suffix;
        int made = -1;
        if (isFolder) {
            made = ::mkdirat(dir, name.c_str(), 0700);
        } else {
            made = ::openat(dir, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (made >= 0) made = ::close(made);
        }
        if (made == 0) {
            ::close(dir);
            return (folder.empty() ? std::filesystem::path(".") : folder) / name;
        }
        if (errno != EEXIST) {
            const int err = errno;
            ::close(dir);
            Fail(why, "\"" + (folder / name).string() + "\": " + std::strerror(err), err);
            return {};
        }
    }
    ::close(dir);
    Fail(why, "no free name in \"" + folder.string() + "\"", EEXIST);
    return {};
}

} // namespace

std::filesystem::path MakeUniqueFile(const std::filesystem::path& folder, std::string_view prefix,
                                     std::string_view suffix, std::string* why) {
    return MakeUnique(folder, prefix, suffix, false, why);
}

std::filesystem::path MakeUniqueFolder(const std::filesystem::path& folder, std::string_view prefix,
                                       std::string* why) {
    return MakeUnique(folder, prefix, {}, true, why);
}

int OpenForWrite(const std::filesystem::path& file, int flags, FileAccess access, std::string* why) {
    const std::string name = file.filename().string();
    if (name.empty() || name == "." || name == "..")
        return Fail(why, "\"" + file.string() + "\": no file name", EISDIR);
    const int folder = OpenSaveFolder(file.parent_path(), access, why);
    if (folder < 0) return -1;
    const int fd = ::openat(folder, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC,
                            access == FileAccess::Private ? 0600 : 0666);
    const int err = errno;
    ::close(folder);
    if (fd < 0) return Fail(why, "\"" + file.string() + "\": " + std::strerror(err), err);
    return fd;
}

AtomicFile::AtomicFile(std::filesystem::path target, FileAccess access)
    : target_(std::move(target)), access_(access) {}

AtomicFile::~AtomicFile() {
    abandon();
}

bool AtomicFile::open(std::string* error) {
    abandon();
    const std::string name = target_.filename().string();
    if (name.empty() || name == "." || name == "..") {
        SetError(error, "Cannot save", target_, EISDIR);
        return false;
    }
    const std::filesystem::path parent = target_.parent_path();
    // O_PATH: a folder the user may write but not list still takes saves.
    std::string why;
    folder_ = OpenSaveFolder(parent, access_, &why);
    if (folder_ < 0) {
        const int err = errno;
        if (error) *error = "Cannot save \"" + target_.string() + "\": " + why;
        errno = err;
        return false;
    }
    // A new file gets the usual 0666 & ~umask; a replaced file of the user's keeps its
    // permissions (another user's file must not pass its mode bits on to ours).
    struct stat st {};
    bool keepMode = false;
    if (::fstatat(folder_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(st.st_mode) && SaveLinkPolicy() == LinkPolicy::Refuse) {
            if (error)
                *error = "Cannot save \"" + target_.string() +
                         "\": it is a symbolic link, and a save never writes through one (to replace the "
                         "link with the file, set TARNOVALIS_SAVE_REPLACES_LINKS=1)";
            abandon();
            errno = ELOOP;
            return false;
        }
        keepMode = S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
    }
    std::random_device rd;
    std::mt19937_64 rng((static_cast<uint64_t>(rd()) << 32) ^ rd() ^ static_cast<uint64_t>(::getpid()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".tmp%06llx", static_cast<unsigned long long>(rng() & 0xFFFFFF));
        const std::string tempName = name + suffix;
        const bool priv = access_ == FileAccess::Private;
        const int fd = ::openat(folder_, tempName.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, priv ? 0600 : 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            const int err = errno;
            SetError(error, "Cannot create", parent / tempName, err);
            abandon();
            return false;
        }
        // Held while it exists under its temporary name (invariant 5). A file system that takes
        // no locks still saves; its temporaries are then left to the next open like a killed one's.
        struct flock hold {};
        hold.l_type = F_WRLCK;
        hold.l_whence = SEEK_SET;
        ::fcntl(fd, F_OFD_SETLK, &hold);
        // A private file never keeps wider bits than the user's own.
        if (keepMode) ::fchmod(fd, st.st_mode & (priv ? 0700 : 07777));
        f_ = ::fdopen(fd, "wb");
        if (f_) fault::TakeFailed(f_); // a mark left by an earlier stream at this address
        if (!f_) {
            const int err = errno;
            ::close(fd);
            ::unlinkat(folder_, tempName.c_str(), 0);
            SetError(error, "Cannot open", parent / tempName, err);
            abandon();
            return false;
        }
        temp_ = parent / tempName;
        return true;
    }
    SetError(error, "Cannot create a temporary file beside", target_, EEXIST);
    abandon();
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
    // The name itself is replaced: a link planted there since open() is replaced, not followed.
    // The file is still open, so it is held until it bears its new name (invariant 5); all of
    // it is on disk already (Flush synced it).
    const std::string tempName = temp_.filename().string();
    const std::string name = target_.filename().string();
    if (RenameAt(folder_, tempName.c_str(), folder_, name.c_str()) != 0) {
        const int err = errno;
        abandon();
        SetError(error, "Cannot replace", target_, err);
        return false;
    }
    temp_.clear();
    std::FILE* f = f_;
    f_ = nullptr;
    std::fclose(f);
    // Makes the rename durable; a failure here does not undo the save, so it is not reported.
    if (const int sync = ::openat(folder_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); sync >= 0) {
        ::fsync(sync);
        ::close(sync);
    }
    abandon();
    return true;
}

void AtomicFile::abandon() {
    if (f_) {
        fault::TakeFailed(f_);
        std::fclose(f_);
        f_ = nullptr;
    }
    if (!temp_.empty()) {
        if (folder_ >= 0) ::unlinkat(folder_, temp_.filename().c_str(), 0);
        temp_.clear();
    }
    if (folder_ >= 0) {
        ::close(folder_);
        folder_ = -1;
    }
}

namespace {

bool IsHex6(std::string_view s) {
    if (s.size() != 6) return false;
    for (const char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

// The file name a temporary's name was made from ("a.gscx.tmp1a2b3c.tmp4d5e6f" -> "a.gscx"),
// empty when `name` is none.
std::string_view TemporaryTarget(std::string_view name) {
    std::string_view target = name;
    bool any = false;
    while (target.size() > 10 && target.compare(target.size() - 10, 4, ".tmp") == 0 &&
           IsHex6(target.substr(target.size() - 6))) {
        target.remove_suffix(10);
        any = true;
    }
    return any ? target : std::string_view();
}

// Removes `name` in `folder` when it is a plain file of this user that nobody holds.
bool RemoveIfStale(int folder, const char* name) {
    const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool stale = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
    if (stale) {
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        // A writer's lock (or any other) means a save is under way; a lock that cannot be
        // asked about is taken as held.
        stale = ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type == F_UNLCK;
    }
    // Only the file that was looked at: a name swapped in meanwhile stays.
    struct stat now {};
    stale = stale && ::fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == st.st_dev &&
            now.st_ino == st.st_ino;
    const bool removed = stale && ::unlinkat(folder, name, 0) == 0;
    ::close(fd);
    return removed;
}

int RemoveTemporaries(const std::filesystem::path& folder, const std::function<bool(std::string_view)>& owned) {
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return 0;
    std::vector<std::string> stale;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::string_view target = TemporaryTarget(name);
        if (!target.empty() && owned(target)) stale.push_back(name);
    }
    int removed = 0;
    for (const std::string& name : stale)
        removed += RemoveIfStale(dir, name.c_str()) ? 1 : 0;
    ::close(dir);
    return removed;
}

} // namespace

bool IsSaveTemporaryOf(std::string_view name, std::string_view target) {
    return !target.empty() && TemporaryTarget(name) == target;
}

int RemoveStaleTemporaries(const std::filesystem::path& file, const std::filesystem::path& owner) {
    if (!owner.empty()) {
        const int fd = ::open(owner.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            struct flock probe {};
            probe.l_type = F_WRLCK;
            probe.l_whence = SEEK_SET;
            const bool held = ::fcntl(fd, F_OFD_GETLK, &probe) != 0 || probe.l_type != F_UNLCK;
            ::close(fd);
            if (held) return 0;
        }
    }
    const std::string name = file.filename().string();
    if (name.empty()) return 0;
    return RemoveTemporaries(file.parent_path(), [&name](std::string_view target) { return target == name; });
}

int RemoveStaleTemporariesIn(const std::filesystem::path& folder, bool (*owned)(std::string_view, void*),
                             void* context) {
    return RemoveTemporaries(folder, [owned, context](std::string_view target) { return owned(target, context); });
}

bool WriteFileAtomic(const std::filesystem::path& target, const void* data, std::size_t size,
                     std::string* error, FileAccess access) {
    AtomicFile file(target, access);
    if (!file.open(error)) return false;
    if (size > 0 && Write(file.file(), data, size) != size) {
        SetError(error, "Cannot write", target, errno ? errno : EIO);
        file.abandon();
        return false;
    }
    return file.commit(error);
}

bool ReadFileBeneath(int folder, const std::filesystem::path& relative, uid_t owner,
                     std::vector<uint8_t>& out, std::string* why) {
    const std::string text = relative.string();
    std::deque<std::string> parts;
    PushComponents(parts, text);
    const bool climbs = std::find(parts.begin(), parts.end(), "..") != parts.end();
    if (parts.empty() || text[0] == '/' || climbs) {
        Fail(why, "lies outside its folder", EXDEV);
        return false;
    }
    int fd = -1;
    bool tried = false;
#ifdef SYS_openat2
    {
        open_how how{};
        how.flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
        fd = static_cast<int>(::syscall(SYS_openat2, folder, text.c_str(), &how, sizeof how));
        tried = fd >= 0 || (errno != ENOSYS && errno != EPERM);
    }
#endif
    if (!tried) {
        int dir = folder;
        fd = -1;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const bool last = i + 1 == parts.size();
            const int next =
                last ? ::openat(dir, parts[i].c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)
                     : StepInto(dir, parts[i].c_str());
            const int err = errno;
            if (dir != folder) ::close(dir);
            errno = err;
            if (next < 0) break;
            if (last)
                fd = next;
            else
                dir = next;
        }
    }
    if (fd < 0) {
        const int err = errno;
        Fail(why, err == ELOOP || err == ENOTDIR || err == EXDEV ? "is a symbolic link" : std::strerror(err),
             err);
        return false;
    }
    struct stat st {};
    std::string refusal;
    if (::fstat(fd, &st) != 0)
        refusal = std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        refusal = "is no regular file";
    else if (st.st_uid != ::geteuid() && st.st_uid != owner)
        refusal = "belongs to user " + std::to_string(st.st_uid);
    std::vector<uint8_t> data;
    while (refusal.empty()) {
        uint8_t chunk[65536];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0) break;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            refusal = std::strerror(errno);
        else
            data.insert(data.end(), chunk, chunk + n);
    }
    ::close(fd);
    if (!refusal.empty()) {
        Fail(why, refusal, EACCES);
        return false;
    }
    out = std::move(data);
    return true;
}

bool CopyFileAtomic(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error,
                    FileAccess access) {
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (!in) {
        SetError(error, "Cannot open", from, errno);
        return false;
    }
    AtomicFile out(to, access);
    if (!out.open(error)) {
        std::fclose(in);
        return false;
    }
    char chunk[65536];
    std::size_t n = 0;
    bool ok = true;
    while (ok && (n = std::fread(chunk, 1, sizeof chunk, in)) > 0)
        ok = Write(out.file(), chunk, n) == n;
    const bool readFailed = std::ferror(in) != 0;
    std::fclose(in);
    if (readFailed || !ok) {
        SetError(error, readFailed ? "Cannot read" : "Cannot write", readFailed ? from : to,
                 errno ? errno : EIO);
        return false;
    }
    return out.commit(error);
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

std::FILE* OpenInPlace(const std::filesystem::path& file, const char* mode, FileAccess access) {
    if (!mode || !*mode) {
        errno = EINVAL;
        return nullptr;
    }
    const bool plus = std::strchr(mode, '+') != nullptr;
    const bool writes = mode[0] != 'r' || plus;
    int flags = O_CLOEXEC;
    switch (mode[0]) {
    case 'r':
        flags |= plus ? O_RDWR : O_RDONLY;
        break;
    case 'w':
        flags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
        break;
    case 'a':
        flags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
        break;
    default:
        errno = EINVAL;
        return nullptr;
    }
    if (std::strchr(mode, 'x') && (flags & O_CREAT)) flags |= O_EXCL;
    const int fd = writes ? OpenForWrite(file, flags, access) : ::open(file.c_str(), flags);
    if (fd < 0) return nullptr;
    // The open above did what 'x' asks; fdopen gets the stream mode alone.
    std::string m;
    for (const char* c = mode; *c; ++c)
        if (*c != 'x') m += *c;
    std::FILE* f = ::fdopen(fd, m.c_str());
    if (!f) {
        const int err = errno;
        ::close(fd);
        errno = err;
    }
    return f;
}

namespace {

// Removes the user's "<prefix>-<pid>-XXXXXX" folders in `base` whose process is gone. Only a
// real folder (never a link) of the user's with no rights for others is taken: mkdtemp made it,
// and in a sticky temporary folder nobody else can put another in its place.
void RemoveLeftBehind(const std::filesystem::path& base, const std::string& prefix) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() < prefix.size() + 9 || name.compare(0, prefix.size() + 1, prefix + "-") != 0) continue;
        const size_t dash = name.size() - 7;
        if (name[dash] != '-' || dash <= prefix.size() + 1) continue;
        const std::string pid = name.substr(prefix.size() + 1, dash - prefix.size() - 1);
        if (pid.size() > 9 || !std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const pid_t owner = static_cast<pid_t>(std::stol(pid));
        if (owner <= 0 || owner == ::getpid() || ::kill(owner, 0) == 0 || errno != ESRCH) continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
            (st.st_mode & 077) != 0)
            continue;
        std::error_code ignored;
        std::filesystem::remove_all(it->path(), ignored);
    }
}

} // namespace

PrivateTempDir::PrivateTempDir(std::string_view prefix) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    RemoveLeftBehind(base, std::string(prefix));
    std::string pattern = (base / (std::string(prefix) + "-" + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
}

PrivateTempDir::~PrivateTempDir() {
    if (!path_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
}

std::filesystem::path PrivateTempDir::release() {
    return std::exchange(path_, {});
}

std::string WhyNotTrusted(int fd, bool folder) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) return "cannot be opened";
    if (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) return folder ? "no folder" : "no regular file";
    if (st.st_uid != ::geteuid() && st.st_uid != 0) return "owned by user " + std::to_string(st.st_uid);
    if (st.st_mode & S_IWOTH) return "writable by every user";
    if (st.st_mode & S_IWGRP) return "writable by its group";
    return {};
}

} // namespace tn
