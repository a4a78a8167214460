// Crash handler (see crashhandler.h).
//
// Flow of a crash:
//   faulting thread (signal handler, alternate stack)
//     -> captures signal, registers and its own backtrace into the one request
//     -> wakes the dump thread and waits for it
//   dump thread (started at installation, own stack)
//     -> asks every other thread for its backtrace (a real-time signal, short time limit)
//     -> creates the dump exclusively, writes it, tells the user, starts the mailer
//   faulting thread -> _exit(128 + signal)
//     -> names every frame from its file's symbols (elfsymbols.h: files mapped, never read
//        through the allocator)
// Invariants:
//   1. Nothing on the crash path allocates or takes a lock another thread may hold; all
//      buffers are static and filled at installation or by system calls.
//   2. Only the first crashing thread writes a dump; later ones wait for the exit.
//   3. A fault of the dump thread itself ends the process at once.
#include "common/crash/crashhandler.h"

#include "common/crash/elfsymbols.h"
#include "platform/base/fileio.h"
#include "platform/base/settings.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cxxabi.h>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <filesystem>
#include <pthread.h>
#include <semaphore.h>
#include <spawn.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

#ifndef TN_VERSION
#define TN_VERSION "unknown"
#endif

extern char** environ;

namespace {

constexpr int kMaxFrames = 128;
constexpr std::size_t kAltStackSize = 256 * 1024;
constexpr std::size_t kDumpThreadStack = 512 * 1024;
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE};

struct CrashRequest {
    int signo = 0;
    siginfo_t info{};
    mcontext_t context{}; // the registers only: the kernel's frame may be shorter than ucontext_t
    bool hasContext = false;
    pid_t tid = 0;
    void* frames[kMaxFrames];
    int frameCount = 0;
    uintptr_t pc = 0;       // where the crashed code's frames start in `frames`
    bool jumped = false;    // a call jumped to `jumpedTo`, where there is no code
    uintptr_t jumpedTo = 0;
};

// Process-wide state, filled once at installation.
char g_programPath[4096];
char g_programDir[4096];
char g_caption[256];
char g_dumpDir[4096];
// The dump folder, opened once when it was made (no link followed on its path): at crash time
// the dump is created in it by descriptor, with nothing allocated.
int g_dumpDirFd = -1;
char g_tempDir[4096];
char g_cmdline[8192];
std::size_t g_cmdlineSize = 0;
bool g_debug = false;
bool g_hasDisplay = false;
unsigned g_flags = 0;
std::atomic<bool> g_unattended{false};
std::atomic<CrashNotifyFn> g_notifier{nullptr};
char g_note[1024]; // set by the terminate handler before it aborts

std::atomic<bool> g_installed{false};
std::atomic<int> g_crashing{0};
std::atomic<pid_t> g_dumpTid{0};
std::atomic<pid_t> g_crashTid{0};
std::atomic<bool> g_requestPosted{false};
bool g_dumpThreadReady = false;
sem_t g_requestSem;
sem_t g_doneSem;
CrashRequest g_request;

// Backtraces of the other threads, fetched one thread at a time.
int g_threadSignal = 0;
std::atomic<pid_t> g_btTarget{0};
std::atomic<int> g_btCount{-1};
void* g_btFrames[kMaxFrames];
uintptr_t g_btPc = 0; // the interrupted instruction of the thread that answered

// The process's mappings as /proc/self/maps gave them at the dump, and the files the frames'
// code comes from, mapped once per dump.
char g_maps[512 * 1024];
std::size_t g_mapsSize = 0;
struct MappedFile {
    char path[1024];
    const unsigned char* data;
    std::size_t size;
};
constexpr int kMaxMappedFiles = 32;
MappedFile g_files[kMaxMappedFiles];
int g_fileCount = 0;

pid_t CurrentTid() {
    return static_cast<pid_t>(syscall(SYS_gettid));
}

uintptr_t ProgramCounter(const ucontext_t* uc) {
#if defined(__x86_64__)
    return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(uc->uc_mcontext.pc);
#else
    (void)uc;
    return 0;
#endif
}

