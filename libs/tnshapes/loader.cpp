// The entity section loader of tnshapes (layout in tnshapes.h).
//
// A file that ends early keeps what was read: the entity or shape being read gets zeros for
// its missing fields and nothing is made from bytes the file does not hold. Counts are checked
// against the bytes left, so no stored count can make the loader allocate or loop beyond the
// file; triangles naming a vertex the shape does not have are dropped.
#include "libs/tnshapes/tnshapes.h"

#include "common/io/filezif.h"
#include "platform/base/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr std::size_t kText = 256;

class Reader {
public:
    explicit Reader(ZIF_FILE* f) : f_(f), length_(ZifGetLength(f)) {}
    bool bytes(void* out, std::size_t n) {
        if (n == 0) return true;
        std::memset(out, 0, n);
        if (int64_t(n) > left() || ZifRead(out, n, 1, f_) != 1) {
            std::memset(out, 0, n);
            ZifSeek(f_, 0, 2); // a short read ends the data
            return false;
        }
        return true;
    }
    int32_t i32() {
        int32_t v;
        bytes(&v, 4);
        return v;
    }
    uint32_t u32() {
        uint32_t v;
        bytes(&v, 4);
        return v;
    }
    void skip(int64_t n) {
        if (n <= 0) return;
        if (n > left()) {
            ZifSeek(f_, 0, 2);
            return;
        }
        while (n > 0) {
            const int32_t step = int32_t(std::min<int64_t>(n, 1 << 30));
            if (ZifSeek(f_, step, 1) != 0) {
                ZifSeek(f_, 0, 2);
                return;
            }
            n -= step;
        }
    }
    // How many records of `bytes` each the rest of the file holds, at most `count`.
    int64_t fit(int32_t count, int64_t bytes) const {
        return count <= 0 ? 0 : std::min<int64_t>(count, left() / bytes);
    }
    bool atEnd() const { return left() <= 0; }
    // Bytes after the current position (the stream is shared by the loader's steps).
    int64_t left() const {
        int64_t pos = 0;
        if (ZifGetPos(f_, &pos) != 0) return 0;
        return std::max<int64_t>(0, length_ - pos);
    }

private:
    ZIF_FILE* f_;
    int64_t length_;
};

// As the C library's atof reads a decimal number (in the C locale): blanks, then the number;
// 0 when none starts there.
float LeadingNumber(const char* text, std::size_t n) {
    const char* p = text;
    const char* end = text + strnlen(text, n);
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
        ++p;
    if (p < end && *p == '+') ++p;
    double v = 0;
    const auto r = std::from_chars(p, end, v, std::chars_format::general);
    return r.ec == std::errc() && std::isfinite(v) ? float(v) : 0.0f;
}

std::wstring WideName(const char* field, std::size_t n) {
    std::string text(field, strnlen(field, n));
    // Names are UTF-8; older files may carry the Windows code page.
    if (!tn::IsValidUtf8(text)) text = tn::Windows1252ToUtf8(text);
    std::wstring out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        uint32_t cp = c;
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        if (extra) cp = c & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < text.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out += wchar_t(cp);
        i += std::size_t(extra) + 1;
    }
    return out;
}

CRange Range(const float mx[3], const float mn[3]) {
    return {CVector(mn[0], mn[1], mn[2]), CVector(mx[0], mx[1], mx[2])};
}

} // namespace

CLoaderImpl::CLoaderImpl() = default;
CLoaderImpl::~CLoaderImpl() = default;

int CLoaderImpl::loadEntities(ZIF_FILE* file, IEntityPool* pool) {
    if (file == nullptr || pool == nullptr) return 1;
    Reader in(file);
    char version[kText];
    in.bytes(version, sizeof version);
    m_loadedVersion = LeadingNumber(version, sizeof version);
    if (m_loadedVersion == 0.0f || m_loadedVersion < m_minimumVersion) return 2;
    const int32_t count = in.i32();
    in.i32(); // pool counter
    for (int32_t n = 0; n < count && !in.atEnd(); ++n) {
        in.i32(); // class code: every entity becomes a CEntityBase
        auto* entity = new CEntityBase;
        loadEntity(entity, file);
        pool->addEntity(entity);
    }
    return 0;
}

