#include "view/results/convert.h"

#include "common/io/filezif.h"
#include "platform/base/debuglog.h"
#include "platform/base/fileio.h"
#include "platform/base/numfmt.h"
#include "platform/base/text.h"
#include "view/results/filematch.h"
#include "view/results/postservices.h"
#include "view/results/resultproject.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kChunk = 10240000;

// A copy buffer of the data's size (a page at least, kChunk at most), left uninitialised: a
// small file costs no ten-megabyte allocation and fill.
std::unique_ptr<char[]> ChunkFor(int64_t total, std::size_t& size) {
    size = static_cast<std::size_t>(std::clamp<int64_t>(total, 4096, int64_t(kChunk)));
    return std::unique_ptr<char[]>(new char[size]);
}

std::string Folder(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FileName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Title(const std::string& path) {
    const std::string file = FileName(path);
    const std::size_t dot = file.rfind('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

std::string Extension(const std::string& path) {
    const std::string file = FileName(path);
    const std::size_t dot = file.rfind('.');
    return dot == std::string::npos ? std::string() : file.substr(dot + 1);
}

// 0 plain, 1 packed, -1 not a project file.
int FormOf(const std::string& path) {
    const std::string ext = Extension(path);
    if (tn::EqualsNoCase(ext, "rlt")) return 0;
    if (tn::EqualsNoCase(ext, "rltx")) return 1;
    return -1;
}

std::string Errno(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

bool SameFile(const std::string& a, const std::string& b) {
    if (tn::EqualsNoCase(a, b)) return true;
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

// rename(2) that fails on an existing target. File systems without RENAME_NOREPLACE get a
// hard link and an unlink, which fails on an existing name the same way.
int RenameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    if (::link(from.c_str(), to.c_str()) != 0) return -1;
    ::unlink(from.c_str());
    return 0;
}

int SyncPath(const std::string& path, int flags) {
    const int fd = ::open(path.empty() ? "." : path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return -1;
    const int r = ::fsync(fd);
    ::close(fd);
    return r;
}

// A new empty file with a unique name beside `target`; empty on failure.
std::string MakeTempFile(const std::string& target) {
    const fs::path t(target);
    return tn::MakeUniqueFile(t.parent_path(), t.filename().string() + ".", ".tmp").string();
}

void ReportProgress(int64_t done, int64_t total) {
    if (total > 0) theLog.SetProgress(int(done * 100 / total));
}

// The source's bytes unchanged into `temp` (already in the target form).
bool CopyBytes(const std::string& source, const std::string& temp, std::string& error) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(source.c_str(), "rb"), &std::fclose);
    if (!in) return error = Errno("cannot open"), false;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(tn::OpenInPlace(temp, "wb"), &std::fclose);
    if (!out) return error = Errno("cannot write the temporary file"), false;
    std::error_code ec;
    const int64_t total = int64_t(fs::file_size(source, ec));
    std::size_t chunk = 0;
    const std::unique_ptr<char[]> buffer = ChunkFor(total, chunk);
    int64_t done = 0;
    for (;;) {
        if (theLog.CancelRequested()) return error = "cancelled", false;
        const std::size_t n = std::fread(buffer.get(), 1, chunk, in.get());
        if (n > 0 && tn::Write(out.get(), buffer.get(), n) != n) return error = Errno("write failed"), false;
        done += int64_t(n);
        ReportProgress(done, total);
        if (n < chunk) break;
    }
    if (std::ferror(in.get())) return error = "read failed", false;
    if (tn::Flush(out.get()) != 0) return error = Errno("write failed"), false;
    if (std::fclose(out.release()) != 0) return error = Errno("write failed"), false;
    return true;
}

// The source's stream re-encoded into `temp` in the target form.
bool Recode(ZIF_FILE* src, const std::string& temp, int toPacked, std::string& error) {
    ZIF_FILE* out = ZifOpen(temp, ZIF_WRITE, toPacked ? 1 : 0, 0);
    if (!out) return error = Errno("cannot write the temporary file"), false;
    const int64_t total = ZifGetLength(src);
    std::size_t chunk = 0;
    const std::unique_ptr<char[]> buffer = ChunkFor(total, chunk);
    int64_t done = 0;
    bool ok = true;
    while (ok && !ZifEof(src)) {
        if (theLog.CancelRequested()) {
            error = "cancelled";
            ok = false;
            break;
        }
        const std::size_t n = ZifRead(buffer.get(), 1, chunk, src);
        done += int64_t(n);
        ReportProgress(done, total);
        if (n > 0 && ZifWrite(buffer.get(), 1, n, out) != n) {
            error = "write failed";
            ok = false;
        }
        if (n == 0 && !ZifEof(src)) {
            error = "read failed";
            ok = false;
        }
    }
    // A damaged block ends the read early and looks like the end: never take it for one.
    if (ok && ZifError(src) != ZIF_OK) {
        error = "the file is damaged";
        ok = false;
    }
    if (ok && ZifIsCompressed(src) && done != total) {
        error = "the file is damaged";
        ok = false;
    }
    if (ZifClose(out) != 0 && ok) {
        error = "write failed";
        ok = false;
    }
    if (ok && SyncPath(temp, O_RDONLY) != 0) {
        error = Errno("write failed");
        ok = false;
    }
    return ok;
}

// After a failed run: the targets this run made (it replaces none, so each is a copy of a
// source that stays) go again, so the folder is as it was and the conversion can be retried.
template <class Note> void RemoveTargets(const std::vector<CConvertJob>& jobs, Note& note) {
    for (const CConvertJob& j : jobs) {
        if (!j.m_made || SameFile(j.m_source, j.m_target)) continue;
        if (std::remove(j.m_target.c_str()) != 0) note(Errno((j.m_target + ": cannot remove").c_str()));
    }
}

} // namespace

// ---- names -------------------------------------------------------------------------------

std::string MakeFileName(const std::string& folder, const std::string& name, const std::string& suffix) {
    return folder + name + suffix;
}

std::string MakeCycleFileName(const std::string& folder, const std::string& name,
                              const std::string& extension, int always, int cycle,
                              const std::vector<int32_t>& list) {
    if (always == 1 || !list.empty()) return folder + name + tn::FormatC("%04d", cycle) + extension;
    return folder + name + extension;
}

std::string ReplaceExtension(const std::string& path, const std::string& extension) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    const bool has = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (has ? path.substr(0, dot) : path) + "." + extension;
}

// ---- one file ----------------------------------------------------------------------------

int ConvertResultFile(const std::string& source, const std::string& target, int toPacked,
                      std::string* error) {
    std::string why;
    auto fail = [&](std::string text) {
        if (error) *error = std::move(text);
        return 0;
    };
    const bool inPlace = SameFile(source, target);
    ZIF_FILE* src = ZifOpen(source, ZIF_READ, 0, 0);
    if (!src) return fail(Errno("cannot open"));
    // A packed file whose header has no tail offset is still being written (or its writer
    // stopped): what it holds is not the whole file.
    std::error_code ec;
    if (ZifIsCompressed(src) && ZifGetLength(src) == 0 && fs::file_size(source, ec) > ZIF_HEADER_SIZE) {
        ZifClose(src);
        return fail("the file is incomplete");
    }
    const std::string temp = MakeTempFile(target);
    if (temp.empty()) {
        ZifClose(src);
        return fail(Errno("cannot make a temporary file"));
    }
    bool ok;
    try {
        if (ZifIsCompressed(src) == (toPacked ? 1 : 0)) {
            ZifClose(src);
            src = nullptr;
            ok = CopyBytes(source, temp, why);
        } else {
            ok = Recode(src, temp, toPacked, why);
        }
    } catch (const std::bad_alloc&) {
        ok = false;
        why = "out of memory";
    }
    if (src) ZifClose(src);
    if (ok) {
        // In place the rename replaces the source atomically; otherwise nothing is replaced.
        const int moved = inPlace ? tn::Rename(temp, target) : RenameNoReplace(temp, target);
        if (moved != 0) {
            why = errno == EEXIST ? "the target exists: " + target : Errno("cannot rename to the target");
            ok = false;
        }
    }
    if (!ok) {
        std::remove(temp.c_str());
        return fail(why);
    }
    return 1;
}

// ---- jobs --------------------------------------------------------------------------------

CConvertJob::CConvertJob(std::string source, std::string target, int32_t toPacked)
    : m_source(std::move(source)), m_target(std::move(target)), m_toPacked(toPacked) {}

CConvertJob::CConvertJob(const CConvertJob& other)
    : CJob(other), m_source(other.m_source), m_target(other.m_target), m_toPacked(other.m_toPacked),
      m_error(other.m_error), m_made(other.m_made) {}

CConvertJob::~CConvertJob() = default;

int CConvertJob::Run() {
    theLog.SetProgressString("Converting...");
    m_error.clear();
    m_made = ConvertResultFile(m_source, m_target, m_toPacked, &m_error) == 1;
    return m_made ? 0 : 1;
}

int ListCycleNumbers(const std::string& folder, const std::string& name, int packed,
                     std::vector<int32_t>& list) {
    list.clear();
    std::vector<std::string> files = tn::view::FindMatches(folder, name, ".tcs");
    if (files.empty()) files = tn::view::FindMatches(folder, name, packed ? ".tqfx" : ".tqf");
    for (const std::string& f : files) {
        const std::string title = Title(f);
        list.push_back(tn::view::LeadingNumber(title.substr(std::min(name.size(), title.size()))));
    }
    std::sort(list.begin(), list.end());
    // Two names of one cycle ("case3", "case0003") would convert one file twice.
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return files.empty() ? 0 : 1;
}

std::vector<CConvertJob> ListConvertJobs(const std::string& folder, const std::string& name, int fromPacked) {
    const int toPacked = fromPacked ? 0 : 1;
    std::vector<CConvertJob> jobs;
    std::set<std::string> listed;
    auto add = [&](const std::string& wanted, const char* targetExt) {
        const std::string found = tn::FindFileNoCase(wanted).string();
        if (found.empty() || !listed.insert(found).second) return;
        jobs.emplace_back(found, ReplaceExtension(found, targetExt), toPacked);
    };
    const char* tqf = fromPacked ? ".tqfx" : ".tqf";
    const char* tqfTo = fromPacked ? "tqf" : "tqfx";
    add(MakeFileName(folder, name, fromPacked ? ".fsx" : ".fse"), fromPacked ? "fse" : "fsx");
    // Versions up to 010001 keep their final frame without a cycle number.
    add(MakeFileName(folder, name, tqf), tqfTo);
    std::vector<int32_t> cycles;
    ListCycleNumbers(folder, name, fromPacked, cycles);
    for (int32_t c : cycles) {
        add(MakeCycleFileName(folder, name, tqf, 1, c, cycles), tqfTo);
        add(MakeCycleFileName(folder, name, fromPacked ? ".aemx" : ".aem", 1, c, cycles),
            fromPacked ? "aem" : "aemx");
    }
    for (const std::string& f : tn::view::FindMatches(folder, name, fromPacked ? ".tqrx" : ".tqr"))
        if (listed.insert(f).second)
            jobs.emplace_back(f, ReplaceExtension(f, fromPacked ? "tqr" : "tqrx"), toPacked);
    return jobs;
}

// ---- the set -----------------------------------------------------------------------------

int ConvertResultSet(const std::string& projectPath, int toPacked, std::string* report) {
    auto note = [&](const std::string& line) {
        tn::DebugOutF("%s\n", line.c_str());
        if (report) *report += line + "\n";
    };
    const int form = FormOf(projectPath);
    if (form < 0) {
        note(projectPath + ": not a result project");
        return 0;
    }
    toPacked = toPacked ? 1 : 0;
    if (form == toPacked) return 1;
    const std::string folder = Folder(projectPath), name = Title(projectPath);

    std::vector<CConvertJob> jobs = ListConvertJobs(folder, name, form);
    std::vector<CJob*> pointers;
    for (CConvertJob& j : jobs)
        pointers.push_back(&j);
    const int count = int(jobs.size());
    const int succeeded = count ? TNJOBLOG_OpenProgressDialog(pointers.data(), count, 1) : 0;
    if (succeeded != count) {
        for (const CConvertJob& j : jobs)
            if (!j.m_error.empty()) note(j.m_source + ": " + j.m_error);
        if (theLog.CancelRequested()) note("The conversion was cancelled.");
        RemoveTargets(jobs, note);
        return 0;
    }
    // Every companion of the new form is complete; the project file moves last of all.
    const std::string moved = ReplaceExtension(projectPath, toPacked ? "rltx" : "rlt");
    if (RenameNoReplace(projectPath, moved) != 0) {
        note(Errno((projectPath + ": cannot rename to " + moved).c_str()));
        RemoveTargets(jobs, note);
        return 0;
    }
    SyncPath(folder, O_RDONLY | O_DIRECTORY);
    // Only now the old companions are no longer the project's data.
    for (const CConvertJob& j : jobs) {
        if (SameFile(j.m_source, j.m_target)) continue;
        if (std::remove(j.m_source.c_str()) != 0) note(Errno((j.m_source + ": cannot remove").c_str()));
    }
    return 1;
}

std::string ResultCopyFolder(const std::string& projectPath, int toPacked) {
    const fs::path folder =
        fs::path(projectPath).parent_path().empty() ? fs::path(".") : fs::path(projectPath).parent_path();
    const std::string base = (folder.filename().empty() ? folder.parent_path() : folder).string() +
                             (toPacked ? "_packed" : "_plain");
    std::string target = base;
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec); ++n)
        target = base + std::to_string(n);
    return target;
}

