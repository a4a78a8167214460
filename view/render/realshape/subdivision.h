// Constrained Delaunay triangulation of a rectangle on the quad-edge structure (Guibas and
// Stolfi): the caps at the mesh bounds are triangulated in the plane of a box side with the
// cut lines of the surface forced in as edges. Points are located by walking from the last
// insertion, inserted by splitting a triangle or an edge, and the Delaunay property is
// restored by flips driven by the in-circle test; constrained edges are never flipped. Where
// two constrained segments cross, the crossing becomes a vertex. Double precision, with a
// fixed tolerance of 1e-5 model units; every loop stops after 100,000 steps.
//
// Invariants after every public call:
//   1. the subdivision is a triangulation of the rectangle (every inner face a triangle whose
//      corners turn counter-clockwise), the outer face bounded by the four border chains;
//   2. the border edges and every inserted segment (split where others cross it) are edges
//      marked constrained;
//   3. every unconstrained edge between two triangles is locally Delaunay.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "view/render/realshape/tripatch.h"

struct tagVXPlanarPoint {
    double x, y;
    uint64_t word; // carried with the point, never read here
};

struct tagVXQuadEdge;
// One quarter of a quad-edge record.
struct tagVXQuarterEdge {
    uint8_t num;            // 0..3 within its record
    uint8_t mark;           // used while reading out triangles
    tagVXQuarterEdge* next; // Onext
    tagVXPlanarPoint* org;  // null on dual quarters
};
struct tagVXQuadEdge {
    tagVXQuarterEdge q[4];
    int32_t constrained;
    std::size_t listPos;
};

class CVXSubdivision {
public:
    using Edge = tagVXQuarterEdge;
    static constexpr double kTolerance = 1e-5;
    static constexpr int kMaxSteps = 100000;

    // Corners counter-clockwise; the border edges are constrained.
    CVXSubdivision(const tagVXPlanarPoint& a, const tagVXPlanarPoint& b, const tagVXPlanarPoint& c,
                   const tagVXPlanarPoint& d);
    virtual ~CVXSubdivision();
    CVXSubdivision(const CVXSubdivision&) = delete;
    CVXSubdivision& operator=(const CVXSubdivision&) = delete;

    // An edge leaving the vertex at x (an existing one within tol, or a new one); null when x
    // lies outside the rectangle or cannot be placed.
    Edge* InsertSite(const tagVXPlanarPoint& x, double tol);
    // Forces the segment p-q in; skipped when either end cannot be inserted or both ends fall
    // on one vertex. Returns true when the whole segment is made of constrained edges.
    bool InsertConstrainedEdge(const tagVXPlanarPoint& p, const tagVXPlanarPoint& q);
    // Appends every inner triangle once (three points); bit i of a triangle's flags is set
    // when the edge leaving corner i is not constrained.
    void ExtractTriangles(tagVXPointBuf& out);

    // Read-out for checks: every inner triangle's corners (counter-clockwise) in double
    // precision, and every constrained edge once.
    struct Triangle {
        tagVXPlanarPoint p[3];
        unsigned freeEdges; // bit i: edge leaving corner i is not constrained
    };
    std::vector<Triangle> Triangles();
    std::vector<std::pair<tagVXPlanarPoint, tagVXPlanarPoint>> ConstrainedEdges() const;
    std::size_t EdgeCount() const { return m_edges.size(); }

    // Predicates, exposed for tests.
    static bool RightOf(const tagVXPlanarPoint& x, const Edge* e);
    static bool LeftOf(const tagVXPlanarPoint& x, const Edge* e);
    static bool InCircle(const tagVXPlanarPoint& a, const tagVXPlanarPoint& b, const tagVXPlanarPoint& c,
                         const tagVXPlanarPoint& d);

private:
    static Edge* Rot(Edge* e) { return e->num < 3 ? e + 1 : e - 3; }
    static Edge* InvRot(Edge* e) { return e->num > 0 ? e - 1 : e + 3; }
    static Edge* Sym(Edge* e) { return e->num < 2 ? e + 2 : e - 2; }
    static Edge* Onext(Edge* e) { return e->next; }
    static Edge* Oprev(Edge* e) { return Rot(Onext(Rot(e))); }
    static Edge* Lnext(Edge* e) { return Rot(Onext(InvRot(e))); }
    static Edge* Lprev(Edge* e) { return Sym(Onext(e)); }
    static tagVXPlanarPoint* Org(Edge* e) { return e->org; }
    static tagVXPlanarPoint* Dest(Edge* e) { return Sym(e)->org; }
    static tagVXQuadEdge* Record(Edge* e) { return reinterpret_cast<tagVXQuadEdge*>(e - e->num); }
    static bool IsConstrained(Edge* e) { return Record(e)->constrained != 0; }

    Edge* MakeEdge(bool constrained, tagVXPlanarPoint* org, tagVXPlanarPoint* dest);
    static void Splice(Edge* a, Edge* b);
    Edge* Connect(Edge* a, Edge* b);
    void DeleteEdge(Edge* e);
    static void Swap(Edge* e);
    tagVXPlanarPoint* NewPoint(const tagVXPlanarPoint& p);

    bool HasTriangleLeft(Edge* e) const;
    Edge* Locate(const tagVXPlanarPoint& x);
    Edge* LocateExhaustive(const tagVXPlanarPoint& x);
    bool ContainsLeft(Edge* e, const tagVXPlanarPoint& x) const;
    Edge* NearestEdgeOf(Edge* e, const tagVXPlanarPoint& x) const;
    Edge* SplitEdge(Edge* e, const tagVXPlanarPoint& x);
    void LegalizeAround(Edge* spoke);
    void Legalize(std::vector<Edge*> work);
    bool FillFace(Edge* e, std::vector<Edge*>& created);
    Edge* EdgeAt(tagVXPlanarPoint* v);

    Edge* m_start = nullptr;
    std::vector<tagVXQuadEdge*> m_edges;
    std::deque<tagVXPlanarPoint> m_points; // stable addresses; freed with the subdivision
};