// Reads a word of this process's memory without faulting when it is not mapped.
bool ReadWord(uintptr_t address, uintptr_t* out) {
    iovec local{out, sizeof *out};
    iovec remote{reinterpret_cast<void*>(address), sizeof *out};
    return syscall(SYS_process_vm_readv, getpid(), &local, 1, &remote, 1, 0) == static_cast<long>(sizeof *out);
}

// A fault on fetching the instruction itself (a call through a null or stray pointer) stops
// every unwinder at once: no unwind table covers that address. The interrupted context is made
// the caller's, as the return would have left it, so that the backtrace starts there. True
// when it was (`*target` the address jumped to).
bool UnwindFromCaller(int sig, const siginfo_t* info, ucontext_t* uc, uintptr_t* target) {
    if ((sig != SIGSEGV && sig != SIGBUS) || !info || !uc) return false;
    const uintptr_t pc = ProgramCounter(uc);
    if (reinterpret_cast<uintptr_t>(info->si_addr) != pc) return false;
#if defined(__x86_64__)
    uintptr_t ret = 0;
    const uintptr_t sp = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
    if (!ReadWord(sp, &ret)) return false;
    uc->uc_mcontext.gregs[REG_RIP] = static_cast<greg_t>(ret);
    uc->uc_mcontext.gregs[REG_RSP] = static_cast<greg_t>(sp + sizeof ret);
#elif defined(__aarch64__)
    uc->uc_mcontext.pc = uc->uc_mcontext.regs[30];
#else
    return false;
#endif
    *target = pc;
    return true;
}

void CopyText(char* dst, std::size_t size, const std::string& src) {
    std::size_t n = src.size() < size - 1 ? src.size() : size - 1;
    std::memcpy(dst, src.data(), n);
    dst[n] = 0;
}

// Formats into a fixed buffer and writes it to fd; used on the crash path, where nothing
// may allocate.
class FdWriter {
public:
    explicit FdWriter(int fd) : fd_(fd) {}
    bool ok() const { return ok_; }
    int error() const { return error_; }
    void raw(const char* p, std::size_t n) {
        while (n > 0 && ok_) {
            ssize_t w = ::write(fd_, p, n);
            if (w < 0) {
                if (errno == EINTR) continue;
                ok_ = false;
                error_ = errno;
                return;
            }
            p += w;
            n -= static_cast<std::size_t>(w);
        }
    }
    void text(const char* s) { raw(s, std::strlen(s)); }
    void printf(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
        char buf[1024];
        va_list ap;
        va_start(ap, fmt);
        int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
        va_end(ap);
        if (n < 0) return;
        raw(buf, static_cast<std::size_t>(n) < sizeof buf ? static_cast<std::size_t>(n) : sizeof buf - 1);
    }
    // Copies a file's content (/proc files report no size, so read to the end).
    void fileContent(const char* path) {
        int in = ::open(path, O_RDONLY | O_CLOEXEC);
        if (in < 0) {
            printf("(cannot read %s: error %d)\n", path, errno);
            return;
        }
        char buf[4096];
        for (;;) {
            ssize_t r = ::read(in, buf, sizeof buf);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            raw(buf, static_cast<std::size_t>(r));
        }
        ::close(in);
    }

private:
    int fd_;
    bool ok_ = true;
    int error_ = 0;
};

void DebugLine(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void DebugLine(const char* fmt, ...) {
    if (!g_debug) return;
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n > 0) FdWriter(2).raw(buf, static_cast<std::size_t>(n) < sizeof buf ? n : sizeof buf - 1);
}

const char* SignalName(int sig) {
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGABRT:
        return "SIGABRT";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    default:
        return "signal";
    }
}

// ---- installation -------------------------------------------------------------------

