// Viewpoint registry storage: the user viewpoints of the process-wide list as binary values
// of a settings-store key, one value per viewpoint, named after it.
//
//   offset  size  without centre (80 bytes)   with centre (92 bytes)
//   0       64    array, 16 float32           array
//   64      4     panoffset x                 panoffset x
//   68      4     panoffset y                 panoffset y
//   72      4     scale_factor                scale_factor
//   76      4     metricmode int32            center x, y, z (76, 80, 84)
//   88      4                                 metricmode int32
// Little-endian; the size alone tells the layouts apart.
#include "libs/viewpoint/vppool.h"
#include "platform/base/binio.h"
#include "platform/base/settings.h"
#include "platform/base/text.h"

#include <set>
#include <string>

namespace vp {
namespace {

constexpr std::size_t kPlainSize = 80;
constexpr std::size_t kCenterSize = 92;

std::vector<uint8_t> Encode(const VIEWPOINTITEM& v) {
    tn::ByteWriter w;
    for (float f : v.array)
        w.f32(f);
    w.f32(v.panoffset[0]);
    w.f32(v.panoffset[1]);
    w.f32(v.scale_factor);
    if (v.hascenter)
        for (float f : v.center)
            w.f32(f);
    w.i32(v.metricmode);
    return w.data();
}

bool Decode(const std::vector<uint8_t>& data, VIEWPOINTITEM& v) {
    if (data.size() != kPlainSize && data.size() != kCenterSize) return false;
    tn::ByteReader r(data.data(), data.size());
    for (float& f : v.array)
        f = r.f32();
    v.panoffset[0] = r.f32();
    v.panoffset[1] = r.f32();
    v.scale_factor = r.f32();
    if (data.size() == kCenterSize) {
        v.hascenter = 1;
        for (float& f : v.center)
            f = r.f32();
    }
    v.metricmode = r.i32();
    return r.ok();
}

int SaveReg(tn::SettingsStore& storeRef, const char* key) {
    tn::SettingsStore* store = &storeRef;
    std::set<std::string> written;
    for (const VIEWPOINTITEM& v : Viewpoints().items()) {
        if (v.kind != kViewpointUser) continue;
        const std::string name = tn::Utf16ToUtf8(NameOf(v.name));
        const std::vector<uint8_t> data = Encode(v);
        store->setBinary(key, name, data.data(), data.size());
        written.insert(name);
    }
    // Values of viewpoints that were deleted or renamed would come back with the next load:
    // remove every viewpoint value (binary, 80 or 92 bytes) that no current viewpoint owns.
    for (const std::string& name : store->valueNames(key)) {
        if (written.count(name)) continue;
        std::vector<uint8_t> data;
        if (store->getBinary(key, name, data) && (data.size() == kPlainSize || data.size() == kCenterSize))
            store->deleteValue(key, name);
    }
    std::string error;
    if (!store->save(&error)) {
        ShowMessage(error.c_str(), "Error", true);
        return 0;
    }
    return 1;
}

int LoadReg(const tn::SettingsStore& store, const char* key, CViewportPool& pool) {
    for (const std::string& name : store.valueNames(key)) {
        std::vector<uint8_t> data;
        if (!store.getBinary(key, name, data)) continue;
        VIEWPOINTITEM item{};
        item.kind = kViewpointUser;
        const std::u16string name16 = tn::Utf8ToUtf16(name);
        if (name16.size() >= kViewpointNameUnits) continue; // could not be told apart once cut
        if (!Decode(data, item)) continue;
        SetName(item.name, name16);
        pool.addItem(item); // refuses a taken name silently
    }
    return 1;
}

} // namespace
} // namespace vp

using namespace vp;

int Viewpoint_SaveReg(tn::SettingsStore* store, const char* key) {
    if (!store || !key) return 0;
    return Safe([&] { return SaveReg(*store, key); });
}

int Viewpoint_LoadReg(const tn::SettingsStore* store, const char* key) {
    if (!store || !key) return 1;
    CViewportPool& pool = Viewpoints();
    pool.lockNotify();
    Safe([&] { return LoadReg(*store, key, pool); });
    pool.releaseNotify();
    return 1;
}
