/*
 * Holds a value or a table of points and writes it as a plain or a three-component set-up record,
 * as a project-file block or as a summary. Both record kinds are templates over a sink, so the
 * text and binary forms share one order of fields. A record with more than one point passes
 * through expandCycles first and is converted to solver units point by point as it is written; the
 * stored points stay in model units. The number of points, not the dependency, decides what counts
 * as a constant.
 */
#include "setup/model/values/input.h"

#include "common/io/textxml.h"
#include "common/units/unit.h"
#include "platform/base/numfmt.h"
#include "setup/model/values/blockio.h"
#include "setup/model/values/polydata.h"
#include "setup/model/values/setupfile.h"

CInput::~CInput() = default;

CInput& CInput::operator=(const CInput& other) {
    if (this != &other) {
        points = other.points;
        dependency = other.dependency;
        quantity = other.quantity;
        direction = other.direction;
        extraCode = other.extraCode;
    }
    return *this;
}

// The quantity is kept, so the new value is still converted by the quantity set before.
void CInput::setConstant(float value) {
    dependency = -1;
    points.assign(1, Float2(1e10f, value));
}

// A list of one point is accepted, but the input then counts as a constant and its dependency is
// not used in the set-up records.
void CInput::setTable(int dep, int qty, const std::vector<Float2>& pts) {
    dependency = dep;
    quantity = qty;
    points = pts;
}

float CInput::convertedY(float y) const {
    return convert == 1 ? CUnit::ToCGS(quantity, y) : y;
}

float CInput::convertedX(float x) const {
    // Displacement tables run over metres in the model and centimetres in the solver.
    if (convert == 1 && dependency == 6 && x < UNSET_VALUE) return x * 100.0f;
    return x;
}

// Example with 2 cycles of period 10: the points (0, 1), (4, 2), (12, 5) lose the last one and
// gain a hold at 9.99, giving (0, 1), (4, 2), (9.99, 2), (10, 1), (14, 2), (19.99, 2).
void CInput::expandCycles(std::vector<Float2>& out, int cycles, float period) const {
    // out is emptied before points is read, so it must not be this object's own list.
    out.clear();
    if (cycles < 2 || period <= 0.0f || dependency != 0) {
        out = points;
        return;
    }
    std::vector<Float2> one;
    for (const Float2& p : points)
        if (p.x < period) one.push_back(p);
    if (one.empty()) {
        // Nothing lies inside one cycle, so there is nothing to repeat: keep the table as it is.
        out = points;
        return;
    }
    // The first and last points are taken in list order, so the table is expected to run in rising
    // x. A late start is filled with the first value from 0 on.
    if (one.front().x > 0.0f) one.insert(one.begin(), Float2(0.0f, one.front().y));
    // The hold ends just short of the period, because the next copy starts at the period itself
    // and two points would otherwise share one x.
    one.emplace_back(0.999f * period, one.back().y);
    out.reserve(one.size() * static_cast<std::size_t>(cycles));
    for (int i = 0; i < cycles; ++i) {
        const float shift = float(i) * period;
        for (const Float2& p : one)
            out.emplace_back(p.x + shift, p.y);
    }
}

namespace {

// Keeps an unset value unset: a negated 1e10 would read as a real value.
float Signed(float v, float sign) {
    return v >= UNSET_VALUE ? v : sign * v;
}

} // namespace

template <class Sink> void CInput::writePlain(Sink& s, int cycles, float period) const {
    if (directionFlag == 1) {
        // A copy is normalised, so the stored direction keeps its length.
        Float3 d = direction;
        VecNormalize(d);
        s.x(d.x, "%e ");
        s.x(d.y, "%e ");
        s.x(d.z, "%e");
        s.lit("\n");
    }
    // Tested before the expansion, so a constant is never repeated over cycles.
    if (points.size() == 1) {
        s.constant(convertedY(points.front().y));
        return;
    }
    std::vector<Float2> list;
    expandCycles(list, cycles, period);
    if (list.empty()) {
        // A table emptied by its owner: the solver gets the unset placeholder, not a count of 0.
        s.constant(0.0f);
        return;
    }
    s.i(dependency, "%d ");
    // The count is that of the expanded list and must precede the points, so the list is built in
    // full first.
    s.i(static_cast<int32_t>(list.size()), "%d ");
    for (std::size_t k = 0; k < list.size(); ++k) {
        if (k > 0) s.lit(" ");
        s.x(convertedX(list[k].x), "%e ");
        s.x(convertedY(list[k].y), "%e");
    }
    s.lit("\n");
}

