// Checked file operations, atomic replace and the fault-injection seam for tests.
//
// Writes, flushes and renames of files the suite saves go through Write/Flush/Rename so
// tests can make the Nth call fail (once or from then on) and check that the old or the
// new file is intact. Files are saved with AtomicFile: written beside the target, flushed,
// synced and renamed over it, so a failure at any step leaves the old file untouched.
//
// Project and result folders may be shared with other users, who can plant a symbolic link
// where the suite will save, at the file or at any folder on its path. Every file the suite
// writes is therefore created here: the path is walked one folder at a time (openat with
// O_NOFOLLOW), a link on the way is followed only where no other user could have put it (see
// OpenSaveFolder), the temporary is created O_EXCL | O_NOFOLLOW in the folder opened once and
// renamed over the directory entry itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace tn {

// fwrite that reports a short write; returns the number of bytes written.
std::size_t Write(std::FILE* f, const void* data, std::size_t size);
// fflush + fsync; 0 on success, -1 on failure (errno set).
int Flush(std::FILE* f);
// rename(2); 0 on success, -1 on failure (errno set).
int Rename(const std::filesystem::path& from, const std::filesystem::path& to);
// renameat(2) with the same fault seam as Rename.
int RenameAt(int fromFolder, const char* from, int toFolder, const char* to);

// Fault injection for tests. The Nth call (1-based) of `op` after Inject fails with ENOSPC
// (writes) or EIO; with sticky it and every later call fail. After InjectKill the process
// is killed (SIGKILL) at the Nth call instead, before it does anything: a test tool uses it
// to stop a real save at a chosen point. Reset clears all faults.
namespace fault {
enum class Op { Write, Flush, Rename };
void Inject(Op op, int nth, bool sticky = false);
void InjectKill(Op op, int nth);
void Reset();
}  // namespace fault

// What a save does when its target is a symbolic link. Refuse (the default): the save fails
// with a message naming the link and nothing is written. ReplaceLink: the link itself is
// replaced by the new file and the file it pointed to stays as it was. No policy writes
// through a link. The user asks for ReplaceLink with TARNOVALIS_SAVE_REPLACES_LINKS=1 (read
// once, unless a program set the policy first).
enum class LinkPolicy { Refuse, ReplaceLink };
void SetSaveLinkPolicy(LinkPolicy policy);
LinkPolicy SaveLinkPolicy();

// Who may read a file the suite writes. Shared: the usual 0666 less the umask. Private (keys,
// dumps, a user's database): 0600, and every folder on the way must be one nobody but the user
// (or root) can change: owned by the user or root and writable by no one else, unless sticky.
enum class FileAccess { Shared, Private };

// Opens `folder` (O_PATH | O_DIRECTORY) to create files in, walking it from "/" (or the current
// folder for a relative path) one name at a time. A symbolic link on the way is followed only
// when it is the user's or root's and sits in a folder nobody else can change (as above); any
// other link is refused, as is, for a Private file, a folder on the way that others may change.
// With `create`, missing folders are made (0777 less the umask; 0700 for Private). Returns -1
// with errno set and, in `why`, the reason naming the folder at fault.
int OpenSaveFolder(const std::filesystem::path& folder, FileAccess access, std::string* why = nullptr,
                   bool create = false);
// Makes `folder` and the folders above it through OpenSaveFolder; false with a message.
bool MakeFolders(const std::filesystem::path& folder, FileAccess access = FileAccess::Shared,
                 std::string* error = nullptr);
// open(2) of a file to write in place (`flags` as open's; O_NOFOLLOW and O_CLOEXEC are added)
// in a folder opened by OpenSaveFolder: a link at the file is never followed (ELOOP). New files
// get 0666 (Shared) or 0600 (Private) less the umask. -1 with errno and `why` on failure.
int OpenForWrite(const std::filesystem::path& file, int flags, FileAccess access = FileAccess::Shared,
                 std::string* why = nullptr);

// For a library that opens a file by its name itself (SQLite): `file` with its folder walked as
// OpenSaveFolder does and spelled as that folder's real path, so no link is left on it (open it
// so that a link swapped in since is refused, SQLITE_OPEN_NOFOLLOW). A link at the file itself
// is refused. Empty, with the reason in `why`, on failure.
std::filesystem::path ResolveSavePath(const std::filesystem::path& file,
                                      FileAccess access = FileAccess::Shared, std::string* why = nullptr);

// mkstemp and mkdtemp in `folder`, walked as OpenSaveFolder does: a new empty file (0600) or
// folder (0700) named `prefix`, six random letters and digits, then `suffix`, never one that was
// there. Returns its path; empty, with the reason in `why`, when none could be made.
std::filesystem::path MakeUniqueFile(const std::filesystem::path& folder, std::string_view prefix,
                                     std::string_view suffix = {}, std::string* why = nullptr);
std::filesystem::path MakeUniqueFolder(const std::filesystem::path& folder, std::string_view prefix,
                                       std::string* why = nullptr);

