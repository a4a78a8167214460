// Dump packages: ZIP archives (deflate, CRC-32, libzip) of dumps and what goes with them.
//
// Invariants:
//  1. Nothing appears at the package path before Close: libzip writes a temporary file beside
//     it and renames it over the path once the archive is complete.
//  2. A package holds exactly the entries added, in the order added; Add opens its file at
//     once, so a file deleted after Add is still packed as it was.
//  3. A package without entries is no package: Close fails and leaves no file.
//
// List dialog package "dump-2013-3-5 090407.zip" (UTC time of packing) in the dump folder:
//   sysinfo.nfo, UserEMail.txt (each only when given for this send), then per checked dump
//   "<title>.txt" (when its description exists) and "<title>.dmp".
// Describe dialog package "<dump title>.zip" beside the dump:
//   sysinfo.nfo (when given), "<title>.txt" (when written), the dump under its own name.
#pragma once

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tn::mailer {

class CZipPackage {
public:
    // A package to be written at `path`, or null (with `error`) when the folder cannot take it.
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
    explicit CZipPackage(void* archive) : archive_(archive) {}
    void* archive_;
    int entries_ = 0;
};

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
