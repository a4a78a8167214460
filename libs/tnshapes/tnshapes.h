// tnshapes: the entities of a project (their triangle surfaces) for programs other than the
// pre-processor. A pool of entities is loaded from the entity section of a project file
// (".gscx" through the container, ".gsc" plain), each entity owning its shapes; all shapes can
// be cut with a plane and the cut drawn as 2-D lines in the caller's OpenGL context.
//
// Ownership: the pool owns its entities, an entity its shapes. Objects are made by the loader
// or by the host with the exported constructors and always destroyed by the library (the
// destructors, removeEntity, removeShape). Pools, entities and shapes are not copied.
//
// Entity section, read from the start of the container's data (little-endian; text256 is a
// 256-byte zero-padded narrow text):
// | item                        | layout                                                      |
// |-----------------------------|-------------------------------------------------------------|
// | version                     | text256, a decimal number (1.02 and later are read)         |
// | entity count, pool counter  | int32, int32                                                 |
// | per entity                  | int32 class code, then the entity record                    |
// | entity record               | int32 running number, int32 id, text256 name, uint32 colour,|
// |                             | uint32 style, 8 bytes, int32 type, int32 part, int32,       |
// |                             | 3 float32 box maximum, 3 float32 box minimum, 12 float32    |
// |                             | local frame, material record, int32 shape count, per shape  |
// |                             | int32 kind and the shape record, int32                       |
// | material record             | int32 flag; when not 0: int32, 3 text256, 11 x (int32 n,    |
// |                             | n x 8 bytes), 44 bytes, 44 bytes, text256                    |
// | shape record                | uint32 colour, box maximum, box minimum, int32 n, n 16-byte |
// |                             | vertices, int32 m, m 40-byte triangles                      |
// Colours are 0x00BBGGRR (red in the lowest byte).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#define TNSHAPES_API __attribute__((visibility("default")))

struct ZIF_FILE; // the compressed container's stream (common/io/filezif.h)

