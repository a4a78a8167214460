#include "view/results/postrecords.h"

#include "common/io/filezif.h"
#include "platform/base/fileio.h"

#include <memory>

namespace {
int gPreferredDivisions = 10;
int gPreferredColorMap = 0;
} // namespace

CIContour::CIContour() {
    SetDefaults();
}

void CIContour::SetPreferredDefaults(int divisions, int colorMap) {
    gPreferredDivisions = divisions;
    gPreferredColorMap = colorMap;
}

void CIContour::SetDefaults() {
    SetDefaults(gPreferredDivisions, gPreferredColorMap);
}

CIContour::~CIContour() = default;

void CIContour::SetDefaults(int divisions, int colorMap) {
    auto entry = [&](int mode, int type) {
        tagCONTOURINFO e{};
        e.mode = mode;
        e.type = type;
        e.vof = 0.5f;
        e.countContour = divisions;
        e.maxValType = 0;
        e.minValType = 0;
        e.maxUser = 1.0f;
        e.minUser = 0.0f;
        e.spectrumType = colorMap;
        e.lineColor = 0x646464;
        e.style = 1;
        e.defaultBoundaryColor = 1;
        e.upperColor = 0xFFFFFF;
        e.lowerColor = 0x646464;
        e.decimalAuto = 1;
        e.decimalCount = 4;
        return e;
    };
    for (int i = 0; i < kFinalEntries; ++i)
        finalEntries[i] = entry(0, i);
    for (int i = 0; i < kProgressEntries; ++i)
        progressEntries[i] = entry(1, i);
    tagCONTOURINFO& leak = finalEntries[44];
    leak.maxValType = leak.minValType = 2;
    leak.maxUser = 0.1f;
    leak.minUser = 0.0f;
    leak.defaultBoundaryColor = 0;
    leak.upperColor = 0x0000FF;
    leak.lowerColor = 0xFF0000;
    progressEntries[3].vof = 0.0001f;
    progressEntries[4].vof = 0.0001f;
}

CEjectPinSet::CEjectPinSet() = default;
CEjectPinSet::~CEjectPinSet() = default;

CEjectPin* CEjectPinSet::AddPin() {
    auto pin = std::make_unique<CEjectPin>();
    pin->m_index = static_cast<int32_t>(m_pins.size());
    m_pins.push_back(std::move(pin));
    return m_pins.back().get();
}

bool CEjectPinSet::RemovePin(CEjectPin* pin) {
    if (pin == nullptr) return false;
    std::erase_if(m_pins, [pin](const std::unique_ptr<CEjectPin>& p) { return p.get() == pin; });
    return true;
}

void CEjectPinSet::Clear() {
    m_pins.clear();
}

void CEjectPinSet::SetSelection(CEjectPin* pin) {
    for (auto& p : m_pins)
        p->m_selected = p.get() == pin ? 1 : 0;
}

namespace {

CVXManager::FileLoader& Loader() {
    static CVXManager::FileLoader loader;
    return loader;
}
CVXManager::FileSaver& Saver() {
    static CVXManager::FileSaver saver;
    return saver;
}

} // namespace

void CVXManager::SetFileHandlers(FileLoader loader, FileSaver saver) {
    Loader() = std::move(loader);
    Saver() = std::move(saver);
}

CVXManager::~CVXManager() = default;

int CVXManager::LoadFile(const std::string& path, const CMesh* mesh) {
    const int ok = Loader() ? Loader()(*this, path, mesh) : 0;
    loaded = ok ? 1 : 0;
    return ok;
}

int CVXManager::SaveFile(const std::string& path, int packed) {
    return Saver() ? Saver()(*this, path, packed) : 0;
}

bool CopyResultFileUnpacked(const std::string& source, const std::string& destination) {
    ZIF_FILE* in = ZifOpen(source, ZIF_READ, 0, 0);
    if (!in) return false;
    tn::AtomicFile out(destination);
    if (!out.open()) {
        ZifClose(in);
        return false;
    }
    constexpr std::size_t kBuffer = 32u << 20;
    std::unique_ptr<unsigned char[]> buf(new (std::nothrow) unsigned char[kBuffer]);
    bool ok = buf != nullptr;
    while (ok) {
        const std::size_t n = ZifRead(buf.get(), 1, kBuffer, in);
        if (n && tn::Write(out.file(), buf.get(), n) != n) ok = false;
        if (n < kBuffer) break;
    }
    ok = ok && ZifError(in) == 0;
    ZifClose(in);
    if (!ok) {
        out.abandon();
        return false;
    }
    return out.commit();
}