std::string CopyResultSet(const std::string& projectPath, const std::string& target, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return std::string();
    };
    const fs::path project(projectPath);
    const fs::path folder = project.parent_path().empty() ? fs::path(".") : project.parent_path();
    const std::string name = Title(projectPath);
    std::error_code ec;
    // Filled under a temporary name, renamed to the target when complete.
    std::string why;
    const fs::path part = tn::MakeUniqueFolder(fs::path(target).parent_path(),
                                               fs::path(target).filename().string() + ".part_", &why);
    if (part.empty()) return fail("cannot create a folder beside " + folder.string() + ": " + why);
    // mkdtemp makes the folder private; the copy gets the permissions of any new folder.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(part.c_str(), 0777 & ~mask);
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        const std::string file = e.path().filename().string();
        if (!e.is_regular_file() || file.size() < name.size() ||
            !tn::EqualsNoCase(file.substr(0, name.size()), name))
            continue;
        if (std::string why; !tn::CopyFileAtomic(e.path(), part / file, &why)) {
            fs::remove_all(part, ec);
            return fail(e.path().string() + ": cannot copy: " + why);
        }
    }
    if (ec) {
        const std::string why = folder.string() + ": " + ec.message();
        fs::remove_all(part, ec);
        return fail(why);
    }
    SyncPath(part.string(), O_RDONLY | O_DIRECTORY);
    if (RenameNoReplace(part.string(), target) != 0) {
        const std::string why = Errno((part.string() + ": cannot rename to " + target).c_str());
        fs::remove_all(part, ec);
        return fail(why);
    }
    return (fs::path(target) / project.filename()).string();
}

int ConvertResultProject(int toPacked, std::string* report) {
    CResultProject* p = theResultProject;
    if (!p) return 0;
    tn::view::IResultHost& host = tn::view::ResultHost();
    host.StopFolderWatcher();
    const std::string old = p->GetPath();
    const int ok = ConvertResultSet(old, toPacked, report);
    if (ok) p->SetConvertedPath(ReplaceExtension(old, toPacked ? "rltx" : "rlt"), toPacked ? 1 : 0);
    host.StartFolderWatcher(p->GetDirectory());
    host.RefreshProject();
    return ok;
}