// Creates "<documents>/Tarnovalis" (with the documents folder when it is missing) and
// remembers it; leaves the folder empty when it cannot be made.
void CreateDumpFolder() {
    g_dumpDir[0] = 0;
    if (g_dumpDirFd >= 0) ::close(g_dumpDirFd);
    g_dumpDirFd = -1;
    std::filesystem::path docs = tn::DocumentsFolder();
    if (docs.empty()) return;
    std::filesystem::path dir = docs / "Tarnovalis";
    // A dump holds the program's memory: its folder is private, made 0700 when missing.
    g_dumpDirFd = tn::OpenSaveFolder(dir, tn::FileAccess::Private, nullptr, true);
    if (g_dumpDirFd < 0) return;
    CopyText(g_dumpDir, sizeof g_dumpDir, dir.string());
}

void ReadProgramPath() {
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return;
    buf[n] = 0;
    std::filesystem::path p(buf);
    CopyText(g_programPath, sizeof g_programPath, p.string());
    CopyText(g_programDir, sizeof g_programDir, p.parent_path().string());
    CopyText(g_caption, sizeof g_caption, p.stem().string());
}

void ReadCommandLine() {
    g_cmdlineSize = 0;
    int fd = ::open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    for (;;) {
        ssize_t r = ::read(fd, g_cmdline + g_cmdlineSize, sizeof g_cmdline - 1 - g_cmdlineSize);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        g_cmdlineSize += static_cast<std::size_t>(r);
        if (g_cmdlineSize >= sizeof g_cmdline - 1) break;
    }
    ::close(fd);
}

// Keeps the record of an exception that reaches the top of a thread, then aborts into the
// signal handler, which puts it into the dump.
[[noreturn]] void OnTerminate() {
    std::string note = "std::terminate called";
    if (std::type_info* t = abi::__cxa_current_exception_type()) {
        int status = 0;
        char* dem = abi::__cxa_demangle(t->name(), nullptr, nullptr, &status);
        note = std::string("uncaught exception of type ") + (status == 0 && dem ? dem : t->name());
        std::free(dem);
        try {
            throw;
        } catch (const std::exception& e) {
            note += ": ";
            note += e.what();
        } catch (...) {
        }
    }
    CopyText(g_note, sizeof g_note, note);
    std::abort();
}

// ---- crash path ---------------------------------------------------------------------

void OnThreadBacktraceRequest(int, siginfo_t*, void* context) {
    const int saved = errno;
    if (CurrentTid() == g_btTarget.load()) {
        g_btPc = context ? ProgramCounter(static_cast<const ucontext_t*>(context)) : 0;
        g_btCount.store(backtrace(g_btFrames, kMaxFrames));
    }
    errno = saved;
}

// ---- naming the frames ------------------------------------------------------------------

void LoadMaps() {
    g_mapsSize = 0;
    int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    for (;;) {
        ssize_t r = ::read(fd, g_maps + g_mapsSize, sizeof g_maps - 1 - g_mapsSize);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        g_mapsSize += static_cast<std::size_t>(r);
        if (g_mapsSize >= sizeof g_maps - 1) break;
    }
    ::close(fd);
    g_maps[g_mapsSize] = 0;
}

uint64_t ParseHex(const char*& p, const char* end) {
    uint64_t v = 0;
    for (; p < end; ++p) {
        const char c = *p;
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0) break;
        v = v * 16 + static_cast<uint64_t>(d);
    }
    return v;
}

// The mapping that holds `address`: its start, its file offset and its file ("" for none).
bool FindMapping(uintptr_t address, uintptr_t* start, uint64_t* offset, char* path, std::size_t room) {
    const char* p = g_maps;
    const char* const end = g_maps + g_mapsSize;
    while (p < end) {
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (!eol) eol = end;
        // "start-end perms offset dev inode   path"
        const char* q = p;
        const uint64_t from = ParseHex(q, eol);
        if (q < eol && *q == '-') ++q;
        const uint64_t to = ParseHex(q, eol);
        if (address >= from && address < to) {
            int field = 0;
            for (; q < eol && field < 4; ++field) { // perms, offset, dev, inode
                while (q < eol && *q == ' ') ++q;
                if (field == 1) {
                    *offset = ParseHex(q, eol);
                } else {
                    while (q < eol && *q != ' ') ++q;
                }
            }
            while (q < eol && *q == ' ') ++q;
            std::size_t n = static_cast<std::size_t>(eol - q);
            if (n >= room) n = room - 1;
            std::memcpy(path, q, n);
            path[n] = 0;
            *start = static_cast<uintptr_t>(from);
            return true;
        }
        p = eol + 1;
    }
    return false;
}