int CLoaderImpl::loadEntity(IEntityBase* entity, ZIF_FILE* file) {
    if (entity == nullptr || file == nullptr) return 0;
    Reader in(file);
    in.i32(); // running number
    entity->setIndex(unsigned(in.i32()));
    char name[kText];
    in.bytes(name, sizeof name);
    entity->setName(WideName(name, sizeof name).c_str());
    entity->setColor(in.u32());
    const uint32_t style = in.u32();
    entity->setStyle(style, style);
    in.skip(8); // opacity and a reserved word
    const int32_t type = in.i32();
    const int32_t part = in.i32();
    entity->setType({type, part});
    in.i32();
    float mx[3], mn[3];
    in.bytes(mx, sizeof mx);
    in.bytes(mn, sizeof mn);
    CRange range = Range(mx, mn);
    entity->setRange(range);
    in.skip(12 * 4); // local frame
    loadMaterial(file);
    Reader shapes(file);
    const int32_t count = shapes.i32();
    for (int32_t s = 0; s < count && !shapes.atEnd(); ++s) {
        shapes.i32(); // kind: every shape becomes a triangle surface
        auto* shape = new CShapeTriSurface;
        loadShape(shape, file);
        entity->addShape(shape);
    }
    Reader tail(file);
    tail.i32();
    return 0;
}

int CLoaderImpl::loadShape(IShape* shape, ZIF_FILE* file) {
    if (file == nullptr || shape == nullptr) return 1;
    auto* surface = dynamic_cast<CShapeTriSurface*>(shape);
    if (surface == nullptr) return 2;
    Reader in(file);
    surface->setColor(in.u32());
    float mx[3], mn[3];
    in.bytes(mx, sizeof mx);
    in.bytes(mn, sizeof mn);
    CRange range = Range(mx, mn);
    surface->setRange(range);
    const int64_t vertices = in.fit(in.i32(), sizeof(tq::tagVertex));
    std::vector<tq::tagVertex> v(static_cast<std::size_t>(vertices));
    in.bytes(v.data(), v.size() * sizeof(tq::tagVertex));
    surface->insertVertex(v.data(), v.data() + v.size());
    const int64_t triangles = in.fit(in.i32(), sizeof(tq::tagTriangle));
    std::vector<tq::tagTriangle> t(static_cast<std::size_t>(triangles));
    in.bytes(t.data(), t.size() * sizeof(tq::tagTriangle));
    const std::size_t have = surface->vertexCount();
    t.erase(std::remove_if(t.begin(), t.end(),
                           [have](const tq::tagTriangle& x) {
                               return x.v[0] >= have || x.v[1] >= have || x.v[2] >= have;
                           }),
            t.end());
    surface->insertFace(t.data(), t.data() + t.size());
    return 0;
}

int CLoaderImpl::loadMaterial(ZIF_FILE* file) {
    Reader in(file);
    if (in.i32() == 0) return 0;
    in.skip(4 + 3 * int64_t(kText));
    for (int c = 0; c < 11 && !in.atEnd(); ++c)
        in.skip(8 * in.fit(in.i32(), 8));
    in.skip(44 + 44 + int64_t(kText));
    return 0;
}

int CLoaderImpl::loadEntities01009(ZIF_FILE*, IEntityPool*) {
    return 0;
}

int CLoaderImpl::loadEntity01009(IEntityBase*, ZIF_FILE*) {
    return 0;
}

CLoader::CLoader() : m_impl(new CLoaderImpl) {}
CLoader::~CLoader() {
    delete m_impl;
}
int CLoader::loadEntities(ZIF_FILE* file, IEntityPool* pool) {
    return m_impl->loadEntities(file, pool);
}
int CLoader::loadEntity(IEntityBase* entity, ZIF_FILE* file) {
    return m_impl->loadEntity(entity, file);
}
int CLoader::loadShape(IShape* shape, ZIF_FILE* file) {
    return m_impl->loadShape(shape, file);
}
