// A stand-in for the property module, built by the material dialog's tests as
// libkelvramod.so. Its query reads the curves of the file named by KELVRAMOD_FAKE_CURVES,
// one curve a line:
//   <selected 0|1> <data type> <name without blanks> <x>:<y> <x>:<y> ...
// (no file, or an unreadable one: the query answers 0, as a cancelled one). Its result window
// applies the curves at once with the selection the file gives, as a user's choice would.
#include "kelvra/module/kelvramod.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

// The curve records come from the module's own data types (kelvra/core/datatypes.cpp).
CKelvraMod::CKelvraMod() = default;
CKelvraMod::CKelvraMod(const CKelvraMod&) = default;
CKelvraMod& CKelvraMod::operator=(const CKelvraMod&) = default;
CKelvraMod::~CKelvraMod() = default;

namespace {

class FakeModule : public CKelvraMod {
public:
    IKelvraModExport* GetExportInterface() const override { return host_; }
    void SetExportInterface(IKelvraModExport* host) override { host_ = host; }
    int Query() override {
        const char* file = std::getenv("KELVRAMOD_FAKE_CURVES");
        if (!file) return 0;
        std::ifstream in(file);
        if (!in) return 0;
        curves.clear();
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            CMatPropData c;
            std::string name;
            if (!(fields >> c.selected >> c.yType >> name)) continue;
            c.xType = TDT_T_C;
            std::strncpy(c.name, name.c_str(), sizeof c.name - 1);
            std::string point;
            while (fields >> point) {
                const auto colon = point.find(':');
                if (colon == std::string::npos) continue;
                c.points.push_back({std::strtof(point.substr(0, colon).c_str(), nullptr),
                                    std::strtof(point.substr(colon + 1).c_str(), nullptr)});
            }
            curves.push_back(c);
        }
        ++queries;
        return 1;
    }
    int Graph_IsValid() override { return 0; }
    int Graph_Hide() override { return 1; }
    int Graph_Show(QWidget*) override {
        if (host_) host_->ApplyProperties(curves);
        return 1;
    }
    int queries = 0;

private:
    IKelvraModExport* host_ = nullptr;
};

} // namespace

extern "C" KELVRAMOD_API CKelvraMod* KELVRAMOD_Create(const char*) {
    return new FakeModule;
}

extern "C" KELVRAMOD_API void KELVRAMOD_Release(CKelvraMod* module) {
    delete static_cast<FakeModule*>(module);
}
