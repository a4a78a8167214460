#include "view/analysis/export/zipwriter.h"

#include "platform/base/fileio.h"
#include "platform/base/text.h"

#include <zip.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace tn::view {

namespace {

constexpr int kWriterKind = 2;
constexpr size_t kMaxNameBytes = 518;
constexpr zip_uint16_t kExtTimestamp = 0x5455;

std::atomic<int> g_lastError{ZR_OK};

int Store(int code) {
    g_lastError.store(code, std::memory_order_relaxed);
    return code;
}

void PutLe32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Seconds since 1970 for the extended timestamp: the year is kept within 1970..2037 so the
// 32-bit field never wraps; the time of day stays.
uint32_t ClampedUnixTime(time_t t) {
    struct tm local {};
    if (!localtime_r(&t, &local)) return 0;
    if (local.tm_year < 70 || t < 0) {
        local.tm_year = 70;
        local.tm_mon = 0;
        local.tm_mday = 1;
    } else if (local.tm_year > 137) {
        local.tm_year = 137;
        local.tm_mon = 11;
        local.tm_mday = 31;
    } else {
        return static_cast<uint32_t>(t);
    }
    local.tm_isdst = -1;
    const time_t clamped = mktime(&local);
    return clamped < 0 ? 0u : static_cast<uint32_t>(clamped);
}

time_t BirthTime(int fd, const struct stat& st) {
#ifdef STATX_BTIME
    struct statx sx {};
    if (statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME))
        return static_cast<time_t>(sx.stx_btime.tv_sec);
#else
    (void)fd;
#endif
    return st.st_mtime;
}

} // namespace

struct ZipHandle {
    int kind = kWriterKind;
    zip_t* archive = nullptr;
    // libzip writes the archive by name: in a private folder of ours, then it is copied to the
    // target through AtomicFile (no link on the target's path is followed).
    std::unique_ptr<tn::PrivateTempDir> scratch;
    std::string target;
    int members = 0;
    std::function<bool(double)> progress;
    double done = 0.0;
};

namespace {

void OnZipProgress(zip_t*, double fraction, void* data) {
    auto* handle = static_cast<ZipHandle*>(data);
    handle->done = fraction;
}

// Polled by libzip between blocks of every member it writes; non-zero stops the writing.
int OnZipCancel(zip_t*, void* data) {
    auto* handle = static_cast<ZipHandle*>(data);
    return handle->progress && !handle->progress(handle->done) ? 1 : 0;
}

} // namespace

int GetLastZipError() { return g_lastError.load(std::memory_order_relaxed); }

HZIP CreateZip(const std::string& path) {
    if (path.empty()) {
        Store(ZR_ARGS);
        return nullptr;
    }
    // libzip only touches the disk at close; check now that the archive can be made there.
    std::error_code ec;
    const std::filesystem::path target(path);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    if (!std::filesystem::is_directory(folder, ec) || access(folder.c_str(), W_OK | X_OK) != 0 ||
        std::filesystem::is_directory(target, ec)) {
        Store(ZR_NOFILE);
        return nullptr;
    }
    tzset(); // local times of the members follow the current TZ
    auto scratch = std::make_unique<tn::PrivateTempDir>("tnzip");
    if (scratch->path().empty()) {
        Store(ZR_NOFILE);
        return nullptr;
    }
    int err = 0;
    // direct-write: a file in our own private temporary folder
    zip_t* archive = zip_open((scratch->path() / "archive.zip").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!archive) {
        Store(ZR_NOFILE);
        return nullptr;
    }
    auto* handle = new ZipHandle;
    handle->archive = archive;
    handle->scratch = std::move(scratch);
    handle->target = path;
    Store(ZR_OK);
    return handle;
}