template <class Sink> void CInput::writeComponents(Sink& s, int code, int cycles, float period) const {
    const bool valid = code >= 0 && code <= 5;
    // Code 3 gives axis 1 and sign -1, so a constant 5 is written as 0, -5, 0. A code outside 0 to
    // 5 gives axis -1, which skips the zero components around a table; only the table itself is
    // written, with its sign unchanged.
    const int axis = valid ? code / 2 : -1;
    const float sign = (valid && code % 2 == 1) ? -1.0f : 1.0f;
    if (points.size() == 1) {
        // A constant with an invalid code has no axis to go on and writes no record at all.
        if (!valid) return;
        const float v = Signed(convertedY(points.front().y), sign);
        for (int c = 0; c < 3; ++c)
            s.constant(c == axis ? v : 0.0f);
        return;
    }
    for (int c = 0; c < axis; ++c)
        s.constant(0.0f);
    std::vector<Float2> list;
    expandCycles(list, cycles, period);
    if (list.empty()) {
        s.constant(0.0f);
    } else {
        s.i(dependency, "%d ");
        s.i(static_cast<int32_t>(list.size()), "%d ");
        for (std::size_t k = 0; k < list.size(); ++k) {
            if (k > 0) s.lit(" ");
            s.x(convertedX(list[k].x), "%e ");
            // The sign is applied after the conversion, and Signed leaves unset values positive.
            s.x(Signed(convertedY(list[k].y), sign), "%e");
        }
        s.lit("\n");
    }
    if (valid)
        for (int c = axis + 1; c < 3; ++c)
            s.constant(0.0f);
}

void CInput::writeText(CSetupFile& f, int cycles, float period) const {
    SetupTextSink s{f};
    writePlain(s, cycles, period);
}

void CInput::writeBinary(CSetupFile& f, int cycles, float period) const {
    SetupBinarySink s{f};
    writePlain(s, cycles, period);
}

void CInput::writeComponentsText(CSetupFile& f, int code, int cycles, float period) const {
    SetupTextSink s{f};
    writeComponents(s, code, cycles, period);
}

void CInput::writeComponentsBinary(CSetupFile& f, int code, int cycles, float period) const {
    SetupBinarySink s{f};
    writeComponents(s, code, cycles, period);
}

// The block does not store its version, so load must be given the same one. From 1.01 on, a
// constant takes 12 + 8 + 4 + 12 = 36 bytes.
int CInput::save(ZIF_FILE* f, float version) const {
    BlockWriter w(f);
    w.i32(dependency);
    w.i32(quantity);
    w.i32(static_cast<int32_t>(points.size()));
    w.pairs(points);
    if (version >= 1.009f) w.i32(extraCode);
    if (version >= 1.01f) {
        w.i32(cyclic);
        w.i32(cyclicItemCount);
        w.i32(cyclicNumber);
    }
    return w.ok() ? 1 : 0;
}

long long CInput::load(ZIF_FILE* f, float version) {
    BlockReader r(f);
    const int32_t dep = r.i32();
    const int32_t qty = r.i32();
    const int32_t n = r.i32();
    std::vector<Float2> pts;
    if (r.ok()) r.pairs(n, pts);
    // Fields that an older version lacks keep their present values.
    int32_t extra = extraCode, cyc = cyclic, cycItems = cyclicItemCount, cycNumber = cyclicNumber;
    if (version >= 1.009f) extra = r.i32();
    if (version >= 1.01f) {
        cyc = r.i32();
        cycItems = r.i32();
        cycNumber = r.i32();
    }
    if (!r.ok()) return -1;
    // Members change only from here on, after every field was read.
    dependency = dep;
    quantity = qty;
    points = std::move(pts);
    extraCode = extra;
    cyclic = cyc;
    cyclicItemCount = cycItems;
    cyclicNumber = cycNumber;
    return r.bytes();
}

// Only one of the two outputs is set: constant for a single point, table otherwise. The caller can
// tell which by isConstant(). The quantity is not passed on, so the table keeps its own.
void CInput::toPolyData(CPolyData& table, float& constant) const {
    if (points.size() == 1) {
        constant = points.front().y;
        return;
    }
    table.dependency = dependency;
    table.setPoints(points);
}

void CInput::addSummary(CTextXML* parent, float version) const {
    CTextXML* item = CTextXML::AddSection(parent, "Input");
    item->AddIntItem("Var X", dependency);
    item->AddIntItem("Var Y", quantity);
    item->AddIntItem("Data Count", static_cast<int>(points.size()));
    // Points are listed as stored, without the conversion used in the set-up records.
    for (const Float2& p : points)
        item->AddTextItem(
            tn::FormatC("%s : %s", "Data", tn::FormatC("(%g, %g)", double(p.x), double(p.y)).c_str()));
    if (version >= 1.01f) {
        item->AddBoolItem("Cyclic", cyclic);
        item->AddIntItem("Cyclic Item Count", cyclicItemCount);
        item->AddIntItem("Cyclic Number", cyclicNumber);
    }
}