const MappedFile* MapFile(const char* path) {
    for (int i = 0; i < g_fileCount; ++i)
        if (std::strcmp(g_files[i].path, path) == 0) return g_files[i].data ? &g_files[i] : nullptr;
    if (g_fileCount == kMaxMappedFiles) return nullptr;
    MappedFile& f = g_files[g_fileCount++];
    std::snprintf(f.path, sizeof f.path, "%s", path);
    f.data = nullptr;
    f.size = 0;
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        void* m = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (m != MAP_FAILED) {
            f.data = static_cast<const unsigned char*>(m);
            f.size = static_cast<std::size_t>(st.st_size);
        }
    }
    ::close(fd);
    return f.data ? &f : nullptr;
}

void UnmapFiles() {
    for (int i = 0; i < g_fileCount; ++i)
        if (g_files[i].data) ::munmap(const_cast<unsigned char*>(g_files[i].data), g_files[i].size);
    g_fileCount = 0;
}

// One frame: "<file>(<function>+0x<offset>) [0x<address>]". A return address is looked up one
// byte back, inside the call that it follows (a call may end its function).
void WriteFrame(FdWriter& w, uintptr_t address, bool returnAddress) {
    const uintptr_t at = returnAddress && address > 0 ? address - 1 : address;
    uintptr_t start = 0;
    uint64_t offset = 0;
    char path[1024];
    if (!FindMapping(at, &start, &offset, path, sizeof path) || path[0] == 0) {
        w.printf("  [0x%lx]\n", static_cast<unsigned long>(address));
        return;
    }
    const uint64_t fileOffset = at - start + offset;
    const unsigned back = returnAddress ? 1 : 0;
    uint64_t imageAddress = 0;
    tn::crash::ElfFunction fn;
    if (const MappedFile* f = path[0] == '/' ? MapFile(path) : nullptr;
        f && tn::crash::ElfAddressOfFileOffset(f->data, f->size, fileOffset, &imageAddress) &&
        tn::crash::ElfFunctionAt(f->data, f->size, imageAddress, &fn)) {
        w.printf("  %s(%.*s+0x%lx) [0x%lx]\n", path, static_cast<int>(fn.nameLength < 4000 ? fn.nameLength : 4000),
                 fn.name, static_cast<unsigned long>(fn.offset + back), static_cast<unsigned long>(address));
        return;
    }
    w.printf("  %s(+0x%lx) [0x%lx]\n", path, static_cast<unsigned long>(fileOffset + back),
             static_cast<unsigned long>(address));
}

// The frames from the interrupted instruction `pc` on (a return address itself when
// `pcIsReturn`); the handler's own frames before it are left out (all are written when it is
// not among them).
void WriteFrames(FdWriter& w, void* const* frames, int count, uintptr_t pc, bool pcIsReturn = false) {
    if (count <= 0) {
        w.text("  (no frames)\n");
        return;
    }
    int first = 0;
    for (int i = 0; i < count; ++i)
        if (reinterpret_cast<uintptr_t>(frames[i]) == pc && pc != 0) {
            first = i;
            break;
        }
    for (int i = first; i < count && w.ok(); ++i)
        WriteFrame(w, reinterpret_cast<uintptr_t>(frames[i]), i != first || pc == 0 || pcIsReturn);
}

