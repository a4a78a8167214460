#include "mailer/core/package.h"

#include "platform/base/fileio.h"

#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tn::mailer {

namespace {

zip_t* Archive(void* p) {
    return static_cast<zip_t*>(p);
}

} // namespace

std::unique_ptr<CZipPackage> CZipPackage::Create(const std::filesystem::path& path, std::string* error) {
    const std::string name = path.filename().string();
    std::string why;
    // The folder is walked once, never through another user's link, and held open: libzip
    // gets it as /proc/self/fd/N, so a folder on the way swapped for a link since cannot send
    // the archive (or the temporary libzip writes beside it) anywhere else.
    const int folder = name.empty() || name == "." || name == ".."
                           ? -1
                           : tn::OpenSaveFolder(path.parent_path(), tn::FileAccess::Shared, &why);
    if (folder < 0) {
        if (error) *error = why.empty() ? path.string() + ": " + std::strerror(EISDIR) : why;
        return nullptr;
    }
    const std::string held = "/proc/self/fd/" + std::to_string(folder);
    // libzip touches the disk only when it closes: check now that the archive can be made.
    struct stat st {};
    const bool there = ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    int err = ::access(held.c_str(), W_OK | X_OK) != 0 ? errno : 0;
    if (!err && there && S_ISDIR(st.st_mode)) err = EISDIR;
    if (err) {
        if (error) *error = path.string() + ": " + std::strerror(err);
        ::close(folder);
        return nullptr;
    }
    // As every save: a link at the package's name is refused unless the user asked for links
    // to be replaced (libzip's rename then replaces the link, never what it points to).
    if (there && S_ISLNK(st.st_mode) && tn::SaveLinkPolicy() == tn::LinkPolicy::Refuse) {
        if (error) *error = "\"" + path.string() + "\" is a symbolic link, and a save never writes through one";
        ::close(folder);
        return nullptr;
    }
    int code = 0;
    // direct-write: by way of the folder descriptor OpenSaveFolder opened; Close makes it 0600.
    zip_t* archive = zip_open((held + "/" + name).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        if (error) *error = zip_error_strerror(&e);
        zip_error_fini(&e);
        ::close(folder);
        return nullptr;
    }
    return std::unique_ptr<CZipPackage>(new CZipPackage(archive, folder, name));
}

CZipPackage::~CZipPackage() {
    if (archive_) zip_discard(Archive(archive_));
    if (folder_ >= 0) ::close(folder_);
}

bool CZipPackage::Add(const std::filesystem::path& file, const std::string& entryName) {
    if (!archive_) return false;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        ::close(fd);
        return false;
    }
    zip_source_t* source = zip_source_filep(Archive(archive_), f, 0, -1); // owns f from here
    if (!source) {
        std::fclose(f);
        return false;
    }
    const zip_int64_t index = zip_file_add(Archive(archive_), entryName.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    zip_set_file_compression(Archive(archive_), zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
    zip_file_set_mtime(Archive(archive_), zip_uint64_t(index), st.st_mtime, 0);
    ++entries_;
    return true;
}

bool CZipPackage::Close(std::string* error) {
    if (!archive_) return false;
    zip_t* archive = Archive(archive_);
    if (entries_ == 0) {
        zip_discard(archive);
        archive_ = nullptr;
        if (error) *error = "nothing to pack";
        return false;
    }
    // libzip gives its temporary 0666 less the umask, or the mode of what is at the name (through
    // a link): a package it replaces is made private first, a link (left only when links are to
    // be replaced) goes, and the archive is made under a private umask, so the dump is never
    // readable by others while it is written; the result is made private in any case.
    struct stat old {};
    if (::fstatat(folder_, name_.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(old.st_mode)) {
            ::unlinkat(folder_, name_.c_str(), 0);
        } else if (const int fd = ::openat(folder_, name_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
                   fd >= 0) {
            if (::fstat(fd, &old) == 0 && S_ISREG(old.st_mode) && old.st_uid == ::geteuid()) ::fchmod(fd, 0600);
            ::close(fd);
        }
    }
    const mode_t mask = ::umask(077);
    const int closed = zip_close(archive);
    ::umask(mask);
    if (closed != 0) {
        if (error) *error = zip_strerror(archive);
        zip_discard(archive);
        archive_ = nullptr;
        return false;
    }
    archive_ = nullptr;
    if (folder_ >= 0) {
        if (const int fd = ::openat(folder_, name_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC); fd >= 0) {
            struct stat st {};
            if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) ::fchmod(fd, 0600);
            ::close(fd);
        }
    }
    return true;
}

bool MakePrivateFolder(const std::filesystem::path& folder, std::string* error) {
    std::filesystem::path own = folder.lexically_normal();
    if (own.filename().empty()) own = own.parent_path(); // "dumps/"
    const std::string name = own.filename().string();
    if (name.empty() || name == "." || name == "..") {
        if (error) *error = folder.string() + ": " + std::strerror(EINVAL);
        return false;
    }
    // The parents as usual, walked without following another user's link; the folder itself
    // 0700 from the start, made and opened in the parent held open.
    std::string why;
    const int parent = tn::OpenSaveFolder(own.parent_path(), tn::FileAccess::Shared, &why, true);
    if (parent < 0) {
        if (error) *error = why;
        return false;
    }
    int fd = -1;
    if (::mkdirat(parent, name.c_str(), 0700) == 0 || errno == EEXIST)
        fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int err = errno;
    ::close(parent);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (error) *error = folder.string() + ": " + std::strerror(fd < 0 ? err : errno);
        if (fd >= 0) ::close(fd);
        return false;
    }
    if (st.st_uid == ::geteuid() && (st.st_mode & 077) != 0) ::fchmod(fd, st.st_mode & 0700);
    ::close(fd);
    return true;
}

