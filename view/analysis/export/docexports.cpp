/*
 * Turns a result on the grid into exported text, binary dumps and a filter state. The file writers
 * build the complete output in one string in memory and pass it to WriteText, the one place that
 * touches the target, so refused input returns before the old file is affected. LineDataCells
 * supplies the index range to both the line formatter and its writer. Defect statistics take three
 * steps, with the caller carrying the result along: compute, format, append. Entity numbers start
 * at 1 and index the visibility list directly; type 1 marks the entities that count.
 */
#include "view/analysis/export/docexports.h"

#include "platform/base/fileio.h"
#include "platform/base/numfmt.h"
#include "view/results/entityset.h"
#include "view/results/mesh.h"

#include <locale.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace tn::view {

namespace {

// Only the exact value 1 means shown, and an entity past the end of a short list counts as hidden.
bool Shown(const std::vector<int32_t>& visible, int entity) {
    return entity >= 0 && size_t(entity) < visible.size() && visible[size_t(entity)] == 1;
}

bool WriteText(const std::string& path, const std::string& text, std::string* error) {
    std::string why;
    if (WriteFileAtomic(path, text.data(), text.size(), &why)) return true;
    if (error) *error = "Cannot write " + path + (why.empty() ? "" : ": " + why);
    return false;
}

void AppendBytes(std::string& out, const void* data, size_t size) {
    out.append(static_cast<const char*>(data), size);
}

// The assertion stops an 8-byte argument at compile time, since it would shift every later field
// of the dump. An int32 of 8 becomes the bytes 08 00 00 00 on either kind of host.
template <class T> void AppendValue(std::string& out, T value) {
    static_assert(sizeof(T) == 4);
    unsigned char b[4];
    std::memcpy(b, &value, 4);
    if constexpr (std::endian::native == std::endian::big) std::reverse(b, b + 4);
    AppendBytes(out, b, 4);
}

} // namespace

// ---- line data ----------------------------------------------------------------------------

bool LineDataCells(const CMesh& mesh, int axis, float x, float y, float z, float length, int start[3],
                   int& end) {
    if (axis < 0 || axis > 2) return false;
    const float at[3] = {x, y, z};
    for (int a = 0; a < 3; ++a) {
        // All three axes are checked, not just the chosen one, because a start index is needed on
        // each. On false, `start` may be partly filled and `end` is untouched.
        if (mesh.Count(a) <= 0 || !mesh.nodeUse[a]) return false;
        start[a] = std::max(mesh.FindCellIndex(at[a], a), 0);
    }
    const int n = mesh.Count(axis);
    const float far = at[axis] + length;
    const int found = mesh.FindCellIndex(far, axis);
    // An index of 0 or less is ambiguous: the first cell or outside either end. The last node,
    // number n for n cells, settles it. With z nodes 100 to 120 in four cells, 101 + 19 reaches
    // 120 and gives 3, while 101 + 0.5 gives 0.
    if (found > 0)
        end = found;
    else if (far >= mesh.nodeUse[axis][n])
        end = n - 1; // on or beyond the upper bound: up to the last cell
    else
        end = 0; // in the first cell or below the mesh
    end = std::clamp(end, 0, n - 1);
    return true;
}

std::string FormatLineData(const CMesh& mesh, GridArray data, int axis, float x, float y, float z,
                           float length, bool html) {
    std::string out;
    if (html) out = "<html><head><title>tnview Line Data</title></head>\n<body>\n<table border=1>\n";
    int start[3] = {0, 0, 0}, end = -1;
    // A refused line still yields the HTML head and tail with no sign of failure, which is why
    // WriteLineData makes the same check first.
    if (data && LineDataCells(mesh, axis, x, y, z, length, start, end)) {
        int cell[3] = {start[0], start[1], start[2]};
        // `end` is inclusive. A negative length can put it before the start: from z 117 over -100
        // the range is 3 to 0 and no row is written.
        for (int index = start[axis]; index <= end; ++index) {
            cell[axis] = index;
            const double cx = mesh.GetCellCenter(cell[0], 0), cy = mesh.GetCellCenter(cell[1], 1),
                         cz = mesh.GetCellCenter(cell[2], 2), v = data[cell[0]][cell[1]][cell[2]].f;
            if (html)
                out += FormatC("<tr>\n<td><font size=2>%e</font></td>\n<td><font size=2>%e</font></td>\n"
                               "<td><font size=2>%e</font></td>\n<td><font size=2>%e</font></td>\n</tr>\n",
                               cx, cy, cz, v);
            else
                out += FormatC("%e  %e  %e %e\n", cx, cy, cz, v);
        }
    }
    if (html) out += "</table>\n</body>\n</html>";
    return out;
}