void WriteThreadName(FdWriter& w, pid_t tid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/comm", static_cast<int>(tid));
    char name[64] = {0};
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ssize_t r = ::read(fd, name, sizeof name - 1);
        ::close(fd);
        if (r > 0) {
            name[r] = 0;
            if (char* nl = std::strchr(name, '\n')) *nl = 0;
        }
    }
    w.printf(" (%s)", name);
}

// Whether thread `tid` blocks signal `sig` (its "SigBlk" in /proc): it would never answer.
bool ThreadBlocks(pid_t tid, int sig) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/status", static_cast<int>(tid));
    char buf[4096];
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (n <= 0) return false;
    buf[n] = 0;
    const char* at = std::strstr(buf, "\nSigBlk:");
    if (!at) return false;
    const char* p = at + 9;
    while (*p == ' ' || *p == '\t') ++p;
    const uint64_t mask = ParseHex(p, buf + n);
    return sig >= 1 && sig <= 64 && (mask >> (sig - 1)) & 1u;
}

void WriteOtherThreads(FdWriter& w, pid_t crashed) {
    int dir = ::open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    alignas(8) char buf[8192];
    const pid_t self = CurrentTid();
    const pid_t pid = getpid();
    for (;;) {
        long n = syscall(SYS_getdents64, dir, buf, sizeof buf);
        if (n <= 0) break;
        for (long off = 0; off < n;) {
            struct Dirent64 {
                uint64_t ino;
                int64_t off;
                unsigned short reclen;
                unsigned char type;
                char name[1];
            };
            auto* d = reinterpret_cast<Dirent64*>(buf + off);
            off += d->reclen;
            if (d->name[0] < '0' || d->name[0] > '9') continue;
            pid_t tid = static_cast<pid_t>(std::atoi(d->name));
            if (tid == self || tid == crashed) continue;
            w.printf("\nthread %d", static_cast<int>(tid));
            WriteThreadName(w, tid);
            w.text(":\n");
            int count = -1;
            if (g_threadSignal > 0 && ThreadBlocks(tid, g_threadSignal)) {
                w.text("  (no backtrace: the thread blocks signals)\n");
                continue;
            }
            if (g_threadSignal > 0) {
                g_btCount.store(-1);
                g_btTarget.store(tid);
                if (syscall(SYS_tgkill, pid, tid, g_threadSignal) == 0) {
                    // A thread that blocks the signal never answers: wait a short while only.
                    for (int i = 0; i < 200 && (count = g_btCount.load()) < 0; ++i)
                        usleep(1000);
                }
                g_btTarget.store(0);
            }
            if (count < 0)
                w.text("  (no backtrace: the thread did not answer)\n");
            else
                WriteFrames(w, g_btFrames, count, g_btPc);
        }
    }
    ::close(dir);
}

void WriteRegisters(FdWriter& w, const CrashRequest& r) {
    w.text("\nregisters:\n");
    if (!r.hasContext) {
        w.text("  (not available)\n");
        return;
    }
#if defined(__x86_64__)
    static const struct {
        const char* name;
        int reg;
    } regs[] = {{"rax", REG_RAX}, {"rbx", REG_RBX}, {"rcx", REG_RCX},   {"rdx", REG_RDX}, {"rsi", REG_RSI},
                {"rdi", REG_RDI}, {"rbp", REG_RBP}, {"rsp", REG_RSP},   {"r8", REG_R8},   {"r9", REG_R9},
                {"r10", REG_R10}, {"r11", REG_R11}, {"r12", REG_R12},   {"r13", REG_R13}, {"r14", REG_R14},
                {"r15", REG_R15}, {"rip", REG_RIP}, {"eflags", REG_EFL}};
    for (const auto& g : regs)
        w.printf("  %-6s 0x%016llx\n", g.name, static_cast<unsigned long long>(r.context.gregs[g.reg]));
#elif defined(__aarch64__)
    for (int i = 0; i < 31; ++i)
        w.printf("  x%-5d 0x%016llx\n", i, static_cast<unsigned long long>(r.context.regs[i]));
    w.printf("  sp     0x%016llx\n", static_cast<unsigned long long>(r.context.sp));
    w.printf("  pc     0x%016llx\n", static_cast<unsigned long long>(r.context.pc));
    w.printf("  pstate 0x%016llx\n", static_cast<unsigned long long>(r.context.pstate));
#else
    w.text("  (not recorded on this machine)\n");
#endif
}

