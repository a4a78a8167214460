#include "setup/model/entity/entitymaterial.h"

#include "common/io/textxml.h"
#include "platform/base/numfmt.h"
#include "setup/model/values/blockio.h"

int CMaterialInfo::save(ZIF_FILE* f) const {
    BlockWriter w(f);
    w.i32(assigned);
    if (assigned != 0) {
        w.i32(databaseIndex);
        w.name(name);
        w.name(groupName);
        w.name(commercialName);
        for (const auto& c : curves) {
            w.i32(static_cast<int32_t>(c.size()));
            for (const Float2& p : c) {
                w.f32(p.x);
                w.f32(p.y);
            }
        }
        for (int32_t v : propertyFlags)
            w.i32(v);
        for (int32_t v : propertyKinds)
            w.i32(v);
        w.name(databasePath);
    }
    return w.ok() ? 1 : 0;
}

long long CMaterialInfo::load(ZIF_FILE* f, float version) {
    BlockReader r(f);
    CMaterialInfo m;
    m.assigned = r.i32();
    if (r.ok() && m.assigned != 0) {
        m.databaseIndex = r.i32();
        m.name = r.name();
        m.groupName = r.name();
        m.commercialName = r.name();
        for (auto& c : m.curves) {
            const int32_t n = r.i32();
            if (n < 0) return -1;
            for (int32_t i = 0; i < n && r.ok(); ++i) {
                const float x = r.f32();
                const float y = r.f32();
                c.emplace_back(x, y);
            }
        }
        for (int32_t& v : m.propertyFlags)
            v = r.i32();
        if (version >= 1.003f)
            for (int32_t& v : m.propertyKinds)
                v = r.i32();
        if (version >= 1.005f) m.databasePath = r.name();
    }
    if (!r.ok()) return -1;
    // The database kind and the loaded density are not in the record; they come back with the
    // connection to the material's database.
    m.databaseKind = databaseKind;
    m.density = density;
    *this = std::move(m);
    return r.bytes();
}

void CMaterialInfo::writeSummary(CTextXML* item) const {
    if (item == nullptr) return;
    if (assigned == 0) {
        item->AddTextItem("Material : NONE");
        return;
    }
    item->AddIntItem("Material ID", databaseIndex);
    item->AddTextItem(tn::FormatC("%s : %s", "Material Name", name.c_str()));
    item->AddTextItem(tn::FormatC("%s : %s", "Material Group", groupName.c_str()));
}