bool LineDataIsHtml(const std::string& path, int excel) {
    if (excel) return true;
    const std::string ext = std::filesystem::path(path).extension().string();
    // The extension includes its dot, so ".xls" has size 4; "a.xlsx" has 5, and a file named just
    // "xls" has no extension.
    if (ext.size() != 4) return false;
    std::string lower = ext.substr(1);
    // tolower is undefined for negative values, which non-ASCII bytes have where char is signed;
    // hence the cast.
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower == "xls";
}

int WriteLineData(const std::string& path, const CMesh& mesh, GridArray data, int axis, float x, float y,
                  float z, float length, bool html, std::string* error) {
    int start[3], end = 0;
    // An empty range passes this check: the file is then written without rows and the result is 1.
    if (!data || !LineDataCells(mesh, axis, x, y, z, length, start, end)) {
        if (error) *error = "There is no result on this line.";
        return 0;
    }
    return WriteText(path, FormatLineData(mesh, data, axis, x, y, z, length, html), error) ? 1 : 0;
}

// ---- defect statistics --------------------------------------------------------------------

DefectStatistics ComputeDefectStatistics(const CMesh& mesh, const CEntitySet& entities,
                                         const std::vector<int32_t>& visible, float critical,
                                         GridArray values) {
    DefectStatistics s;
    const int n = entities.GetCount();
    // Indexed by entity number, with slot 0 unused; the max keeps a negative count from becoming a
    // huge size.
    std::vector<char> counts(size_t(std::max(n, 0)) + 1, 0);
    for (int e = 1; e <= n; ++e)
        counts[size_t(e)] = entities.TypeOf(e) == 1 && Shown(visible, e);
    // Without values the defect sum stays 0, but names and cavity are still gathered below.
    if (values) {
        const float* dx = mesh.SizeArray(0);
        const float* dy = mesh.SizeArray(1);
        const float* dz = mesh.SizeArray(2);
        for (int i = 0; i < mesh.nx; ++i)
            for (int j = 0; j < mesh.ny; ++j)
                for (int k = 0; k < mesh.nz; ++k) {
                    const int e = mesh.EntityAt(i, j, k);
                    // The range test must come before the lookup, as the cell's entity number is
                    // used as an index.
                    if (e < 1 || e > n || !counts[size_t(e)]) continue;
                    const float v = values[i][j][k].f;
                    // Strictly above: a value equal to the critical one adds nothing. Sizes 10, 5
                    // and 2 with value 20 add 2000.
                    if (v > critical) s.defect += double(dx[i]) * double(dy[j]) * double(dz[k]) * double(v);
                }
    }
    for (int e = 1; e <= n; ++e) {
        if (!counts[size_t(e)]) continue;
        const CEntity* entity = entities.Get(e);
        s.names += (entity ? entity->name : std::string()) + "\n";
        if (size_t(e) < mesh.entityVolumes.size()) s.cavity += mesh.entityVolumes[size_t(e)];
    }
    return s;
}

std::string FormatDefectStatistics(float critical, const DefectStatistics& s) {
    // A cavity of 0 would print a division by zero; the ratio is then not defined.
    const std::string ratio = s.cavity > 0.0
                                  ? FormatC("%g(%g%%)", s.defect / s.cavity, 100.0 * s.defect / s.cavity)
                                  : std::string("n/a(n/a%)");
    // Dividing by 1000 turns mm^3 into cm^3; the ratio uses the unscaled sums because the units
    // cancel. Defect 50 in cavity 2000 prints 0.05, 2 and "0.025(2.5%)".
    return FormatC("Critical Value = %g\n\nVolume of Cavity = %g cm^3\nTotal Amount of Defect = %g cm^3\n"
                   "Defect/Cavity = ",
                   double(critical), s.cavity / 1000.0, s.defect / 1000.0) +
           ratio + "\n\n*Visible Entity Only\n" + s.names;
}

