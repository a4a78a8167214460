// Tracer record files: one bulk data file per cycle and tracer kind (".ptc" particles, ".clp"
// chill flakes, ".sdp" sand grains) in the result folder. Every output step appends a record
// head, the tracers move one step, and their moved positions (mm) follow the head.
//
//   file    "_TQBULKDATAFILE_" int32 4096, then records back to back
//   record  identifier text [256] | "PARTICLE_TRACE" [256] | int32 L | attribute text with NUL [L]
//           | int32 D = count · 12 | count · (x, y, z) float32 in mm
//   text    SEQUENCE="%d";TIME="%f";FILLING_RATE="%f";PARTICLE_COUNT="%d";
//
// States of a stream's file within a cycle: absent → created with its header at step 1 →
// appended at every output step. Invariants:
//   1. A record is complete or absent: an append that fails is cut back to the file's length
//      before it, and the run log says so once per stream and cycle.
//   2. The sequence counter is shared by the three streams and only grows.
#include "compute/modules/secondary.h"
#include "compute/modules/secondarycommon.h"

#include "libs/tnparts/xguid.h"
#include "platform/base/fileio.h"
#include "platform/base/numfmt.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace tn::compute {

using namespace secondary;

namespace {

constexpr char kMagic[] = "_TQBULKDATAFILE_";
constexpr int32_t kVersion = 4096;
constexpr std::size_t kField = 256;
constexpr char kRecordName[] = "PARTICLE_TRACE";

int StreamSlot(int stream) {
    return stream == 74 ? 0 : stream == 77 ? 1 : 2;
}

const char* StreamName(int stream) {
    return stream == 74 ? "particle" : stream == 77 ? "chill" : "sand";
}

void Warn(int stream, const std::string& path, const char* what) {
    int& warned = TracerStreams.WarnedCycle[StreamSlot(stream)];
    if (warned == Sec.CycleNumber) return;
    warned = Sec.CycleNumber;
    LogLine(FormatC("Warning: the %s tracer file %s could not be %s; its records of this cycle are incomplete.",
                    StreamName(stream), path.c_str(), what));
}

bool Put(std::FILE* f, const void* p, std::size_t n) {
    return n == 0 || std::fwrite(p, 1, n, f) == n;
}

// The moved positions of the record, in mm with the mesh file's origin.
bool PutPositions(std::FILE* f, const TracerSet& set, int32_t n) {
    float buf[3 * 256];
    int32_t q = 0;
    while (q < n) {
        const int32_t chunk = std::min<int32_t>(256, n - q);
        for (int32_t r = 0; r < chunk; ++r) {
            const float* p = &set.positions[static_cast<std::size_t>(q + r) * 3];
            buf[3 * r + 0] = PhysicalPosition(p[0], Sec.X, Sec.DX) * 10.0f + Sec.OutputOrigin[0];
            buf[3 * r + 1] = PhysicalPosition(p[1], Sec.Y, Sec.DY) * 10.0f + Sec.OutputOrigin[1];
            buf[3 * r + 2] = PhysicalPosition(p[2], Sec.Z, Sec.DZ) * 10.0f + Sec.OutputOrigin[2];
        }
        if (!Put(f, buf, sizeof(float) * 3 * static_cast<std::size_t>(chunk))) return false;
        q += chunk;
    }
    return true;
}

// The value of `name` in an attribute text, as text; empty when absent.
std::string Attribute(const std::string& text, const char* name) {
    const std::string key = std::string(name) + "=\"";
    std::size_t at = 0;
    while ((at = text.find(key, at)) != std::string::npos) {
        if (at == 0 || text[at - 1] == ';') {
            const std::size_t from = at + key.size();
            const std::size_t to = text.find('"', from);
            if (to == std::string::npos) return {};
            return text.substr(from, to - from);
        }
        at += key.size();
    }
    return {};
}

struct RecordScan {
    int64_t end = 0;      // the end of the record
    double time = 0.0;
    int32_t sequence = 0;
};

// Walks a bulk file's complete records; false when the file cannot be read or holds no bulk
// header.
bool ScanRecords(const std::string& path, std::vector<RecordScan>& out, int64_t& headerEnd) {
    out.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char magic[16];
    int32_t version = 0;
    if (std::fread(magic, 1, 16, f) != 16 || std::memcmp(magic, kMagic, 16) != 0 || std::fread(&version, 4, 1, f) != 1) {
        std::fclose(f);
        return false;
    }
    headerEnd = 20;
    std::vector<char> text;
    for (;;) {
        char head[2 * kField];
        uint32_t len = 0, size = 0;
        if (std::fread(head, 1, sizeof head, f) != sizeof head || std::fread(&len, 4, 1, f) != 1) break;
        if (len > (1u << 20)) break;
        text.resize(len);
        if (len && std::fread(text.data(), 1, len, f) != len) break;
        if (std::fread(&size, 4, 1, f) != 1) break;
        if (std::fseek(f, static_cast<long>(size), SEEK_CUR) != 0) break;
        const long end = std::ftell(f);
        // A record cut short ends the walk.
        std::error_code ec;
        if (static_cast<uintmax_t>(end) > std::filesystem::file_size(path, ec) || ec) break;
        // An empty text has no buffer to measure.
        const std::string t = len == 0 ? std::string() : std::string(text.data(), strnlen(text.data(), text.size()));
        RecordScan r;
        r.end = end;
        double v = 0.0;
        int32_t s = 0;
        if (ParseDouble(Attribute(t, "TIME"), v)) r.time = v;
        if (ParseInt32(Attribute(t, "SEQUENCE"), s)) r.sequence = s;
        out.push_back(r);
    }
    std::fclose(f);
    return true;
}

} // namespace

