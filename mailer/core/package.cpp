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
    // libzip touches the disk only when it closes: check now that the archive can be made.
    std::error_code ec;
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    if (!std::filesystem::is_directory(folder, ec) || ::access(folder.c_str(), W_OK | X_OK) != 0 ||
        std::filesystem::is_directory(path, ec)) {
        if (error) *error = folder.string() + ": " + std::strerror(ec ? ec.value() : EACCES);
        return nullptr;
    }
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        if (error) *error = zip_error_strerror(&e);
        zip_error_fini(&e);
        return nullptr;
    }
    return std::unique_ptr<CZipPackage>(new CZipPackage(archive, path));
}

CZipPackage::~CZipPackage() {
    if (archive_) zip_discard(Archive(archive_));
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
    // libzip gives the new file 0666 less the umask (or the mode of a file it replaces): the
    // archive is made under a private umask and made private in any case.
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
    if (!path_.empty()) {
        if (const int fd = ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC); fd >= 0) {
            struct stat st {};
            if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) ::fchmod(fd, 0600);
            ::close(fd);
        }
    }
    return true;
}

bool MakePrivateFolder(const std::filesystem::path& folder, std::string* error) {
    std::error_code ec;
    if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), ec);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        if (error) *error = folder.string() + ": " + std::strerror(errno);
        return false;
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (error) *error = folder.string() + ": " + std::strerror(errno);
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