int AppendDefectStatistics(const std::string& path, const std::string& projectName, const std::string& text,
                           std::time_t now, std::string* error) {
    std::vector<uint8_t> old;
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        std::string why;
        // Appending means rewriting the old bytes plus the new block, so a failed read has to stop
        // here; going on would replace the earlier blocks with the new one alone.
        if (!ReadFileBytes(path, old, &why)) {
            if (error) *error = "Cannot read " + path + (why.empty() ? "" : ": " + why);
            return 0;
        }
    }
    char when[128] = "";
    // A separate locale object leaves the process locale alone. If it cannot be created, `when`
    // stays empty and the block is still written. The time is in the local time zone.
    if (locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0))) {
        std::tm local{};
        localtime_r(&now, &local);
        strftime_l(when, sizeof when, "%c", &local, c);
        freelocale(c);
    }
    std::string out(old.begin(), old.end());
    out += "Created at " + std::string(when) + "\n";
    out += projectName + "\n\n";
    out += text;
    out += "-------------------------------------------------\n";
    return WriteText(path, out, error) ? 1 : 0;
}

std::string DefectStatisticsPath(const std::string& projectFile) {
    const std::filesystem::path folder = std::filesystem::path(projectFile).parent_path();
    return (folder / "defect_statistics.txt").string();
}

// ---- probabilistic defect dump ------------------------------------------------------------

int WriteProbabilisticDefectDump(const std::string& path, const ProbabilisticDefectParams& p,
                                 GridArray values, int nx, int ny, int nz, std::string* error) {
    if (!values || nx <= 0 || ny <= 0 || nz <= 0) {
        if (error) *error = "There is no result to save.";
        return 0;
    }
    std::string out;
    // The 28 bytes are the seven 4-byte parameters, four before the values and three after.
    // Widening each factor first keeps the product out of int range limits.
    out.reserve(size_t(nx) * size_t(ny) * size_t(nz) * 4 + 28);
    AppendValue(out, p.defectParameter);
    AppendValue(out, p.defectPotential);
    AppendValue(out, p.proportionMode);
    AppendValue(out, p.criticalVolumeFraction);
    // Value (i, j, k) lands at byte 16 + 4 * ((i * ny + j) * nz + k); for 2 x 3 x 4 cells, (1, 0,
    // 2) is at 72. The dimensions are not stored, so a reader must know them to find the tail.
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k)
                AppendValue(out, values[i][j][k].f);
    AppendValue(out, p.volumeShrinkage);
    AppendValue(out, p.feedingRatio);
    AppendValue(out, p.partialSqueezingRatio);
    return WriteText(path, out, error) ? 1 : 0;
}

// ---- saved filter results -----------------------------------------------------------------

void BuildFilterState(const CMesh& mesh, const CEntitySet& entities, const std::vector<int32_t>& visible,
                      GridArray fraction, GridArray displayValue, int inverse, GridArray state, int nx,
                      int ny, int nz, float& lower, float& upper) {
    // The bounds start inverted so that the first kept value replaces both, and they are set
    // before any return; lower > upper tells the caller that no range was found.
    lower = 3.4028235e38f;
    upper = -3.4028235e38f;
    if (!state) return;
    // The later loop writes kept cells only, so values from an earlier use of `state` must be
    // cleared here.
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k)
                state[i][j][k].f = 0.0f;
    if (!fraction) return;
    const int n = entities.GetCount();
    for (int e = 1; e <= n; ++e) {
        if (!Shown(visible, e) || entities.TypeOf(e) != 1 || mesh.GetEntityCellCount(e) <= 0) continue;
        if (size_t(e) >= mesh.entityCells.size()) continue;
        for (const MeshCellRecord& c : mesh.entityCells[size_t(e)]) {
            // The records come from the mesh but the arrays are sized by nx, ny, nz, so a cell
            // outside those is skipped.
            if (c.x < 0 || c.y < 0 || c.z < 0 || c.x >= nx || c.y >= ny || c.z >= nz) continue;
            const float f = fraction[c.x][c.y][c.z].f;
            // Exactly 0.5 belongs to the normal case only. Normal 0.7 stores 0.7 and inverse 0.3
            // also stores 0.7, so a kept cell holds at least 0.5 and cannot be mistaken for the
            // cleared 0.
            const bool kept = inverse ? f < 0.5f : f >= 0.5f;
            if (!kept) continue;
            state[c.x][c.y][c.z].f = inverse ? 1.0f - f : f;
            // The range follows the displayed values, not the fraction; without them the bounds
            // stay inverted even when cells are kept.
            if (displayValue) {
                const float v = displayValue[c.x][c.y][c.z].f;
                lower = std::min(lower, v);
                upper = std::max(upper, v);
            }
        }
    }
}

} // namespace tn::view