void WriteBulkDataHeader(std::FILE* file) {
    Put(file, kMagic, 16);
    Put(file, &kVersion, 4);
}

void WriteBulkDataRecordHead(std::FILE* file, float time, float fillingRate, int32_t count, int32_t stream) {
    char guid[kField] = {};
    CXGuid id;
    id.ToString(guid);
    char name[kField] = {};
    std::memcpy(name, kRecordName, sizeof kRecordName - 1);
    ++TracerStreams.TraceSequence;
    std::string text = FormatC("SEQUENCE=\"%d\";TIME=\"%f\";FILLING_RATE=\"%f\";PARTICLE_COUNT=\"%d\";",
                               TracerStreams.TraceSequence, double(time), double(fillingRate), count);
    if (text.size() > kField - 1) text.resize(kField - 1);
    const int32_t length = static_cast<int32_t>(text.size()) + 1;
    const int32_t data = count * 12;
    Put(file, guid, kField);
    Put(file, name, kField);
    Put(file, &length, 4);
    Put(file, text.c_str(), static_cast<std::size_t>(length));
    Put(file, &data, 4);
    const long at = std::ftell(file);
    if (stream == 74) {
        TracerStreams.ParticleStreamPosition = at;
        TracerStreams.ParticleStreamDataSize = data;
    } else if (stream == 77) {
        TracerStreams.ChillStreamPosition = at;
        TracerStreams.ChillStreamDataSize = data;
    }
    DebugLine(FormatC("***** Particle File position = %ld, ", static_cast<long>(TracerStreams.ParticleStreamPosition)));
    DebugLine(FormatC("Data Size = %ld\n", static_cast<long>(TracerStreams.ParticleStreamDataSize)));
}

void WriteTracerRecord(int stream, TracerSet& set) {
    const std::string path = Sec.TracerFilePath ? Sec.TracerFilePath(stream, Sec.CycleNumber) : std::string();
    std::FILE* f = nullptr;
    if (!path.empty()) {
        f = OpenInPlace(path, Sec.StepNumber == 1 ? "wb" : "ab");
        if (!f) Warn(stream, path, "opened");
    }
    if (f && Sec.MarkTracerFile) Sec.MarkTracerFile(stream);
    bool ok = true;
    long before = 0;
    if (f) {
        std::fseek(f, 0, SEEK_END);
        before = std::ftell(f);
        if (Sec.StepNumber == 1) {
            WriteBulkDataHeader(f);
            ok = std::ferror(f) == 0;
        }
    }
    const int32_t n = set.Count();
    // An interval below 1 would divide by 0: every step is an output step then.
    const int32_t every = std::max(set.outputInterval, 1);
    const bool record = f && ok && n > 0 && Sec.StepNumber % every == 0;
    if (record) {
        WriteBulkDataRecordHead(f, Sec.ProcessTime, Sec.FillingRate, n, stream);
        ok = std::ferror(f) == 0;
    }
    MoveTracers(set);
    if (record && ok) ok = PutPositions(f, set, n);
    if (!f) return;
    if (std::fflush(f) != 0 || std::ferror(f) != 0) ok = false;
    std::fclose(f);
    if (!ok) {
        // The failed append is taken back, so the file ends with its last complete record.
        std::error_code ec;
        std::filesystem::resize_file(path, static_cast<uintmax_t>(before), ec);
        Warn(stream, path, "written");
    }
}

bool ResumeTracerStreams(int cycle, double cutTime, std::string* error) {
    int32_t largest = 0;
    for (const int stream : {74, 77, 78}) {
        const std::string path = Sec.TracerFilePath ? Sec.TracerFilePath(stream, cycle) : std::string();
        std::error_code ec;
        if (path.empty() || !std::filesystem::exists(path, ec)) continue;
        std::vector<RecordScan> recs;
        int64_t headerEnd = 0;
        if (!ScanRecords(path, recs, headerEnd)) {
            if (error) *error = "the tracer file " + path + " cannot be read";
            return false;
        }
        std::size_t keep = recs.size();
        if (stream == 78) {
            // The sand file keeps no position in the restart file: its records up to the time
            // the resumed run stopped at stay.
            keep = 0;
            while (keep < recs.size() && recs[keep].time <= cutTime) ++keep;
            const int64_t end = keep == 0 ? headerEnd : recs[keep - 1].end;
            std::filesystem::resize_file(path, static_cast<uintmax_t>(end), ec);
            if (ec) {
                if (error) *error = "the sand tracer file " + path + " cannot be cut back: " + ec.message();
                return false;
            }
        }
        for (std::size_t r = 0; r < keep; ++r) largest = std::max(largest, recs[r].sequence);
    }
    TracerStreams.TraceSequence = largest;
    return true;
}

} // namespace tn::compute
