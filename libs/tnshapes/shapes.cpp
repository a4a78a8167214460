// Pool, entity and shape objects of tnshapes (tnshapes.h).
#include "libs/tnshapes/tnshapes.h"

#include "common/io/filezif.h"
#include "platform/base/fileio.h"

#include <algorithm>
#include <limits>
#include <memory>

CVector::~CVector() = default;
IShape::IShape() = default;
IShape::~IShape() = default;
IEntityBase::IEntityBase() = default;
IEntityBase::~IEntityBase() = default;
IEntityPool::IEntityPool() = default;
IEntityPool::~IEntityPool() = default;

// ---- CShapeBase ---------------------------------------------------------------------------

CShapeBase::CShapeBase(unsigned int kind) : m_kind(kind) {}
CShapeBase::~CShapeBase() = default;

// Iterating a shape walks its triangles, not its vertices. insertFace can reallocate the vector,
// so iterators must not be held across it.
std::vector<tq::tagTriangle>::const_iterator CShapeBase::begin() const {
    return m_triangles.begin();
}
std::vector<tq::tagTriangle>::const_iterator CShapeBase::end() const {
    return m_triangles.end();
}
std::size_t CShapeBase::size() const {
    return m_triangles.size();
}
bool CShapeBase::empty() const {
    return m_triangles.empty();
}
int CShapeBase::loadShape(ZIF_FILE*) {
    return 0;
}
unsigned int CShapeBase::getIndex() const {
    return m_index;
}
void CShapeBase::setIndex(unsigned int index) {
    m_index = index;
}
void CShapeBase::setColor(unsigned long color) {
    m_color = uint32_t(color);
}
unsigned long CShapeBase::getColor() const {
    return m_color;
}
float CShapeBase::getVolume() const {
    return m_volume;
}
float CShapeBase::getSurfaceArea() const {
    return m_surfaceArea;
}
void CShapeBase::drawShape() {}
// The base shape has no section: it draws nothing and returns 1, where CShapeTriSurface returns 0.
int CShapeBase::drawShapeSection() {
    return 1;
}
int CShapeBase::makeShapeSection(float*) {
    return 1;
}
CRange CShapeBase::getRange() const {
    return m_range;
}
// The box is stored as given. insertVertex does not widen it, so whoever adds vertices also has to
// set the range.
void CShapeBase::setRange(CRange& range) {
    m_range = range;
}
// Unchecked: `i` must be below the number of vertices. The reference lasts only until insertVertex
// makes the vector grow.
const tq::tagVertex& CShapeBase::getVertex(unsigned int i) const {
    return m_vertices[i];
}
// Appends the half-open range; an empty one adds nothing. Triangles name vertices by position in
// this vector, so vertices already present keep their numbers. The range must not point into the
// shape's own vector.
void CShapeBase::insertVertex(const tq::tagVertex* first, const tq::tagVertex* last) {
    m_vertices.insert(m_vertices.end(), first, last);
}
// Vertex numbers are not checked here; the loader filters them beforehand, and makeShapeSection
// passes over triangles that name a missing vertex.
void CShapeBase::insertFace(const tq::tagTriangle* first, const tq::tagTriangle* last) {
    m_triangles.insert(m_triangles.end(), first, last);
}

CShapeTriSurface::CShapeTriSurface() : CShapeBase(0) {}
CShapeTriSurface::~CShapeTriSurface() = default;

int CShapeTriSurface::loadShape(ZIF_FILE* file) {
    CLoader loader;
    loader.loadShape(this, file);
    return 0;
}

// ---- CEntityBase --------------------------------------------------------------------------

CEntityBase::CEntityBase() = default;

// The entity owns its shapes: each must come from `new` and be in one entity only, once, or it
// would be deleted twice.
CEntityBase::~CEntityBase() {
    for (IShape* s : m_shapes)
        delete s;
}

