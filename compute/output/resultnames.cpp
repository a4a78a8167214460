#include "compute/output/resultnames.h"

#include "compute/output/outputstate.h"
#include "platform/base/fileio.h"
#include "platform/base/numfmt.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace tn::compute {

namespace {

const char* ProjectExt(int code) {
    const bool p = Out.PackedFormat != 0;
    switch (code) {
    case 1:
        return p ? ".tqrx" : ".tqr";
    case 2:
        return p ? ".tqfx" : ".tqf";
    case 4:
        return ".inf";
    case 5:
        return p ? ".rltx" : ".rlt";
    case 6:
        return ".mid";
    case 7:
        return ".plg";
    default:
        return nullptr;
    }
}

const char* AuxExt(int code, int packed) {
    switch (code) {
    case 1:
    case 70:
        return ".tvf";
    case 3:
    case 71:
        return ".tcs";
    case 4:
        return ".ttl";
    case 5:
        return ".tts";
    case 6:
        return ".tmp";
    case 7:
        return ".tms";
    case 8:
        return ".tme";
    case 9:
        return ".tgr";
    case 16:
        return packed == 1 ? ".aemx" : ".aem";
    case 50:
        return ".tlt";
    case 51:
        return ".sen";
    case 52:
        return ".ctf";
    case 72:
        return ".tvo";
    case 73:
        return ".tvs";
    case 74:
        return ".ptc";
    case 75:
        return ".blk";
    case 76:
        return ".cgp";
    case 77:
        return ".clp";
    case 78:
        return ".sdp";
    default:
        return nullptr;
    }
}

// stdio on Linux has no text mode: "wt" is "w".
std::FILE* OpenMode(const std::string& name, const char* mode) {
    if (name.empty() || !mode) return nullptr;
    std::string m;
    for (const char* c = mode; *c; ++c)
        if (*c != 't') m += *c;
    return OpenInPlace(OpenStagedPath(ResultPath(name)), m.c_str());
}

} // namespace

void RunLogLine(const std::string& text) {
    // Packing threads log too.
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    std::FILE* f = OpenProjectFile(4, "at", -1);
    if (!f) return;
    std::fputs(text.c_str(), f);
    if (text.empty() || text.back() != '\n') std::fputc('\n', f);
    std::fclose(f);
}

void OutputFail(const std::string& text) {
    RunLogLine(text);
    throw OutputFault(text);
}

std::filesystem::path ResultPath(const std::string& name) {
    return Out.Paths.Resolve(name);
}

int MakeProjectFileName(std::string& out, int code, int number) {
    const char* ext = ProjectExt(code);
    if (!ext) return 0;
    const std::string& dir = Out.Paths.resultFolder;
    const std::string& name = Out.Paths.projectName;
    if (number < 1)
        out = dir + "/" + name + ext;
    else
        out = dir + "/" + name + FormatC("%04d", number) +
              (code == 1 ? FormatC("_%03d", Out.CurrentCycle) : "") + ext;
    return 1;
}

std::FILE* OpenProjectFile(int code, const char* mode, int number) {
    std::string name;
    if (!MakeProjectFileName(name, code, number)) return nullptr;
    return OpenMode(name, mode);
}

int MakeAuxResultFileName(int code, int number, std::string& out, int packed) {
    const char* ext = AuxExt(code, packed);
    if (!ext) return 1;
    const std::string& name = Out.Paths.projectName;
    const std::string dir = code == 76 ? name + "_CoreGas_Res" : Out.Paths.resultFolder;
    out = dir + "/" + name + (number < 1 ? std::string() : FormatC("%04d", number)) + ext;
    return 0;
}

int ResultTypeToEnableIndex(int code) {
    switch (code) {
    case 1:
    case 70:
        return 2;
    case 3:
    case 71:
        return 3;
    case 4:
        return 6;
    case 5:
        return 7;
    case 6:
        return 8;
    case 7:
        return 10;
    case 8:
        return 9;
    case 9:
        return 11;
    case 16:
        return 14;
    case 50:
        return 1;
    case 51:
        return 4;
    case 52:
        return 52;
    case 72:
        return 12;
    case 73:
        return 13;
    case 74:
        return 5;
    case 75:
        return 15;
    default:
        return 0;
    }
}

std::FILE* OpenAuxResultFileMarked(int code, const char* mode, unsigned char* table, int number) {
    if (table) table[ResultTypeToEnableIndex(code)] = 1;
    return OpenAuxResultFile(code, mode, number);
}

std::FILE* OpenAuxResultFile(int code, const char* mode, int number) {
    std::string name;
    if (MakeAuxResultFileName(code, number, name, 0) != 0) return nullptr;
    return OpenMode(name, mode);
}

std::string MakeCycleStageFileName(int stage, int number) {
    const std::string base = Out.Paths.resultFolder + "/" + Out.Paths.projectName;
    return number < 1 ? base + FormatC(".cs%02d", stage) : base + FormatC("%04d.cs%02d", number, stage);
}

std::FILE* OpenCycleStageFile(const char* mode, int stage, unsigned char* table, int number) {
    // Stages past 29 fall outside the 110-byte table: refused rather than written past it.
    if (stage < 1 || stage > 29) return nullptr;
    if (table) table[80 + stage] = 1;
    return OpenMode(MakeCycleStageFileName(stage, number), mode);
}

AppendRecords::AppendRecords(std::FILE* f, std::string name) : f_(f), name_(std::move(name)) {
    if (!f_) Fail("cannot be opened");
    std::fseek(f_, 0, SEEK_END);
    start_ = std::ftell(f_);
}

AppendRecords::~AppendRecords() {
    if (f_) std::fclose(f_);
}

void AppendRecords::Write(const void* data, std::size_t bytes) {
    if (bytes && tn::Write(f_, data, bytes) != bytes) Fail("could not be written");
}

void AppendRecords::Close() {
    if (!f_) return;
    const bool ok = std::fflush(f_) == 0 && !std::ferror(f_);
    if (!ok) Fail("could not be written");
    std::FILE* f = f_;
    f_ = nullptr;
    if (std::fclose(f) != 0) {
        f_ = nullptr;
        OutputFail("Result file " + name_ + " could not be closed: " + std::strerror(errno));
    }
}

void AppendRecords::Fail(const char* what) {
    const int err = errno;
    if (f_) {
        std::clearerr(f_);
        std::fflush(f_);
        if (start_ >= 0 && ftruncate(fileno(f_), start_) != 0) {
            // The cut failed too; the message says what is left.
        }
        std::fclose(f_);
        f_ = nullptr;
    }
    OutputFail("Result file " + name_ + " " + what + ": " + std::strerror(err ? err : EIO));
}

} // namespace tn::compute