bool WritePrivateFile(const std::filesystem::path& target, const void* data, std::size_t size, std::string* error) {
    tn::AtomicFile out(target);
    if (!out.open(error)) return false;
    // Private before the first byte is written; the rename keeps the mode.
    if (::fchmod(::fileno(out.file()), 0600) != 0) {
        if (error) *error = target.string() + ": " + std::strerror(errno);
        return false;
    }
    if (size && tn::Write(out.file(), data, size) != size) {
        if (error) *error = target.string() + ": " + std::strerror(errno ? errno : EIO);
        return false;
    }
    return out.commit(error);
}

std::string PackageName(std::time_t when) {
    std::tm utc{};
    gmtime_r(&when, &utc);
    char name[64];
    std::snprintf(name, sizeof name, "dump-%d-%d-%d %.2d%.2d%.2d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                  utc.tm_hour, utc.tm_min, utc.tm_sec);
    return name;
}

std::filesystem::path WithExtension(const std::filesystem::path& file, const char* extension) {
    std::filesystem::path p = file;
    return p.replace_extension(extension);
}

void AddDumpToPackage(const std::filesystem::path& dumpFile, CZipPackage& package) {
    const std::string title = dumpFile.stem().string();
    const std::filesystem::path desc = WithExtension(dumpFile, ".txt");
    std::error_code ec;
    if (std::filesystem::exists(desc, ec)) package.Add(desc, title + ".txt");
    package.Add(dumpFile, title + ".dmp");
}

bool BuildListPackage(const std::filesystem::path& dumpFolder, const std::vector<std::string>& dumpNames,
                      const PackageExtras& extras, std::time_t when, std::filesystem::path& packagePath,
                      std::string* error) {
    packagePath = dumpFolder / (PackageName(when) + ".zip");
    std::unique_ptr<CZipPackage> package = CZipPackage::Create(packagePath, error);
    if (!package) return false;
    if (!extras.systemInfo.empty()) package->Add(extras.systemInfo, "sysinfo.nfo");
    if (!extras.userEMail.empty()) package->Add(extras.userEMail, "UserEMail.txt");
    for (const std::string& name : dumpNames)
        AddDumpToPackage(dumpFolder / name, *package);
    return package->Close(error);
}

bool BuildDumpPackage(const std::filesystem::path& packagePath, const std::filesystem::path& descPath,
                      const std::filesystem::path& dumpFile, const std::filesystem::path& systemInfo,
                      std::string* error) {
    std::unique_ptr<CZipPackage> package = CZipPackage::Create(packagePath, error);
    if (!package) return false;
    if (!systemInfo.empty()) package->Add(systemInfo, "sysinfo.nfo");
    std::error_code ec;
    if (std::filesystem::exists(descPath, ec)) package->Add(descPath, descPath.filename().string());
    if (!package->Add(dumpFile, dumpFile.filename().string())) {
        if (error) *error = dumpFile.string() + ": " + std::strerror(ENOENT);
        return false; // the package is dropped: a package without its dump sends nothing useful
    }
    return package->Close(error);
}

} // namespace tn::mailer
