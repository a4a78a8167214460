// A stand-in for the property module, built by the tests as libkelvramod.so: its query
// "computes" a fixed set of curves and its result window applies at once every curve the
// host supports, as a user choosing them all would.
//
//   type                  points
//   15 density            25, from 20 C (2700) to 740 C (2460), every 30 C
//   31 liquidus           1: (600, 0)
//   30 solidus            2: (540, 0), (545, 0)   (a single value with two points: not taken)
//   10 conductivity       3: (100, 150), (300, 160), (500, 170)
//   11 conductivity       2: (100, 1), (500, 2)   (a second curve of the same property)
//   4  fraction liquid    2                        (the host has no such property)
// KELVRAMOD_FAKE_CANCEL=1 in the environment makes the query answer 0 (cancelled).
#include "kelvra/module/kelvramod.h"

#include <cstdlib>
#include <cstring>

CMatPropData::CMatPropData() : selected(0), xType(TDT_NULL), yType(TDT_NULL), name{} {}
CMatPropData::CMatPropData(const CMatPropData&) = default;
CMatPropData& CMatPropData::operator=(const CMatPropData&) = default;
CMatPropData::~CMatPropData() = default;
CMatProps::CMatProps() = default;
CMatProps::CMatProps(const CMatProps&) = default;
CMatProps& CMatProps::operator=(const CMatProps&) = default;
CMatProps::~CMatProps() = default;
CKelvraMod::CKelvraMod() = default;
CKelvraMod::CKelvraMod(const CKelvraMod&) = default;
CKelvraMod& CKelvraMod::operator=(const CKelvraMod&) = default;
CKelvraMod::~CKelvraMod() = default;

namespace {

CMatPropData Curve(int type, const char* name, std::vector<CurvePoint> points) {
    CMatPropData c;
    c.xType = TDT_T_C;
    c.yType = type;
    std::strncpy(c.name, name, sizeof c.name - 1);
    c.points = std::move(points);
    return c;
}

class FakeModule : public CKelvraMod {
public:
    IKelvraModExport* GetExportInterface() const override { return host_; }
    void SetExportInterface(IKelvraModExport* host) override { host_ = host; }
    int Query() override {
        const char* cancel = std::getenv("KELVRAMOD_FAKE_CANCEL");
        if (cancel && std::strcmp(cancel, "1") == 0) return 0;
        curves.clear();
        std::vector<CurvePoint> density;
        for (int i = 0; i < 25; ++i)
            density.push_back({20.0f + 30.0f * float(i), 2700.0f - 10.0f * float(i)});
        curves.push_back(Curve(TDT_D_TOTAL, "D-TOTAL", density));
        curves.push_back(Curve(TDT_LIQUIDUS, "Liquidus Temperature", {{600.0f, 0.0f}}));
        curves.push_back(Curve(TDT_SOLIDUS, "Solidus Temperature", {{540.0f, 0.0f}, {545.0f, 0.0f}}));
        curves.push_back(
            Curve(TDT_TC_TOTAL, "TC-TOTAL", {{100.0f, 150.0f}, {300.0f, 160.0f}, {500.0f, 170.0f}}));
        curves.push_back(Curve(TDT_TC_SPHEROIDAL, "TC-SPHEROIDAL", {{100.0f, 1.0f}, {500.0f, 2.0f}}));
        curves.push_back(Curve(TDT_WT_LIQUID, "WT-LIQUID", {{500.0f, 1.0f}, {600.0f, 0.0f}}));
        return 1;
    }
    int Graph_IsValid() override { return shown_; }
    int Graph_Hide() override {
        shown_ = 0;
        return 1;
    }
    int Graph_Show(QWidget*) override {
        shown_ = 1;
        for (CMatPropData& c : curves)
            c.selected = host_ && host_->GetPropertyIndex(KELVRAMOD_DATATYPE(c.yType)) >= 0;
        if (host_) host_->ApplyProperties(curves);
        return 1;
    }

private:
    IKelvraModExport* host_ = nullptr;
    int shown_ = 0;
};

} // namespace

extern "C" KELVRAMOD_API CKelvraMod* KELVRAMOD_Create(const char*) {
    return new FakeModule;
}

extern "C" KELVRAMOD_API void KELVRAMOD_Release(CKelvraMod* module) {
    delete static_cast<FakeModule*>(module);
}