int ZipAdd(HZIP handle, const std::string& name, const std::string& source) {
    if (!handle) return Store(ZR_ARGS);
    if (handle->kind != kWriterKind) return Store(ZR_ZMODE);
    if (!handle->archive) return Store(ZR_ENDED);

    std::string member = name;
    if (member.empty() || source.empty() || member.size() > kMaxNameBytes || !tn::IsValidUtf8(member))
        return Store(ZR_ARGS);
    for (char& c : member)
        if (c == '\\') c = '/';

    // Non-blocking so a FIFO given as a source cannot hang the export.
    const int fd = open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Store(ZR_NOFILE);
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        close(fd);
        return Store(ZR_NOFILE);
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        return Store(ZR_NOTINITED);
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    const time_t created = BirthTime(fd, st);
    FILE* file = fdopen(fd, "rb");
    if (!file) {
        close(fd);
        return Store(ZR_NOFILE);
    }
    // The source owns the stream from here.
    zip_source_t* src = zip_source_filep(handle->archive, file, 0, -1);
    if (!src) {
        std::fclose(file); // not taken by a source that was not made
        return Store(ZR_NOFILE);
    }

    if (zip_name_locate(handle->archive, member.c_str(), ZIP_FL_ENC_UTF_8) >= 0) {
        zip_source_free(src);
        return Store(ZR_ARGS);
    }
    const zip_int64_t index = zip_file_add(handle->archive, member.c_str(), src, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(src);
        return Store(ZR_ARGS);
    }
    const auto at = static_cast<zip_uint64_t>(index);

    unsigned char local[13], central[5];
    local[0] = central[0] = 7;
    PutLe32(local + 1, ClampedUnixTime(st.st_mtime));
    PutLe32(local + 5, ClampedUnixTime(st.st_atime));
    PutLe32(local + 9, ClampedUnixTime(created));
    PutLe32(central + 1, ClampedUnixTime(st.st_mtime));

    const bool readOnly = (st.st_mode & S_IWUSR) == 0;
    const zip_uint32_t attributes =
        (static_cast<zip_uint32_t>(st.st_mode & 0xFFFF) << 16) | 0x20u | (readOnly ? 0x01u : 0u);

    const bool ok = zip_set_file_compression(handle->archive, at, ZIP_CM_STORE, 0) == 0 &&
                    zip_file_set_mtime(handle->archive, at, st.st_mtime, 0) == 0 &&
                    zip_file_extra_field_set(handle->archive, at, kExtTimestamp, ZIP_EXTRA_FIELD_NEW, local,
                                             sizeof local, ZIP_FL_LOCAL) == 0 &&
                    zip_file_extra_field_set(handle->archive, at, kExtTimestamp, ZIP_EXTRA_FIELD_NEW, central,
                                             sizeof central, ZIP_FL_CENTRAL) == 0 &&
                    zip_file_set_external_attributes(handle->archive, at, 0, ZIP_OPSYS_UNIX, attributes) == 0;
    if (!ok) {
        zip_delete(handle->archive, at);
        return Store(ZR_WRITE);
    }
    ++handle->members;
    return Store(ZR_OK);
}

int CloseZip(HZIP handle) {
    if (!handle) return Store(ZR_ARGS);
    if (handle->kind != kWriterKind) return Store(ZR_ZMODE);
    if (!handle->archive) return Store(ZR_ENDED);
    int code = ZR_OK;
    if (handle->members == 0) {
        // An empty archive is not worth a file, and must not replace one that is there.
        zip_discard(handle->archive);
    } else if (zip_close(handle->archive) != 0) {
        zip_discard(handle->archive);
        code = ZR_WRITE;
    } else if (!tn::CopyFileAtomic(handle->scratch->path() / "archive.zip", handle->target)) {
        code = ZR_WRITE;
    }
    handle->archive = nullptr;
    handle->kind = 0;
    delete handle;
    return Store(code);
}

void SetZipProgress(HZIP handle, std::function<bool(double)> progress) {
    if (!handle || handle->kind != kWriterKind || !handle->archive) return;
    handle->progress = std::move(progress);
    if (handle->progress) {
        zip_register_progress_callback_with_state(handle->archive, 0.001, &OnZipProgress, nullptr, handle);
        zip_register_cancel_callback_with_state(handle->archive, &OnZipCancel, nullptr, handle);
    } else {
        zip_register_progress_callback_with_state(handle->archive, 0.0, nullptr, nullptr, nullptr);
        zip_register_cancel_callback_with_state(handle->archive, nullptr, nullptr, nullptr);
    }
}

int DiscardZip(HZIP handle) {
    if (!handle) return Store(ZR_ARGS);
    if (handle->kind != kWriterKind) return Store(ZR_ZMODE);
    if (handle->archive) zip_discard(handle->archive);
    handle->kind = 0;
    delete handle;
    return Store(ZR_OK);
}

} // namespace tn::view
