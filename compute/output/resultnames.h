// Names of the result folder's files by type code, the written-files table, and the checked
// file helpers every writer uses.
//
// Project codes (MakeProjectFileName): 1 progress frame, 2 history frame, 4 run log, 5 result
// information file, 6 restart file, 7 plunger log. A number below 1 gives
// "<folder>/<name><ext>", else "<folder>/<name>%04d<ext>", progress frames with the cycle as
// "_%03d" before the extension (case0007_001.tqrx).
//
// Auxiliary codes (MakeAuxResultFileName) and their slot in WrittenFiles:
//
// | code   | ext   | slot | code | ext   | slot |
// |--------|-------|------|------|-------|------|
// | 1, 70  | .tvf  | 2    | 50   | .tlt  | 1    |
// | 3, 71  | .tcs  | 3    | 51   | .sen  | 4    |
// | 4      | .ttl  | 6    | 52   | .ctf  | 52   |
// | 5      | .tts  | 7    | 72   | .tvo  | 12   |
// | 6      | .tmp  | 8    | 73   | .tvs  | 13   |
// | 7      | .tms  | 10   | 74   | .ptc  | 5    |
// | 8      | .tme  | 9    | 75   | .blk  | 15   |
// | 9      | .tgr  | 11   | 76   | .cgp  | 0 (in "<name>_CoreGas_Res") |
// | 16     | .aem(x) | 14 | 77, 78 | .clp, .sdp | 0 |
//
// Stage files: "<folder>/<name>.csNN" or "<folder>/<name>%04d.csNN", slot 80 + stage.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace tn::compute {

// 1 when the code has a name (out set), else 0 (out untouched).
int MakeProjectFileName(std::string& out, int code, int number);
std::FILE* OpenProjectFile(int code, const char* mode, int number);
// 0 when the code has a name (out set), 1 otherwise.
int MakeAuxResultFileName(int code, int number, std::string& out, int packed);
int ResultTypeToEnableIndex(int code);
// Marks table[slot] (when given) and opens the file; null when the open fails.
std::FILE* OpenAuxResultFileMarked(int code, const char* mode, unsigned char* table, int number);
// The same without marking.
std::FILE* OpenAuxResultFile(int code, const char* mode, int number);
std::string MakeCycleStageFileName(int stage, int number);
std::FILE* OpenCycleStageFile(const char* mode, int stage, unsigned char* table, int number);

// A file as the file system sees it (relative names inside the project folder).
std::filesystem::path ResultPath(const std::string& name);

// Appending records to a result file so that a failed append leaves no partial record: the
// length before the first write is kept and the file is cut back to it when a write or the
// close fails; then the failure is logged and OutputFault thrown.
class AppendRecords {
public:
    // Takes an open stream (null: the open failed, which is logged and thrown at once).
    AppendRecords(std::FILE* f, std::string name);
    ~AppendRecords();
    AppendRecords(const AppendRecords&) = delete;
    AppendRecords& operator=(const AppendRecords&) = delete;
    void Write(const void* data, std::size_t bytes);
    template <class T> void Put(const T& v) { Write(&v, sizeof v); }
    // Closes and checks the close.
    void Close();

private:
    [[noreturn]] void Fail(const char* what);
    std::FILE* f_;
    std::string name_;
    long start_ = 0;
};

} // namespace tn::compute
