#include "setup/model/values/polydata.h"

#include "common/io/textxml.h"
#include "common/units/unit.h"
#include "platform/base/numfmt.h"
#include "setup/model/values/blockio.h"
#include "setup/model/values/setupfile.h"

CPolyData::~CPolyData() = default;

CPolyData& CPolyData::operator=(const CPolyData& other) {
    if (this != &other) {
        quantity = other.quantity;
        dependency = other.dependency;
        label = other.label;
        points_ = other.points_;
    }
    return *this;
}

void CPolyData::setPoints(const Float2* source, int count) {
    points_.clear();
    if (source == nullptr || count <= 0) return;
    points_.assign(source, source + count);
}

int CPolyData::save(ZIF_FILE* f) const {
    BlockWriter w(f);
    w.i32(dependency);
    w.i32(getCount());
    w.pairs(points_);
    return w.ok() ? 1 : 0;
}

long long CPolyData::load(ZIF_FILE* f) {
    BlockReader r(f);
    const int32_t dep = r.i32();
    const int32_t count = r.i32();
    std::vector<Float2> pts;
    if (r.ok() && count >= 1) r.pairs(count, pts);
    if (!r.ok() || count < 0) return -1;
    dependency = dep;
    points_ = std::move(pts); // a stored count of 0 is an empty table
    return r.bytes();
}

namespace {

template <class Sink> void WriteTable(const CPolyData& t, Sink& s) {
    if (t.getCount() == 0) {
        s.constant(0.0f);
        return;
    }
    s.i(t.dependency, "%d ");
    s.i(t.getCount(), "%d ");
    for (const Float2& p : t.getPoints()) {
        s.x(p.x, "%e ");
        s.x(CUnit::ToCGS(t.quantity, p.y), "%e ");
    }
    s.lit("\n");
}

template <class Sink> int WriteRows(const CPolyData& t, Sink& s, float a, float b, float c) {
    s.i(t.dependency, "%d ");
    s.i(t.getCount(), "%d");
    s.lit("\n");
    for (const Float2& p : t.getPoints()) {
        s.x(p.x, "%f ");
        s.x(p.y, "%f ");
        s.x(a, "%f ");
        s.x(b, "%f ");
        s.x(c, "%f");
        s.lit("\n");
    }
    return t.getCount();
}

} // namespace

void CPolyData::writeText(CSetupFile& f) const {
    SetupTextSink s{f};
    WriteTable(*this, s);
}

void CPolyData::writeBinary(CSetupFile& f) const {
    SetupBinarySink s{f};
    WriteTable(*this, s);
}

int CPolyData::writeTextRows(CSetupFile& f, float a, float b, float c) const {
    if (points_.empty()) return 0; // the caller decides what an empty tilting table means
    SetupTextSink s{f};
    return WriteRows(*this, s, a, b, c);
}

int CPolyData::writeBinaryRows(CSetupFile& f, float a, float b, float c) const {
    SetupBinarySink s{f};
    return WriteRows(*this, s, a, b, c);
}

const char* DependencySummaryName(int dependency) {
    switch (dependency) {
    case 0:
        return "Time";
    case 1:
        return "Filling Rate";
    case 2:
        return "Solid Fraction";
    case 3:
        return "Temperature";
    case 4:
        return "Angle";
    case 5:
        return "Cycle";
    case 6:
        return "Displacement";
    default:
        return "Unknown";
    }
}

void CPolyData::addSummary(CTextXML* parent) const {
    CTextXML* item = CTextXML::AddSection(parent, "Value Series");
    item->AddTextItem(tn::FormatC("%s : %s", "Dependency", DependencySummaryName(dependency)));
    item->AddIntItem("Data Count", getCount());
    for (const Float2& p : points_)
        item->AddTextItem(tn::FormatC("%g, %g", double(p.x), double(p.y)));
}
