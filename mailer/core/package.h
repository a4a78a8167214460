// Dump packages: ZIP archives (deflate, CRC-32, libzip) of dumps and what goes with them.
//
// Invariants:
//  1. Nothing appears at the package path before Close: libzip writes a temporary file beside
//     it and renames it over the path once the archive is complete.
//  2. A package holds exactly the entries added, in the order added; Add opens its file at
//     once, so a file deleted after Add is still packed as it was.
//  3. A package without entries is no package: Close fails and leaves no file.
//  4. A package is the user's alone (0600), whatever the umask: it holds a crash dump's
//     memory, registers and command line.
//
// List dialog package "dump-2013-3-5 090407.zip" (UTC time of packing) in the dump folder:
//   sysinfo.nfo, UserEMail.txt (each only when given for this send), then per checked dump
//   "<title>.txt" (when its description exists) and "<title>.dmp".
// Describe dialog package "<dump title>.zip" beside the dump:
//   sysinfo.nfo (when given), "<title>.txt" (when written), the dump under its own name.
#pragma once

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tn::mailer {

class CZipPackage {
public:
    // A package to be written at `path`, or null (with `error`) when the folder cannot take it:
    // its folder is walked as every save's (no other user's link on the way) and held open till
    // the end, and a link at `path` is refused as a save refuses one.
    static std::unique_ptr<CZipPackage> Create(const std::filesystem::path& path, std::string* error = nullptr);
    ~CZipPackage();
    CZipPackage(const CZipPackage&) = delete;
    CZipPackage& operator=(const CZipPackage&) = delete;

    // Adds the regular file `file` as `entryName`; false (nothing added) when it cannot be read.
    bool Add(const std::filesystem::path& file, const std::string& entryName);
    // Writes the archive; false (with `error`, and no file at the path) when it could not be.
    bool Close(std::string* error = nullptr);
    int EntryCount() const { return entries_; }

private:
    CZipPackage(void* archive, int folder, std::string name)
        : archive_(archive), folder_(folder), name_(std::move(name)) {}
    void* archive_;
    int folder_; // the package's folder (O_PATH), held from Create to the end
    std::string name_;
    int entries_ = 0;
};

// Makes the dump folder (its parents as usual) private to the user: a new one 0700, and an
// existing folder of the user's own loses its group and other bits. False (with `error`) when it
// is no folder or cannot be made.
bool MakePrivateFolder(const std::filesystem::path& folder, std::string* error = nullptr);
// Saves `data` at `target` (atomically, never through a link) readable by the user alone.
bool WritePrivateFile(const std::filesystem::path& target, const void* data, std::size_t size,
                      std::string* error = nullptr);

// "dump-%d-%d-%d %.2d%.2d%.2d" of `when` in UTC (month and day without leading zero).
std::string PackageName(std::time_t when);

// `file` with its extension replaced by `extension` (".txt", ".zip").
std::filesystem::path WithExtension(const std::filesystem::path& file, const char* extension);

// Adds the description "<title>.txt" beside `dumpFile` (when it exists) and the dump as
// "<title>.dmp".
void AddDumpToPackage(const std::filesystem::path& dumpFile, CZipPackage& package);

struct PackageExtras {
    std::filesystem::path systemInfo; // packed as "sysinfo.nfo" when not empty
    std::filesystem::path userEMail;  // packed as "UserEMail.txt" when not empty
};

// The list dialog's package of `dumpNames` (file names in `dumpFolder`); false with `error`
// when it could not be written. `packagePath` is set in every case.
bool BuildListPackage(const std::filesystem::path& dumpFolder, const std::vector<std::string>& dumpNames,
                      const PackageExtras& extras, std::time_t when, std::filesystem::path& packagePath,
                      std::string* error = nullptr);

// The describe dialog's package of one dump at `packagePath`.
bool BuildDumpPackage(const std::filesystem::path& packagePath, const std::filesystem::path& descPath,
                      const std::filesystem::path& dumpFile, const std::filesystem::path& systemInfo,
                      std::string* error = nullptr);

} // namespace tn::mailer