class TNSHAPES_API CVector {
public:
    CVector() = default;
    CVector(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    virtual ~CVector();
    CVector(const CVector&) = default;
    CVector& operator=(const CVector&) = default;
    float x = 0, y = 0, z = 0;
};
using CRange = std::pair<CVector, CVector>; // minimum corner, maximum corner

namespace tq {
struct tagVertex {
    float x, y, z;
    uint32_t reserved;
};
static_assert(sizeof(tagVertex) == 16);
struct tagTriangle {
    float normal[3];
    uint32_t v[3]; // vertex indices in the shape's vertex list
    uint8_t reserved[12];
    uint32_t number; // the triangle's position in the shape's list, as the pre-processor writes it
};
static_assert(sizeof(tagTriangle) == 40);
} // namespace tq

// One cut triangle: where the plane crosses two of its edges. A crossing's point is
// (1 - t) V[a] + t V[b] for the triangle's corners a and b.
struct SectionCrossing {
    int32_t first = 0;
    float t = 0;
    uint8_t a = 0, b = 0;
};
struct SectionSegment {
    int32_t first = 0;
    uint32_t triangle = 0; // the cut triangle's stored number
    SectionCrossing one, two;
};

class TNSHAPES_API IShape {
public:
    IShape();
    virtual std::vector<tq::tagTriangle>::const_iterator begin() const = 0;
    virtual std::vector<tq::tagTriangle>::const_iterator end() const = 0;
    virtual std::size_t size() const = 0;
    virtual bool empty() const = 0;
    virtual int loadShape(ZIF_FILE* file) = 0;
    virtual unsigned int getIndex() const = 0;
    virtual void setIndex(unsigned int index) = 0;
    virtual void setColor(unsigned long color) = 0;
    virtual unsigned long getColor() const = 0;
    virtual float getVolume() const = 0;
    virtual float getSurfaceArea() const = 0;
    virtual void drawShape() = 0;
    virtual int drawShapeSection() = 0;
    virtual int makeShapeSection(float* plane) = 0;
    virtual CRange getRange() const = 0;
    virtual void setRange(CRange& range) = 0;
    virtual const tq::tagVertex& getVertex(unsigned int i) const = 0;
    virtual ~IShape();
    IShape(const IShape&) = delete;
    IShape& operator=(const IShape&) = delete;
};

class TNSHAPES_API IEntityBase {
public:
    IEntityBase();
    virtual std::vector<IShape*>::const_iterator begin() const = 0;
    virtual std::vector<IShape*>::const_iterator end() const = 0;
    virtual std::size_t size() const = 0;
    virtual bool empty() const = 0;
    virtual unsigned int getIndex() const = 0;
    virtual void setIndex(unsigned int index) = 0;
    virtual const std::wstring& getName() const = 0;
    virtual void setName(const wchar_t* name) = 0;
    virtual void setStyle(unsigned long mask, unsigned long bits) = 0;
    virtual bool isStyle(unsigned long mask, unsigned long bits) const = 0;
    virtual const std::pair<int, int>& getType() const = 0;
    virtual void setType(std::pair<int, int> type) = 0;
    virtual bool isType(std::pair<int, int> type) const = 0;
    virtual void setColor(unsigned long color) = 0;
    virtual unsigned long getColor() const = 0;
    virtual void setSectionEdgeColor(unsigned long color) = 0;
    virtual unsigned long getSectionEdgeColor() const = 0;
    virtual float getVolume() const = 0;
    virtual float getSurfaceArea() const = 0;
    virtual int addShape(IShape* shape) = 0;
    virtual int removeShape(IShape* shape) = 0;
    virtual void drawEntity() = 0;
    virtual int drawEntitySection() = 0;
    virtual int makeEntitySection(float* plane) = 0;
    virtual CRange getRange() const = 0;
    virtual void setRange(CRange& range) = 0;
    virtual ~IEntityBase();
    IEntityBase(const IEntityBase&) = delete;
    IEntityBase& operator=(const IEntityBase&) = delete;
};

class TNSHAPES_API IEntityPool {
public:
    IEntityPool();
    virtual std::vector<IEntityBase*>::const_iterator begin() const = 0;
    virtual std::vector<IEntityBase*>::const_iterator end() const = 0;
    virtual std::size_t size() const = 0;
    virtual bool empty() const = 0;
    virtual int addEntity(IEntityBase* entity) = 0;
    virtual int removeEntity(IEntityBase* entity) = 0;
    virtual IEntityBase* getEntity(unsigned int i) const = 0;
    virtual int loadEntities(ZIF_FILE* file) = 0;
    virtual ~IEntityPool();
    IEntityPool(const IEntityPool&) = delete;
    IEntityPool& operator=(const IEntityPool&) = delete;
};

// A shape: triangles and vertices with a colour and a box. It does not load, cut or draw.
class TNSHAPES_API CShapeBase : public IShape {
public:
    explicit CShapeBase(unsigned int kind);
    std::vector<tq::tagTriangle>::const_iterator begin() const override;
    std::vector<tq::tagTriangle>::const_iterator end() const override;
    std::size_t size() const override;
    bool empty() const override;
    int loadShape(ZIF_FILE* file) override; // 0, nothing read
    unsigned int getIndex() const override;
    void setIndex(unsigned int index) override;
    void setColor(unsigned long color) override;
    unsigned long getColor() const override;
    float getVolume() const override;            // not computed: 0
    float getSurfaceArea() const override;       // not computed: 0
    void drawShape() override;                   // draws nothing
    int drawShapeSection() override;             // 1, nothing drawn
    int makeShapeSection(float* plane) override; // 1, nothing cut
    CRange getRange() const override;
    void setRange(CRange& range) override;
    // The i-th vertex; i must be below the vertex count.
    const tq::tagVertex& getVertex(unsigned int i) const override;
    ~CShapeBase() override;
    virtual void insertVertex(const tq::tagVertex* first, const tq::tagVertex* last);
    virtual void insertFace(const tq::tagTriangle* first, const tq::tagTriangle* last);

    std::size_t vertexCount() const { return m_vertices.size(); }

protected:
    uint32_t m_kind;
    uint32_t m_index = 0xFFFFFFFFu;
    float m_volume = 0;
    float m_surfaceArea = 0;
    uint32_t m_color = 0;
    CRange m_range;
    float m_plane[4] = {0, 0, 0, 0};
    std::vector<tq::tagTriangle> m_triangles;
    std::vector<tq::tagVertex> m_vertices;
};

// A triangle surface: loads itself, cuts and draws its section.
class TNSHAPES_API CShapeTriSurface : public CShapeBase {
public:
    CShapeTriSurface();
    ~CShapeTriSurface() override;
    int loadShape(ZIF_FILE* file) override; // 0 whatever was read
    // Cuts with A x + B y + C z + D = 0: one segment per triangle that two edges cross. 0.
    int makeShapeSection(float* plane) override;
    // Draws the segments as GL_LINES in the caller's context, as 2-D points on the two axes
    // of the plane's dominant normal component. 0.
    int drawShapeSection() override;