// Creates the dump file exclusively: "<caption>.dmp", then "<caption>001.dmp" and so on in
// the dump folder; else a unique name in the temporary folder. Never opens an existing file.
int CreateDumpFile(char* path, std::size_t size, int* error) {
    *error = 0;
    if (g_dumpDir[0] && g_dumpDirFd >= 0 && g_caption[0]) {
        const std::size_t dirLength = std::strlen(g_dumpDir);
        for (int i = 0; i < 1000; ++i) {
            const int n = i == 0 ? std::snprintf(path, size, "%s/%s.dmp", g_dumpDir, g_caption)
                                 : std::snprintf(path, size, "%s/%s%03d.dmp", g_dumpDir, g_caption, i);
            if (n < 0 || std::size_t(n) >= size) break;
            const char* name = path + dirLength + 1; // the file's name in the folder opened at start
            // direct-write: at crash time, by descriptor in the folder OpenSaveFolder opened
            int fd = ::openat(g_dumpDirFd, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd >= 0) return fd;
            *error = errno;
            if (errno != EEXIST) break;
        }
    }
    std::snprintf(path, size, "%s/%s-XXXXXX.dmp", g_tempDir, g_caption[0] ? g_caption : "tarnovalis");
    // direct-write: at crash time, mkostemps under the temporary folder
    int fd = mkostemps(path, 4, O_CLOEXEC);
    if (fd < 0) *error = errno;
    return fd;
}

void StartMailer(const char* dumpPath) {
    if (g_flags & kCrashNoMailer) return;
    char mailer[4096 + 16];
    std::snprintf(mailer, sizeof mailer, "%s/tnmailer", g_programDir);
    if (!g_programDir[0] || ::access(mailer, X_OK) != 0) return; // no mailer: nothing to report
    char desc[] = "-Desc";
    char* argv[] = {mailer, desc, const_cast<char*>(dumpPath), nullptr};
    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0) return;
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    // Its own session, so that it outlives us and our process group.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);
    pid_t child = 0;
    posix_spawn(&child, mailer, nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
}

// Shows `text` in a message box through the helper program beside us and waits until the
// user has read it; false when there is no helper or it could not be started.
bool ShowCrashBox(const char* text) {
    char box[4096 + 16];
    std::snprintf(box, sizeof box, "%s/tncrashbox", g_programDir);
    if (!g_programDir[0] || ::access(box, X_OK) != 0) return false;
    char* argv[] = {box, g_caption, const_cast<char*>(text), nullptr};
    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0) return false;
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
    pid_t child = 0;
    const bool started = posix_spawn(&child, box, nullptr, &attr, argv, environ) == 0;
    posix_spawnattr_destroy(&attr);
    if (!started) return false;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

// Tells the user: always on stderr, and in a message box when there is a display (the
// program's own notifier, else the message-box helper).
void Tell(const char* text) {
    FdWriter err(2);
    err.printf("%s: %s\n", g_caption[0] ? g_caption : "Tarnovalis", text);
    // A box waits for someone to close it: only a person who started the program is asked to.
    if (!g_hasDisplay || (g_flags & kCrashUnattended) || g_unattended.load()) return;
    if (CrashNotifyFn notifier = g_notifier.load())
        notifier(g_caption, text);
    else
        ShowCrashBox(text);
}

