#include "compute/input/meshreader.h"

#include "common/io/filezif.h"
#include "common/io/meshcheck.h"
#include "common/io/savestamp.h"
#include "platform/base/numfmt.h"
#include "compute/input/infolog.h"
#include "compute/input/solverinput.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace tn::compute {

SolverGrid MeshGrid;

namespace {

constexpr int32_t kMaxAxisNodes = 32767; // grid indices are kept in int16 lists
constexpr std::size_t kEntityRecordBytes = 4 + 4 + 4 + 256 + 256 + 4;

struct MeshFault {
    std::string item, why;
};

[[noreturn]] void Fault(const char* item, const char* why) { throw MeshFault{item, why}; }

// Little-endian values of the binary form; the end of the bytes is a fault, not zeros.
struct BinaryIn {
    std::string_view b;
    std::size_t pos = 0;
    std::size_t left() const { return b.size() - pos; }
    void Raw(void* out, std::size_t n, const char* item) {
        if (left() < n) Fault(item, "the file ends early");
        std::memcpy(out, b.data() + pos, n);
        pos += n;
    }
    int32_t I32(const char* item) {
        int32_t v;
        Raw(&v, 4, item);
        return v;
    }
    float F32(const char* item) {
        float v;
        Raw(&v, 4, item);
        return v;
    }
};

// The C stream reads of the text form (fgets, "%s", "%d", "%e") over the file's bytes.
struct TextIn {
    std::string_view b;
    std::size_t pos = 0;
    bool Space(char c) const { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
    void SkipSpace() {
        while (pos < b.size() && Space(b[pos]))
            ++pos;
    }
    // fgets with a buffer of 90: at most 89 characters, the newline kept when it fits.
    bool Line(std::string& out) {
        out.clear();
        if (pos >= b.size()) return false;
        while (pos < b.size() && out.size() < 89) {
            const char c = b[pos++];
            out += c;
            if (c == '\n') break;
        }
        return true;
    }
    std::string_view Token() {
        SkipSpace();
        const std::size_t start = pos;
        while (pos < b.size() && !Space(b[pos]))
            ++pos;
        return b.substr(start, pos - start);
    }
    bool TryInt(int32_t& v) {
        SkipSpace();
        std::size_t p = pos;
        if (p < b.size() && b[p] == '+') ++p;
        const auto r = std::from_chars(b.data() + p, b.data() + b.size(), v);
        if (r.ec != std::errc()) return false;
        pos = static_cast<std::size_t>(r.ptr - b.data());
        return true;
    }
    bool TryFloat(float& v) {
        SkipSpace();
        std::size_t p = pos;
        if (p < b.size() && b[p] == '+') ++p;
        const auto r = std::from_chars(b.data() + p, b.data() + b.size(), v);
        if (r.ec != std::errc() && r.ec != std::errc::result_out_of_range) return false;
        pos = static_cast<std::size_t>(r.ptr - b.data());
        return true;
    }
    int32_t Int(const char* item) {
        int32_t v;
        if (!TryInt(v)) Fault(item, pos >= b.size() ? "the file ends early" : "not a number");
        return v;
    }
    float Float(const char* item) {
        float v;
        if (!TryFloat(v)) Fault(item, pos >= b.size() ? "the file ends early" : "not a number");
        return v;
    }
    std::string_view Word(const char* item) {
        const std::string_view w = Token();
        if (w.empty()) Fault(item, "the file ends early");
        return w;
    }
    std::string NameLine(const char* item) {
        std::string s;
        if (!Line(s)) Fault(item, "the file ends early");
        if (s.empty() || s.back() != '\n') s += '\n'; // a cut or last line still ends its line
        return s;
    }
};

// Text to the result project (may be null) and the run log.
void Rlt(std::FILE* f, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Rlt(std::FILE* f, const char* format, ...) {
    if (!f) return;
    va_list ap;
    va_start(ap, format);
    std::vfprintf(f, format, ap);
    va_end(ap);
}

// The bounds are the mesh editor's and the set-up program's too (common/io/meshcheck.h).
void CheckSizes(int32_t ibar, int32_t jbar, int32_t kbar) {
    static_assert(tn::kMeshMaxAxisCells == kMaxAxisNodes - 2);
    if (const std::string why = tn::MeshCountsFault(ibar, jbar, kbar); !why.empty())
        throw MeshFault{"IBAR, JBAR, KBAR", why};
}

void SetSizes(SolverGrid& g, int32_t ibar, int32_t jbar, int32_t kbar) {
    g.IBAR = ibar, g.JBAR = jbar, g.KBAR = kbar;
    g.IMAX = ibar + 2, g.JMAX = jbar + 2, g.KMAX = kbar + 2;
    g.IM1 = ibar + 1, g.JM1 = jbar + 1, g.KM1 = kbar + 1;
    g.IJ = g.IMAX * g.JMAX;
    g.NGRID = g.IJ * g.KMAX;
}

// Widths (mm) a mesher can give: a NaN, infinite, zero or negative width, or one far outside
// any casting, would run on as NaN frames or steps that never end.
void CheckWidths(const std::vector<float>& d, int32_t nbar, const char* axis) {
    if (const std::string why = tn::MeshWidthsFault(&d[2], nbar, axis); !why.empty()) throw MeshFault{"cell widths", why};
}

void CheckAllWidths(const SolverGrid& g) {
    CheckWidths(g.dx, g.IBAR, "x");
    CheckWidths(g.dy, g.JBAR, "y");
    CheckWidths(g.dz, g.KBAR, "z");
}

// Steps 9 to 14 for one axis once the widths (mm) sit in d[2..m1].
void BuildAxis(int32_t nbar, std::vector<float>& c, std::vector<float>& d, std::vector<float>& rd,
               std::vector<float>& cc, std::vector<float>& dfp, std::vector<float>& dfm, float& mn, float& mx) {
    const int32_t nmax = nbar + 2, m1 = nbar + 1;
    for (int i = 2; i <= m1; ++i) {
        d[i] = d[i] / 10.0f;
        c[i] = c[i - 1] + d[i];
    }
    rd.assign(nmax + 1, 0.0f);
    cc.assign(nmax + 1, 0.0f);
    c[1] = 0.0f;
    c[nmax] = c[m1] - c[nbar] + c[m1];
    cc[2] = d[2] * 0.5f;
    for (int i = 2; i <= m1; ++i) {
        rd[i] = 1.0f / d[i];
        if (i >= 3) cc[i] = (d[i - 1] + d[i]) * 0.5f + cc[i - 1];
    }
    d[1] = d[2];
    rd[1] = 1.0f / d[1];
    cc[1] = cc[2] - d[2];
    d[nmax] = d[m1];
    rd[nmax] = 1.0f / d[nmax];
    cc[nmax] = cc[m1] + d[m1];
    c[0] = -d[1];
    mn = 1e10f, mx = 1e-10f;
    for (int i = 2; i <= m1; ++i) {
        mn = std::min(mn, d[i]);
        mx = std::max(mx, d[i]);
    }
    dfp.assign(nmax + 1, 0.0f);
    dfm.assign(nmax + 1, 0.0f);
    for (int i = 2; i <= m1; ++i) {
        dfp[i] = 2.0f / (d[i] * (d[i + 1] + d[i]));
        dfm[i] = 2.0f / (d[i] * (d[i - 1] + d[i]));
    }
}

void LogAxis(InfoLog* log, const char* title, const char* sizes, int32_t nbar, int32_t nmax, const std::vector<float>& c) {
    LogPrintf(log, "%s", title);
    LogPrintf(log, sizes, nbar, nmax);
    for (int i = 1; i <= nmax; ++i) {
        LogPrintf(log, " %e ", static_cast<double>(c[i]));
        if (i % 10 == 0) LogPrintf(log, "\n");
    }
    LogPrintf(log, "\n\n");
}

void BuildGridAndLog(SolverGrid& g, InfoLog* log) {
    BuildAxis(g.IBAR, g.x, g.dx, g.rdx, g.xc, g.dfpx, g.dfmx, g.MinDx, g.MaxDx);
    BuildAxis(g.JBAR, g.y, g.dy, g.rdy, g.yc, g.dfpy, g.dfmy, g.MinDy, g.MaxDy);
    BuildAxis(g.KBAR, g.z, g.dz, g.rdz, g.zc, g.dfpz, g.dfmz, g.MinDz, g.MaxDz);
    LogAxis(log, " X-MESH(cm) \n", " IBAR = %5d  IMAX = %5d \n", g.IBAR, g.IMAX, g.x);
    LogAxis(log, " Y-MESH(cm) \n", " JBAR = %5d  JMAX = %5d \n", g.JBAR, g.JMAX, g.y);
    LogAxis(log, " Z-MESH(cm) \n", " KBAR = %5d  KMAX = %5d \n", g.KBAR, g.KMAX, g.z);
    LogPrintf(log, " MIN DX, DY, DZ(cm) = %.5e, %.5e, %.5e\n", double(g.MinDx), double(g.MinDy), double(g.MinDz));
    LogPrintf(log, " MAX DX, DY, DZ(cm) = %.5e, %.5e, %.5e\n", double(g.MaxDx), double(g.MaxDy), double(g.MaxDz));
    LogPrintf(log, "\n");
    LogPrintf(log, "+++++++++++++++++++++++++++++++++++++++++ \n");
    LogPrintf(log, "++++++++++++ (2) Entity Data ++++++++++++ \n");
    LogPrintf(log, "+++++++++++++++++++++++++++++++++++++++++ \n");
    LogPrintf(log, "\n");
}

void AllocAxes(SolverGrid& g) {
    g.x.assign(g.IMAX + 1, 0.0f), g.dx.assign(g.IMAX + 1, 0.0f);
    g.y.assign(g.JMAX + 1, 0.0f), g.dy.assign(g.JMAX + 1, 0.0f);
    g.z.assign(g.KMAX + 1, 0.0f), g.dz.assign(g.KMAX + 1, 0.0f);
}

void LogSizes(InfoLog* log, const SolverGrid& g) {
    LogPrintf(log, " IBAR  = %5d \n", g.IBAR);
    LogPrintf(log, " JBAR  = %5d \n", g.JBAR);
    LogPrintf(log, " KBAR  = %5d \n", g.KBAR);
    LogPrintf(log, "\n");
}

void WriteHeadBanner(InfoLog* log) {
    LogPartBanner(log, 1, "Information of Geometry File");
    LogPrintf(log, "+++++++++++++++++++++++++++++++++++++++++ \n");
    LogPrintf(log, "++++++++++++ (1) Geometry Data ++++++++++ \n");
    LogPrintf(log, "+++++++++++++++++++++++++++++++++++++++++ \n");
    LogPrintf(log, "\n");
}

void WriteVersionAndTitle(std::FILE* rlt, const MeshReadContext& ctx, const InputState& state) {
    Rlt(rlt, "%s\n", "// File Version");
    Rlt(rlt, "%s\n\n", state.Tags.ResultTag);
    Rlt(rlt, "%s\n", "// Project Title");
    std::string title = ctx.paths.basePath;
    if (title.size() > 255) {
        std::size_t cut = 255; // never inside a UTF-8 character
        while (cut > 0 && (static_cast<unsigned char>(title[cut]) & 0xC0) == 0x80)
            --cut;
        title.resize(cut);
    }
    Rlt(rlt, "%s\n\n", title.c_str());
}

void WriteUnit(std::FILE* rlt, InfoLog* log) {
    Rlt(rlt, "%s\n%d\n\n", "//Unit", 1);
    LogPrintf(log, "\n");
}

// Tables of entity count + extra entries, element 0 = 0.
void AllocEntityTables(InputState& state, int32_t count, int32_t extra) {
    state.Mesh.EntityCount = count;
    state.Mesh.EntityMaterial.assign(static_cast<std::size_t>(count) + extra, 0);
    state.Mesh.EntityType.assign(static_cast<std::size_t>(count) + extra, 0);
}

void StoreEntity(InputState& state, int32_t e, int32_t m, int32_t t) {
    if (e < 1 || e >= static_cast<int32_t>(state.Mesh.EntityMaterial.size())) Fault("entity record", "entity number outside the entity table");
    state.Mesh.EntityMaterial[e] = m;
    state.Mesh.EntityType[e] = t;
}

void LogEntityNumbers(std::FILE* rlt, InfoLog* log, int32_t e, int32_t m, int32_t t) {
    Rlt(rlt, "%d %d %d\n", e, m, t);
    LogPrintf(log, "\t%d Entity \n", e);
    LogPrintf(log, "\t\tMaterial Number : %d\n", m);
    LogPrintf(log, "\t\tGeometry Number : %d\n", t);
}

void LogColour(std::FILE* rlt, InfoLog* log, int32_t c) {
    LogPrintf(log, "\t\tColor : RGB(%d,%d,%d)\n", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    LogPrintf(log, "\n");
    Rlt(rlt, "%d\n", c);
}

// Every cell's entity number must index the entity tables.
void CheckCellEntities(const InputState& state) {
    const auto size = static_cast<int32_t>(state.Mesh.EntityMaterial.size());
    for (const int32_t e : state.Mesh.EntityOfNode)
        if (e < 0 || e >= size) Fault("cell entity", "entity number outside the entity table");
}

void PublishGrid(InputState& state) {
    MeshEntities& m = state.Mesh;
    m.IMAX = MeshGrid.IMAX, m.JMAX = MeshGrid.JMAX, m.KMAX = MeshGrid.KMAX;
    m.Dx = MeshGrid.dx, m.Dy = MeshGrid.dy, m.Dz = MeshGrid.dz;
    GridGeometry& o = state.Optional.Grid; // the section readers' view of the same grid
    o.IMAX = MeshGrid.IMAX, o.JMAX = MeshGrid.JMAX, o.KMAX = MeshGrid.KMAX;
    std::copy(m.Origin, m.Origin + 3, o.MeshOrigin);
    o.CellCentreX = MeshGrid.xc, o.CellCentreY = MeshGrid.yc, o.CellCentreZ = MeshGrid.zc;
    o.NodeEntity = m.EntityOfNode;
}

std::string FaultText(const MeshFault& f) { return f.item + ": " + f.why; }

bool LoadContainer(const std::filesystem::path& path, std::string& out) {
    ZIF_FILE* zf = ZifOpen(path, 1, 0, 0);
    if (!zf) return false;
    out.clear();
    char buf[1 << 16];
    for (;;) {
        const std::size_t n = ZifRead(buf, 1, sizeof buf, zf);
        out.append(buf, n);
        if (n < sizeof buf) break;
    }
    const bool damaged = ZifError(zf) != 0;
    ZifClose(zf);
    return !damaged;
}

void ReportFault(const MeshReadContext& ctx, const std::string& text, std::string* error) {
    InfoLog log(&ctx.paths, 0, ctx.restarting);
    LogPrintf(&log, " ERROR: mesh file %s: %s\n", ctx.fileName.c_str(), text.c_str());
    if (error) *error = text;
}

} // namespace

bool ApplyCutCellSideFile(std::string_view bytes, InputState& state, InfoLog* log, const std::string& name) {
    SolverGrid& g = MeshGrid;
    const std::size_t cells = std::size_t(g.IBAR) * g.JBAR * g.KBAR;
    const char* why = nullptr;
    if (bytes.size() < 256 + 8 + 12) why = "the header ends early";
    else if (std::strncmp(bytes.data(), "MESH_PARAM_INFO", 256) != 0) why = "another header text";
    else if (std::memcmp(bytes.data() + 256, "0001000", 8) != 0) why = "another version";
    else {
        int32_t n[3];
        std::memcpy(n, bytes.data() + 264, 12);
        if (n[0] != g.IBAR || n[1] != g.JBAR || n[2] != g.KBAR) why = "other cell counts than the mesh";
        else if ((bytes.size() - 276) / 28 < cells) why = "the cell records end early";
    }
    if (why) {
        LogPrintf(log, " WARNING: cut-cell file %s is not used: %s.\n", name.c_str(), why);
        return false;
    }
    MeshEntities& m = state.Mesh;
    m.CutCellsRead = true;
    g.RealFlow = 1;
    state.Optional.Links.RealFlowOn = 1;
    const std::size_t nodes = std::size_t(g.NGRID) + 1;
    std::vector<float>& FX = g.CutCellFaceFractionX;
    std::vector<float>& FY = g.CutCellFaceFractionY;
    std::vector<float>& FZ = g.CutCellFaceFractionZ;
    std::vector<float>& V = m.CutCellVolume;
    FX.assign(nodes, 0.0f), FY.assign(nodes, 0.0f), FZ.assign(nodes, 0.0f), V.assign(nodes, 0.0f);
    const int32_t* eon = m.EntityOfNode.data();
    const int32_t* mat = m.EntityMaterial.data();
    const auto cast = [&](int32_t n) { return mat[eon[n]] == 1; };
    const char* rec = bytes.data() + 276;
    for (int i = 2; i <= g.IM1; ++i)
        for (int j = 2; j <= g.JM1; ++j)
            for (int k = 2; k <= g.KM1; ++k, rec += 28) {
                const int32_t n = g.ijk(i, j, k);
                const bool c = cast(n);
                float r[7];
                std::memcpy(r, rec, 28);
                const float w = r[0], s = r[1], b = r[2], e = r[3], no = r[4], t = r[5], v = r[6];
                FX[n] = e;
                if (i == 2) FX[n - 1] = w;
                else if (i < g.IM1 && c) FX[n - 1] = cast(n - 1) ? std::min(FX[n - 1], w) : w;
                FY[n] = no;
                if (j == 2) FY[n - g.IMAX] = s;
                else if (j < g.JM1 && c) FY[n - g.IMAX] = cast(n - g.IMAX) ? std::min(FY[n - g.IMAX], s) : s;
                FZ[n] = t;
                if (k == 2) FZ[n - g.IJ] = b;
                else if (k < g.KM1 && c) FZ[n - g.IJ] = cast(n - g.IJ) ? std::min(FZ[n - g.IJ], b) : b;
                V[n] = v;
            }
    // A cast cell the side file left closed is taken as open towards its cast neighbours.
    for (int i = 2; i <= g.IM1; ++i)
        for (int j = 2; j <= g.JM1; ++j)
            for (int k = 2; k <= g.KM1; ++k) {
                const int32_t n = g.ijk(i, j, k);
                if (!cast(n) || V[n] >= 1e-6f) continue;
                V[n] = 1.0f;
                if (cast(n + 1)) FX[n] = 1.0f;
                if (cast(n - 1)) FX[n - 1] = 1.0f;
                if (cast(n + g.IMAX)) FY[n] = 1.0f;
                if (cast(n - g.IMAX)) FY[n - g.IMAX] = 1.0f;
                if (cast(n + g.IJ)) FZ[n] = 1.0f;
                if (cast(n - g.IJ)) FZ[n - g.IJ] = 1.0f;
            }
    return true;
}

bool ReadBinaryMeshBytes(std::string_view bytes, const MeshReadContext& ctx, InputState& state,
                         std::FILE* rlt, std::string* error) {
    InfoLog log(&ctx.paths, 1, ctx.restarting);
    try {
        SolverGrid& g = MeshGrid;
        g = SolverGrid{};
        BinaryIn in{bytes};
        WriteHeadBanner(&log);
        in.Raw(g.MeshTag, 6, "mesh tag");
        for (int i = 0; i < 6; ++i)
            if (g.MeshTag[i] < '0' || g.MeshTag[i] > '9')
                Fault("mesh tag", "not six digits: the file is not a mesh, or its packing is damaged");
        std::snprintf(g.ResultTitle, sizeof g.ResultTitle, "%s", "// Tarnovalis operating File for tnview");
        const std::string written = "// Written by tncompute v" + ctx.versionText;
        for (const char* line : std::initializer_list<const char*>{g.ResultTitle, "// including file version, project name, entities information",
                                 "// and other variables", written.c_str()}) {
            Rlt(rlt, "%s\n", line);
            LogPrintf(&log, "%s\n", line);
        }
        WriteVersionAndTitle(rlt, ctx, state);
        const int32_t geometry = in.I32("geometry type");
        LogPrintf(&log, " Geometry Type      : %d \n", geometry);
        Rlt(rlt, "// Geometry_Type\n%d\n", geometry);
        LogPrintf(&log, " Number of Material : %d \n", in.I32("number of materials"));
        const int32_t unit = in.I32("unit");
        LogPrintf(&log, " Unit               : %d \n", unit);
        if (std::string why = tn::MeshUnitFault(unit); !why.empty()) throw MeshFault{"unit", std::move(why)};
        WriteUnit(rlt, &log);

        const int32_t ibar = in.I32("IBAR"), jbar = in.I32("JBAR"), kbar = in.I32("KBAR");
        CheckSizes(ibar, jbar, kbar);
        SetSizes(g, ibar, jbar, kbar);
        LogSizes(&log, g);
        const std::size_t nbar = std::size_t(ibar) * jbar * kbar;
        if (in.left() / 4 < std::size_t(ibar) + jbar + kbar) Fault("cell widths", "the file ends early");
        AllocAxes(g);
        in.Raw(&g.dx[2], 4u * ibar, "cell widths");
        in.Raw(&g.dy[2], 4u * jbar, "cell widths");
        in.Raw(&g.dz[2], 4u * kbar, "cell widths");
        CheckAllWidths(g);
        BuildGridAndLog(g, &log);

        if (in.left() < nbar) Fault("cells", "the file ends early");
        MeshEntities& m = state.Mesh;
        m.EntityOfNode.assign(std::size_t(g.NGRID) + 1, 0);
        for (int i = 2; i <= g.IM1; ++i)
            for (int j = 2; j <= g.JM1; ++j) {
                const auto* col = reinterpret_cast<const unsigned char*>(bytes.data() + in.pos);
                int32_t* dst = &m.EntityOfNode[g.ijk(i, j, 2)];
                for (int k = 0; k < kbar; ++k)
                    dst[std::size_t(k) * g.IJ] = col[k];
                in.pos += kbar;
            }

        const int32_t count = in.I32("entity count");
        g.MaterialCount = in.I32("material count");
        if (count < 0 || std::size_t(count) > in.left() / kEntityRecordBytes) Fault("entity count", "more entities than the file holds");
        // The writer repeats the entity count here; a value no entity list could hold reaches
        // the result project otherwise.
        if (g.MaterialCount < 0 || std::size_t(g.MaterialCount) > in.left() / kEntityRecordBytes)
            Fault("material count", "more materials than the file holds");
        Rlt(rlt, "%s\n", "// Entity Information");
        Rlt(rlt, "%d %d\n", count, g.MaterialCount);
        LogPrintf(&log, " Number of Entity   : %d \n", count);
        LogPrintf(&log, " Number of Material : %d \n", g.MaterialCount);
        AllocEntityTables(state, count, 5);
        for (int r = 0; r < count; ++r) {
            const int32_t e = in.I32("entity number"), mm = in.I32("material number"), t = in.I32("type code");
            LogEntityNumbers(rlt, &log, e, mm, t);
            StoreEntity(state, e, mm, t);
            char field[257] = {};
            in.Raw(field, 256, "entity type name");
            LogPrintfW(&log, "\t\tEntity Type : %s\n", field);
            in.Raw(field, 256, "entity name");
            LogPrintfW(&log, "\t\tEntity Name : %s\n", field);
            Rlt(rlt, "%s\n", field);
            LogColour(rlt, &log, in.I32("colour"));
        }
        Rlt(rlt, "\n");
        LogPrintf(&log, "\n");

        float origin[3] = {0, 0, 0};
        if (std::strcmp(g.MeshTag, "010003") >= 0) {
            if (in.I32("origin flag") == 1) in.I32("shell thickness");
            for (float& o : origin)
                o = in.F32("origin");
        }
        std::copy(origin, origin + 3, m.Origin);

        char mark[8];
        if (in.left() >= 8 && (std::memcpy(mark, bytes.data() + in.pos, 8), std::memcmp(mark, "_ADVMSH_", 8) == 0)) {
            in.pos += 8;
            if (in.left() / 4 < nbar) Fault("_ADVMSH_ cells", "the file ends early");
            for (int i = 2; i <= g.IM1; ++i)
                for (int j = 2; j <= g.JM1; ++j) {
                    int32_t* dst = &m.EntityOfNode[g.ijk(i, j, 2)];
                    for (int k = 0; k < kbar; ++k, in.pos += 4)
                        std::memcpy(&dst[std::size_t(k) * g.IJ], bytes.data() + in.pos, 4);
                }
        } else if (count > 255) {
            Fault("_ADVMSH_ cells", "missing while more than 255 entities need them");
        }
        // The stamp of the save that wrote the file follows the last block (older files end
        // here).
        m.SaveStamp = ParseSaveStampText(bytes.substr(in.pos, std::min<std::size_t>(in.left(), 64)));
        CheckCellEntities(state);
        PublishGrid(state);

        const std::string side = ctx.paths.basePath + (ctx.paths.compressed ? ".mif6x" : ".mif6");
        std::string sideBytes;
        if (std::filesystem::exists(ctx.paths.Resolve(side))) {
            if (LoadContainer(ctx.paths.Resolve(side), sideBytes)) {
                ApplyCutCellSideFile(sideBytes, state, &log, side);
            } else {
                InfoLog warn(&ctx.paths, 0, ctx.restarting);
                LogPrintf(&warn, " WARNING: cut-cell file %s is not used: it cannot be read.\n", side.c_str());
            }
        }
        return true;
    } catch (const MeshFault& f) {
        log.Close();
        ReportFault(ctx, FaultText(f), error);
        return false;
    }
}

bool ReadTextMeshBytes(std::string_view raw, const MeshReadContext& ctx, InputState& state, std::FILE* rlt,
                       std::string* error) {
    InfoLog log(&ctx.paths, 1, ctx.restarting);
    std::string text(raw); // Windows line ends read as plain ones
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    try {
        SolverGrid& g = MeshGrid;
        g = SolverGrid{};
        TextIn in{text};
        WriteHeadBanner(&log);
        std::string line;
        for (int l = 0; l < 4; ++l) {
            if (!in.Line(line)) Fault("title lines", "the file ends early");
            if (l == 0) {
                std::string first = line;
                if (!first.empty() && first.back() == '\n') first.pop_back();
                std::snprintf(g.ResultTitle, sizeof g.ResultTitle, "%s", first.c_str());
            }
            const char* format = l < 3 ? "%s" : "%s\n";
            Rlt(rlt, format, line.c_str());
            LogPrintf(&log, format, line.c_str());
        }
        WriteVersionAndTitle(rlt, ctx, state);
        in.Word("geometry type label");
        const int32_t geometry = in.Int("geometry type");
        LogPrintf(&log, " Geometry Type      : %d \n", geometry);
        Rlt(rlt, "//Geometry_Type\n%d\n", geometry);
        in.Word("number of materials label");
        LogPrintf(&log, " Number of Material : %d \n", in.Int("number of materials"));
        const std::string unit(in.Word("unit"));
        LogPrintf(&log, " Unit               : %s \n", unit.c_str());
        WriteUnit(rlt, &log);

        const int32_t ibar = in.Int("IBAR"), jbar = in.Int("JBAR"), kbar = in.Int("KBAR");
        CheckSizes(ibar, jbar, kbar);
        const std::size_t nbar = std::size_t(ibar) * jbar * kbar;
        // Every value takes at least two characters (digit and separator).
        if ((text.size() - in.pos) / 2 < nbar + ibar + jbar + kbar) Fault("cells", "more cells than the file holds");
        SetSizes(g, ibar, jbar, kbar);
        LogSizes(&log, g);
        AllocAxes(g);
        for (int i = 2; i <= g.IM1; ++i)
            g.dx[i] = in.Float("cell widths");
        for (int j = 2; j <= g.JM1; ++j)
            g.dy[j] = in.Float("cell widths");
        for (int k = 2; k <= g.KM1; ++k)
            g.dz[k] = in.Float("cell widths");
        CheckAllWidths(g);
        BuildGridAndLog(g, &log);

        MeshEntities& m = state.Mesh;
        m.EntityOfNode.assign(std::size_t(g.NGRID) + 1, 0);
        for (int k = 2; k <= g.KM1; ++k)
            for (int j = 2; j <= g.JM1; ++j)
                for (int i = 2; i <= g.IM1; ++i)
                    m.EntityOfNode[g.ijk(i, j, k)] = in.Int("cells");

        const int32_t count = in.Int("entity count");
        g.MaterialCount = in.Int("material count");
        in.SkipSpace();
        if (count < 0 || std::size_t(count) > (text.size() - in.pos) / 8) Fault("entity count", "more entities than the file holds");
        if (g.MaterialCount < 0 || std::size_t(g.MaterialCount) > (text.size() - in.pos) / 8)
            Fault("material count", "more materials than the file holds");
        Rlt(rlt, "%s\n", "// Entity Information");
        Rlt(rlt, "%d %d\n", count, g.MaterialCount);
        LogPrintf(&log, " Number of Entity   : %d \n", count);
        LogPrintf(&log, " Number of Material : %d \n", g.MaterialCount);
        AllocEntityTables(state, count, 101);
        for (int r = 0; r < count; ++r) {
            const int32_t e = in.Int("entity number"), mm = in.Int("material number"), t = in.Int("type code");
            in.SkipSpace();
            LogEntityNumbers(rlt, &log, e, mm, t);
            StoreEntity(state, e, mm, t);
            const std::string type = in.NameLine("entity type name");
            LogPrintfW(&log, "\t\tEntity Type : %s", type.c_str());
            const std::string name = in.NameLine("entity name");
            LogPrintfW(&log, "\t\tEntity Name : %s", name.c_str());
            Rlt(rlt, "%s", name.c_str());
            LogColour(rlt, &log, in.Int("colour"));
        }
        Rlt(rlt, "\n");
        LogPrintf(&log, "\n");

        std::fill(m.Origin, m.Origin + 3, 0.0f);
        int32_t pass;
        float o[3];
        if (in.TryInt(pass) && in.TryFloat(o[0])) {
            std::snprintf(g.MeshTag, sizeof g.MeshTag, "%s", "010003");
            if (!in.TryFloat(o[1]) || !in.TryFloat(o[2])) Fault("origin", "the file ends early");
            std::copy(o, o + 3, m.Origin);
        }
        CheckCellEntities(state);
        PublishGrid(state);
        return true;
    } catch (const MeshFault& f) {
        log.Close();
        ReportFault(ctx, FaultText(f), error);
        return false;
    }
}

bool ReadBinaryMeshFile(const std::string& meshPath, const MeshReadContext& ctx, InputState& state,
                        std::FILE* resultProject, std::string* error) {
    std::string bytes;
    const bool packed = IsPackedMeshFile(meshPath);
    if (!LoadContainer(meshPath, bytes)) {
        MeshReadContext c = ctx;
        ReportFault(c, std::filesystem::exists(meshPath) ? "packed mesh: its container is damaged" : "file: cannot be opened",
                    error);
        return false;
    }
    if (!ReadBinaryMeshBytes(bytes, ctx, state, resultProject, error)) {
        // What the reader met inside a packed file is damage of the packed mesh.
        if (packed && error) *error = "packed mesh: " + *error;
        return false;
    }
    return true;
}

bool ReadTextMeshFile(const std::string& meshPath, const MeshReadContext& ctx, InputState& state,
                      std::FILE* resultProject, std::string* error) {
    std::ifstream f(meshPath, std::ios::binary);
    if (!f) {
        ReportFault(ctx, "file: cannot be opened", error);
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return ReadTextMeshBytes(bytes, ctx, state, resultProject, error);
}

std::function<bool(InputState&, const std::string&, bool, std::FILE*, std::string*)>
MakeReadMeshHook(const SolverInputArgs& args, const std::string& versionText) {
    MeshReadContext ctx;
    ctx.paths.projectName = args.projectName;
    ctx.paths.projectFolder = args.projectFolder;
    ctx.paths.compressed = args.compressed;
    ctx.paths.basePath = args.projectName;
    ctx.paths.resultFolder = args.projectName + "_Res";
    ctx.versionText = versionText;
    ctx.restarting = args.restarting;
    return [ctx](InputState& state, const std::string& path, bool binary, std::FILE* rlt, std::string* error) {
        MeshReadContext c = ctx;
        c.fileName = path;
        return binary ? ReadBinaryMeshFile(path, c, state, rlt, error) : ReadTextMeshFile(path, c, state, rlt, error);
    };
}

}  // namespace tn::compute