std::vector<IShape*>::const_iterator CEntityBase::begin() const {
    return m_shapes.begin();
}
std::vector<IShape*>::const_iterator CEntityBase::end() const {
    return m_shapes.end();
}
std::size_t CEntityBase::size() const {
    return m_shapes.size();
}
bool CEntityBase::empty() const {
    return m_shapes.empty();
}
unsigned int CEntityBase::getIndex() const {
    return m_index;
}
void CEntityBase::setIndex(unsigned int index) {
    m_index = index;
}
const std::wstring& CEntityBase::getName() const {
    return m_name;
}
// A null name is stored as empty text, since a wstring cannot be assigned from a null pointer.
void CEntityBase::setName(const wchar_t* name) {
    m_name = name != nullptr ? name : L"";
}
// Replaces only the bits selected by `mask`. With m_style 12, mask 6 and bits 2, the result is (2
// & 6) | (12 & ~6) = 2 | 8 = 10. The loader passes one value as both arguments, which sets its one
// bits and clears nothing.
void CEntityBase::setStyle(unsigned long mask, unsigned long bits) {
    m_style = uint32_t((bits & mask) | (m_style & ~mask));
}
// Bits outside `mask` are ignored on both sides, so a zero mask matches every style.
bool CEntityBase::isStyle(unsigned long mask, unsigned long bits) const {
    return (m_style & mask) == (bits & mask);
}
const std::pair<int, int>& CEntityBase::getType() const {
    return m_type;
}
void CEntityBase::setType(std::pair<int, int> type) {
    m_type = type;
}
bool CEntityBase::isType(std::pair<int, int> type) const {
    return m_type == type;
}
void CEntityBase::setColor(unsigned long color) {
    m_color = uint32_t(color);
}
unsigned long CEntityBase::getColor() const {
    return m_color;
}
// drawEntitySection takes red from the lowest byte, then green, then blue: 0xFF8000 gives red 0,
// green 128, blue 255.
void CEntityBase::setSectionEdgeColor(unsigned long color) {
    m_sectionEdgeColor = uint32_t(color);
}
unsigned long CEntityBase::getSectionEdgeColor() const {
    return m_sectionEdgeColor;
}
float CEntityBase::getVolume() const {
    return m_volume;
}
float CEntityBase::getSurfaceArea() const {
    return m_surfaceArea;
}
int CEntityBase::addShape(IShape* shape) {
    m_shapes.push_back(shape);
    return 0;
}
// Ends the shape's life as well as its membership, so the caller must not use the pointer
// afterwards. The remaining shapes keep their order.
int CEntityBase::removeShape(IShape* shape) {
    delete shape;
    m_shapes.erase(std::remove(m_shapes.begin(), m_shapes.end(), shape), m_shapes.end());
    return 0;
}
void CEntityBase::drawEntity() {
    for (IShape* s : m_shapes)
        s->drawShape();
}
// Must run before drawEntitySection, which draws the segments stored here. For a triangle surface
// a null plane counts as four zeros; no edge crosses that, so its old section is cleared.
int CEntityBase::makeEntitySection(float* plane) {
    for (IShape* s : m_shapes)
        s->makeShapeSection(plane);
    return 0;
}
CRange CEntityBase::getRange() const {
    return m_range;
}
void CEntityBase::setRange(CRange& range) {
    m_range = range;
}

// ---- CEntityPool --------------------------------------------------------------------------

CEntityPool::CEntityPool() = default;

CEntityPool::~CEntityPool() {
    for (IEntityBase* e : m_entities)
        delete e;
}

std::vector<IEntityBase*>::const_iterator CEntityPool::begin() const {
    return m_entities.begin();
}
std::vector<IEntityBase*>::const_iterator CEntityPool::end() const {
    return m_entities.end();
}
std::size_t CEntityPool::size() const {
    return m_entities.size();
}
bool CEntityPool::empty() const {
    return m_entities.empty();
}
int CEntityPool::addEntity(IEntityBase* entity) {
    m_entities.push_back(entity);
    return 0;
}
// Deletes the entity, and with it the shapes it owns.
int CEntityPool::removeEntity(IEntityBase* entity) {
    delete entity;
    m_entities.erase(std::remove(m_entities.begin(), m_entities.end(), entity), m_entities.end());
    return 0;
}
// `i` is the position in the pool, not the number from the entity's getIndex, and it is not
// checked.
IEntityBase* CEntityPool::getEntity(unsigned int i) const {
    return m_entities[i];
}
// The loader adds entities through addEntity on this pool, so they join those already held. This
// overload leaves m_min and m_max as they were.
int CEntityPool::loadEntities(ZIF_FILE* file) {
    CLoader loader;
    return loader.loadEntities(file, this);
}

namespace {

// Wide text from a UTF-8 path (wchar_t holds UTF-32 here).
std::string Utf8Of(const std::wstring& text) {
    std::string out;
    for (wchar_t w : text) {
        uint32_t c = uint32_t(w);
        // Surrogates and values beyond Unicode become U+FFFD, keeping the output valid UTF-8. A
        // negative wchar_t turns into a huge unsigned value and is caught too.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            // U+00E9 becomes C3 A9: 0xE9 >> 6 is 3, and the low six bits are 0x29.
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Lets unique_ptr close the file on the failing returns of loadEntities as well.
struct ZifCloser {
    void operator()(ZIF_FILE* f) const {
        if (f) ZifClose(f);
    }
};

} // namespace

int CEntityPool::loadEntities(const std::wstring& path) {
    std::unique_ptr<ZIF_FILE, ZifCloser> f(ZifOpen(tn::PathFromText(Utf8Of(path)), ZIF_READ, 1, 0));
    if (!f) return 1;
    const int result = loadEntities(f.get());
    // The pool's range stays unchanged when the load fails.
    if (result != 0) return result;
    const float big = std::numeric_limits<float>::max();
    // Starts inverted so that the first entity's box replaces both corners; a pool without
    // entities keeps this inverted box.
    CVector lo(big, big, big), hi(-big, -big, -big);
    for (const IEntityBase* e : m_entities) {
        const CRange r = e->getRange();
        // Boxes spanning x 1 to 3 and -2 to 2 join to -2 to 3. A NaN bound compares false and
        // leaves the corner unchanged.
        lo = CVector(std::min(lo.x, r.first.x), std::min(lo.y, r.first.y), std::min(lo.z, r.first.z));
        hi = CVector(std::max(hi.x, r.second.x), std::max(hi.y, r.second.y), std::max(hi.z, r.second.z));
    }
    m_min = lo;
    m_max = hi;
    return 0;
}

void CEntityPool::drawEntities() {
    for (IEntityBase* e : m_entities)
        e->drawEntity();
}
void CEntityPool::makeSection(float* plane) {
    for (IEntityBase* e : m_entities)
        e->makeEntitySection(plane);
}
void CEntityPool::drawSection() {
    for (IEntityBase* e : m_entities)
        e->drawEntitySection();
}
// Returns the box from the last successful load by path; adding or removing entities does not
// update it.
CRange CEntityPool::getRange() const {
    return {m_min, m_max};
}