    const std::vector<SectionSegment>& sectionSegments() const { return m_segments; }
    // The two points of segment i (false when its triangle is not in the list).
    bool segmentPoints(std::size_t i, float p1[3], float p2[3]) const;

private:
    const tq::tagTriangle* triangleOf(uint32_t number) const;
    std::vector<SectionSegment> m_segments;
    std::unordered_map<uint32_t, uint32_t> m_positionOf; // only for files whose numbers are no positions
};

class TNSHAPES_API CEntityBase : public IEntityBase {
public:
    CEntityBase();
    std::vector<IShape*>::const_iterator begin() const override;
    std::vector<IShape*>::const_iterator end() const override;
    std::size_t size() const override;
    bool empty() const override;
    unsigned int getIndex() const override;
    void setIndex(unsigned int index) override;
    const std::wstring& getName() const override;
    void setName(const wchar_t* name) override;
    // style = (bits & mask) | (style & ~mask); isStyle: (style & mask) == (bits & mask).
    void setStyle(unsigned long mask, unsigned long bits) override;
    bool isStyle(unsigned long mask, unsigned long bits) const override;
    const std::pair<int, int>& getType() const override;
    void setType(std::pair<int, int> type) override;
    bool isType(std::pair<int, int> type) const override;
    void setColor(unsigned long color) override;
    unsigned long getColor() const override;
    void setSectionEdgeColor(unsigned long color) override;
    unsigned long getSectionEdgeColor() const override;
    float getVolume() const override;
    float getSurfaceArea() const override;
    // Appends (no check for null or duplicates). 0.
    int addShape(IShape* shape) override;
    // Destroys the shape (unless null) and drops every occurrence of it. 0.
    int removeShape(IShape* shape) override;
    void drawEntity() override;
    // Sets the section edge colour, then draws every shape's section. 0.
    int drawEntitySection() override;
    int makeEntitySection(float* plane) override;
    CRange getRange() const override;
    void setRange(CRange& range) override;
    ~CEntityBase() override;

private:
    uint32_t m_index = 0xFFFFFFFFu;
    std::wstring m_name;
    float m_volume = 0;
    float m_surfaceArea = 0;
    uint32_t m_color = 0xFFFFFF;
    uint32_t m_sectionEdgeColor = 0x0000FF;
    uint32_t m_style = 0;
    std::pair<int, int> m_type{0, 0};
    CRange m_range;
    std::vector<IShape*> m_shapes;
};

class TNSHAPES_API CEntityPool : public IEntityPool {
public:
    CEntityPool();
    std::vector<IEntityBase*>::const_iterator begin() const override;
    std::vector<IEntityBase*>::const_iterator end() const override;
    std::size_t size() const override;
    bool empty() const override;
    int addEntity(IEntityBase* entity) override;
    int removeEntity(IEntityBase* entity) override;
    // The i-th entity; i must be below size().
    IEntityBase* getEntity(unsigned int i) const override;
    // Appends the file's entities: 0 loaded; 1 no file; 2 a version before 1.02 (pool unchanged).
    int loadEntities(ZIF_FILE* file) override;
    ~CEntityPool() override;

    // Opens the project file (UTF-8 from the wide path), appends its entities and sets the
    // pool's range over all entities: 0; 1 the file cannot be opened; 2 rejected version
    // (range unchanged). The file is closed on every path.
    int loadEntities(const std::wstring& path);
    void drawEntities();
    void makeSection(float* plane);
    void drawSection();
    CRange getRange() const;

private:
    std::vector<IEntityBase*> m_entities;
    CVector m_min, m_max;
};

class CLoader;

// Reads the entity section into pool, entity and shape objects.
class TNSHAPES_API CLoaderImpl {
public:
    CLoaderImpl();
    ~CLoaderImpl();
    // 0 loaded; 1 no file or pool; 2 version 0 or below 1.02 (nothing added).
    int loadEntities(ZIF_FILE* file, IEntityPool* pool);
    // 0.
    int loadEntity(IEntityBase* entity, ZIF_FILE* file);
    // 0 loaded; 1 no file or shape; 2 the shape is no CShapeTriSurface.
    int loadShape(IShape* shape, ZIF_FILE* file);

private:
    friend class CLoader;
    int loadMaterial(ZIF_FILE* file);
    // The layout of files up to 1.009: not read by this library.
    int loadEntities01009(ZIF_FILE* file, IEntityPool* pool);
    int loadEntity01009(IEntityBase* entity, ZIF_FILE* file);

    float m_minimumVersion = 1.02f;
    float m_loadedVersion = 0;
};

class TNSHAPES_API CLoader {
public:
    CLoader();
    ~CLoader();
    CLoader(const CLoader&) = delete;
    CLoader& operator=(const CLoader&) = delete;
    int loadEntities(ZIF_FILE* file, IEntityPool* pool);
    int loadEntity(IEntityBase* entity, ZIF_FILE* file);
    int loadShape(IShape* shape, ZIF_FILE* file);

private:
    CLoaderImpl* m_impl;
};