// Saves a file so that the target is either the old file or the complete new one.
//   States: Idle -open-> Writing -commit-> Committed
//                         Writing -abandon/destructor/failure-> Idle (temp removed)
//   1. The target is never touched before the new content is complete and flushed.
//   2. The temporary file lives in the target's folder, so the rename is atomic.
//   3. Temporary and rename both go through the folder opened by open() (OpenSaveFolder), never
//      through a symbolic link: the rename replaces the directory entry, not what a link points to.
//   4. A new file's mode comes from the umask (0600 for Private); a replaced file keeps its
//      permissions only when lstat shows a regular file of the user's own.
//   5. The temporary, "<target>.tmpXXXXXX", holds a lock (an open-file-description write
//      lock) from its creation until it has been renamed or removed: a temporary nobody
//      holds was left by a save that was killed (RemoveStaleTemporaries).
class AtomicFile {
public:
    explicit AtomicFile(std::filesystem::path target, FileAccess access = FileAccess::Shared);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool open(std::string* error = nullptr);
    std::FILE* file() const { return f_; }
    // Flushes, syncs, closes and renames over the target; any failure removes the
    // temporary file, keeps the old target and returns false with a message.
    bool commit(std::string* error = nullptr);
    void abandon();
    const std::filesystem::path& target() const { return target_; }

private:
    std::filesystem::path target_;
    FileAccess access_;
    std::filesystem::path temp_; // for messages; the file is temp_.filename() in folder_
    int folder_ = -1;
    std::FILE* f_ = nullptr;
};

bool WriteFileAtomic(const std::filesystem::path& target, const void* data, std::size_t size,
                     std::string* error = nullptr, FileAccess access = FileAccess::Shared);
// Copies `from` (read as it is) to `to` through AtomicFile; false with a message.
bool CopyFileAtomic(const std::filesystem::path& from, const std::filesystem::path& to,
                    std::string* error = nullptr, FileAccess access = FileAccess::Shared);

// Whether `name` is a temporary of a save of `target` (both file names): "<target>.tmpXXXXXX"
// (six hex digits, AtomicFile's naming), or a temporary of one of those, to any depth
// ("<target>.tmpXXXXXX.tmpYYYYYY": a temporary itself saved through AtomicFile).
bool IsSaveTemporaryOf(std::string_view name, std::string_view target);

// Removes what killed saves of `file` left beside it: its temporaries (IsSaveTemporaryOf) that
// are plain files of this user, never followed through a link, and that no process holds
// (a lock on them, see AtomicFile). Programs call it when they open a file they save. With
// `owner` (the project file of a set of files one program saves together), nothing is removed
// while another process holds a lock on the owner: its save of the set may be under way.
// Returns how many were removed; a folder that cannot be read removes nothing.
int RemoveStaleTemporaries(const std::filesystem::path& file, const std::filesystem::path& owner = {});
// The same for the temporaries of every file of `folder` whose name `owned` accepts (a folder,
// or a project, whose lock the caller holds).
int RemoveStaleTemporariesIn(const std::filesystem::path& folder, bool (*owned)(std::string_view target, void* context),
                             void* context = nullptr);
bool ReadFileBytes(const std::filesystem::path& file, std::vector<uint8_t>& out,
                   std::string* error = nullptr);

// Reads a file named by a file from someone else (a state's picture) as it was checked: `relative`
// is opened once, beneath the folder `folder` (a descriptor), with no ".." and no symbolic link
// anywhere on it (openat2 RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS, else one O_NOFOLLOW step at a
// time); it must be a regular file owned by the user or by `owner`, and it is read from that
// descriptor. False with the reason ("is a symbolic link", "belongs to user 65534") in `why`;
// errno is ENOENT when the file does not exist.
bool ReadFileBeneath(int folder, const std::filesystem::path& relative, uid_t owner,
                     std::vector<uint8_t>& out, std::string* why = nullptr);

// fopen(3) (modes r, w, a, optionally + b x) for files written in place (logs, result
// frames): when the mode writes, the file is opened through OpenForWrite (a link at the file
// fails with ELOOP, one on its folders as OpenSaveFolder says); a plain read follows links as
// fopen does.
std::FILE* OpenInPlace(const std::filesystem::path& file, const char* mode,
                       FileAccess access = FileAccess::Shared);

// A folder of its own under the temporary folder ($TMPDIR, else /tmp): made by mkdtemp (mode
// 0700, a name nobody can guess) and removed with everything in it. Scratch files go there,
// never to a fixed name in a folder others can write. path() is empty when it could not be made.
// The name carries the process id ("<prefix>-<pid>-XXXXXX"): a process killed before it could
// remove its folder leaves it behind, and the next one made with the same prefix removes this
// user's folders of processes that are gone.
class PrivateTempDir {
public:
    explicit PrivateTempDir(std::string_view prefix = "tn");
    ~PrivateTempDir();
    PrivateTempDir(const PrivateTempDir&) = delete;
    PrivateTempDir& operator=(const PrivateTempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // Leaves the folder in place (its new owner removes it).
    std::filesystem::path release();

private:
    std::filesystem::path path_;
};

// Whether code in a file or folder may be run with the user's rights: it must be owned by the
// user or root and writable by nobody else (no group or other write bit). `fd` is open on it
// (checked with fstat, so a swapped name cannot change the answer). Empty when trusted, else
// why not ("owned by user 65534", "writable by others").
std::string WhyNotTrusted(int fd, bool folder);

// Finds a file the suite wrote itself: the exact name first, then a case-blind match in
// the same folder. Empty when neither exists.
std::filesystem::path FindFileNoCase(const std::filesystem::path& file);
// A path read from a file or command line: '\\' separators become '/'.
std::filesystem::path PathFromText(std::string_view text);

}  // namespace tn