// Body of the dump thread for one crash; true when the dump was written completely.
bool WriteCrashDump(const CrashRequest& r) {
    DebugLine("MINIDUMP Thread(%d) is making dump in the thread(%d)\n", static_cast<int>(CurrentTid()),
              static_cast<int>(r.tid));
    DebugLine("WriteDump Step 1\n");
    char path[4096 + 300];
    int error = 0;
    int fd = CreateDumpFile(path, sizeof path, &error);
    char message[4096 + 512];
    if (fd < 0) {
        std::snprintf(message, sizeof message, "Failed to create dump file '%s' (error %d)", path, error);
        Tell(message);
        return false;
    }
    FdWriter w(fd);
    w.text("Tarnovalis crash dump 1\n");
    w.printf("program: %s\n", g_programPath);
    w.printf("version: %s\n", TN_VERSION);
    w.printf("pid: %d\n", static_cast<int>(getpid()));
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    struct tm tm {};
    gmtime_r(&now.tv_sec, &tm);
    w.printf("time: %04d-%02d-%02dT%02d:%02d:%02dZ\n", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
             tm.tm_hour, tm.tm_min, tm.tm_sec);
    w.text("command line:");
    for (std::size_t i = 0; i < g_cmdlineSize; i += std::strlen(g_cmdline + i) + 1)
        w.printf(" \"%s\"", g_cmdline + i);
    w.text("\n");
    w.printf("signal: %d (%s)\n", r.signo, SignalName(r.signo));
    w.printf("code: %d\n", r.info.si_code);
    w.printf("fault address: %p\n", r.info.si_addr);
    w.printf("crashed thread: %d\n", static_cast<int>(r.tid));
    if (g_note[0]) w.printf("note: %s\n", g_note);
    if (r.jumped)
        w.printf("note: a call jumped to 0x%lx, where there is no code; the frames start at its caller\n",
                 static_cast<unsigned long>(r.jumpedTo));
    WriteRegisters(w, r);
    LoadMaps();
    w.printf("\nthread %d", static_cast<int>(r.tid));
    WriteThreadName(w, r.tid);
    w.text(" [crashed]:\n");
    WriteFrames(w, r.frames, r.frameCount, r.pc, r.jumped);
    WriteOtherThreads(w, r.tid);
    UnmapFiles();
    w.text("\nmemory map:\n");
    w.fileContent("/proc/self/maps");
    w.text("end of dump\n");
    bool written = w.ok();
    if (::fsync(fd) != 0 && written) written = false;
    if (::close(fd) != 0) written = false;

    if (written)
        std::snprintf(message, sizeof message,
                      "Something bad happened in your program. A diagnostic file will be saved as\n%s.",
                      path);
    else
        std::snprintf(message, sizeof message, "Failed to save dump file to '%s' (error %d)", path,
                      w.error() ? w.error() : EIO);
    Tell(message);
    // The mailer gets the dump whenever the file exists, also a partial one.
    StartMailer(path);
    DebugLine("WriteDump Step 2\n");
    return written;
}

void* DumpThreadMain(void*) {
    g_dumpTid.store(CurrentTid());
    sigset_t all;
    sigfillset(&all);
    for (int s : kFatalSignals)
        sigdelset(&all, s);
    pthread_sigmask(SIG_SETMASK, &all, nullptr); // only faults of its own reach this thread
    for (;;) {
        while (sem_wait(&g_requestSem) != 0 && errno == EINTR) {
        }
        WriteCrashDump(g_request);
        sem_post(&g_doneSem);
    }
    return nullptr;
}

// Hands the request to the dump thread (once) and waits for the dump. `complete` is false
// when the capture on the crashed thread was cut short: its frames are left out.
void DispatchCrash(bool complete) {
    if (g_requestPosted.exchange(true)) return;
    if (!complete) g_request.frameCount = 0;
    if (g_dumpThreadReady) {
        sem_post(&g_requestSem);
        while (sem_wait(&g_doneSem) != 0 && errno == EINTR) {
        }
    } else {
        WriteCrashDump(g_request); // no dump thread: best effort on this stack
    }
}

void CrashExceptionFilter(int sig, siginfo_t* info, void* context) {
    if (CurrentTid() == g_dumpTid.load()) _exit(128 + sig); // the dump writer itself failed
    int expected = 0;
    if (!g_crashing.compare_exchange_strong(expected, 1)) {
        if (CurrentTid() == g_crashTid.load()) {
            // The handler itself faulted (a backtrace over a broken stack): waiting here
            // would hang the process, so dump what was captured and end.
            DispatchCrash(false);
            _exit(128 + g_request.signo);
        }
        for (;;)
            pause(); // another thread is writing the dump; the process ends with it
    }
    g_crashTid.store(CurrentTid());
    DebugLine("Exception handler %lX\n", static_cast<unsigned long>(sig));
    g_request.signo = sig;
    if (info) g_request.info = *info;
    if (context) {
        auto* uc = static_cast<ucontext_t*>(context);
        g_request.context = uc->uc_mcontext; // the registers as the fault left them
        g_request.hasContext = true;
        g_request.jumped = UnwindFromCaller(sig, info, uc, &g_request.jumpedTo);
        g_request.pc = ProgramCounter(uc);
    }
    g_request.tid = CurrentTid();
    g_request.frameCount = backtrace(g_request.frames, kMaxFrames);
    DispatchCrash(true);
    _exit(128 + sig);
}

// The alternate stack of one thread, released when the thread ends.
struct AltStack {
    void* mem = nullptr;
    ~AltStack() {
        if (!mem) return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        munmap(mem, kAltStackSize);
    }
};
thread_local AltStack t_altStack;

} // namespace

bool CrashHandlerPrepareThread() {
    if (t_altStack.mem) return true;
    void* mem = mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mem == MAP_FAILED) return false;
    stack_t ss{};
    ss.ss_sp = mem;
    ss.ss_size = kAltStackSize;
    if (sigaltstack(&ss, nullptr) != 0) {
        munmap(mem, kAltStackSize);
        return false;
    }
    t_altStack.mem = mem;
    return true;
}

void SetCrashUnattended(bool unattended) {
    g_unattended.store(unattended);
}

void SetCrashNotifier(CrashNotifyFn notifier) {
    g_notifier.store(notifier);
}

std::string CrashDumpFolder() {
    return g_dumpDir;
}

bool InstallCrashHandler(unsigned flags) {
    bool expected = false;
    if (!g_installed.compare_exchange_strong(expected, true)) return true;
    g_flags = flags;
    g_debug = std::getenv("TARNOVALIS_DEBUG") != nullptr;
    DebugLine("****** MiniDump with E-Mail Activated******\n");
    g_hasDisplay = (std::getenv("DISPLAY") && *std::getenv("DISPLAY")) ||
                   (std::getenv("WAYLAND_DISPLAY") && *std::getenv("WAYLAND_DISPLAY"));
    CreateDumpFolder();
    ReadProgramPath();
    ReadCommandLine();
    const char* tmp = std::getenv("TMPDIR");
    CopyText(g_tempDir, sizeof g_tempDir, tmp && *tmp ? tmp : "/tmp");

    // backtrace() loads the unwinder on first use (which allocates): do it now.
    void* warm[4];
    backtrace(warm, 4);

    CrashHandlerPrepareThread();
    if (sem_init(&g_requestSem, 0, 0) == 0 && sem_init(&g_doneSem, 0, 0) == 0) {
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        pthread_attr_setstacksize(&attr, kDumpThreadStack);
        pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
        pthread_t thread;
        g_dumpThreadReady = pthread_create(&thread, &attr, DumpThreadMain, nullptr) == 0;
        pthread_attr_destroy(&attr);
        if (g_dumpThreadReady) pthread_setname_np(thread, "tn-crashdump");
    }

    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sa.sa_sigaction = OnThreadBacktraceRequest;
    g_threadSignal = SIGRTMIN + 5;
    if (g_threadSignal > SIGRTMAX || sigaction(g_threadSignal, &sa, nullptr) != 0) g_threadSignal = 0;

    sa.sa_sigaction = CrashExceptionFilter;
    bool ok = true;
    for (int s : kFatalSignals)
        ok = sigaction(s, &sa, nullptr) == 0 && ok;
    std::set_terminate(OnTerminate);
    return ok;
}
