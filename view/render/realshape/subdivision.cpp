#include "view/render/realshape/subdivision.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Point = tagVXPlanarPoint;
constexpr double kTol = CVXSubdivision::kTolerance;

double Cross(const Point& o, const Point& a, const Point& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool IsNear(const Point& p, const Point& q, double tol) {
    const double dx = p.x - q.x, dy = p.y - q.y;
    return std::fabs(dx) <= tol && std::fabs(dy) <= tol && dx * dx + dy * dy <= tol * tol;
}

double Distance(const Point& p, const Point& q) {
    return std::hypot(p.x - q.x, p.y - q.y);
}

// Signed distance of x from the line a-b, positive on its left.
double LeftDistance(const Point& a, const Point& b, const Point& x) {
    const double len = Distance(a, b);
    return len > 0.0 ? Cross(a, b, x) / len : Distance(a, x);
}

Point SnapToSegment(const Point& x, const Point& a, const Point& b) {
    if (Distance(x, a) <= kTol) return {a.x, a.y, x.word};
    if (Distance(x, b) <= kTol) return {b.x, b.y, x.word};
    const double l = (x.x - a.x) * (b.x - a.x) + (x.y - a.y) * (b.y - a.y);
    const double h = (x.x - b.x) * (a.x - b.x) + (x.y - b.y) * (a.y - b.y);
    // Measured from the farther end, so the fraction is at least one half.
    if (l >= h) {
        const double t = l / (l + h);
        return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), x.word};
    }
    const double t = h / (l + h);
    return {b.x + t * (a.x - b.x), b.y + t * (a.y - b.y), x.word};
}

// The line of a segment from `from` towards `to`: F(z) = n.z + c, n the unit normal to the
// right of the direction, so F > 0 on the right.
struct Line {
    double nx = 0, ny = 0, c = 0;
    Line(const Point& from, const Point& to) {
        const double dx = to.x - from.x, dy = to.y - from.y, len = std::hypot(dx, dy);
        nx = dy / len;
        ny = -dx / len;
        c = -0.5 * (nx * (from.x + to.x) + ny * (from.y + to.y));
    }
    double F(const Point& z) const { return nx * z.x + ny * z.y + c; }
};

} // namespace

bool CVXSubdivision::RightOf(const Point& x, const Edge* e) {
    const Point& o = *e->org;
    const Point& d = *Sym(const_cast<Edge*>(e))->org;
    return (o.y - x.y) * (d.x - x.x) - (d.y - x.y) * (o.x - x.x) > 0;
}

bool CVXSubdivision::LeftOf(const Point& x, const Edge* e) {
    const Point& o = *e->org;
    const Point& d = *Sym(const_cast<Edge*>(e))->org;
    return (o.y - x.y) * (d.x - x.x) - (d.y - x.y) * (o.x - x.x) < 0;
}

bool CVXSubdivision::InCircle(const Point& a, const Point& b, const Point& c, const Point& d) {
    auto T = [](const Point& p, const Point& q, const Point& r) {
        return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    };
    auto sq = [](const Point& p) { return p.x * p.x + p.y * p.y; };
    return sq(a) * T(b, c, d) - sq(b) * T(a, c, d) + sq(c) * T(a, b, d) - sq(d) * T(a, b, c) > 0;
}

CVXSubdivision::CVXSubdivision(const Point& a, const Point& b, const Point& c, const Point& d) {
    Point* pa = NewPoint(a);
    Point* pb = NewPoint(b);
    Point* pc = NewPoint(c);
    Point* pd = NewPoint(d);
    Edge* ea = MakeEdge(true, pa, pb);
    Edge* eb = MakeEdge(true, pb, pc);
    Splice(Sym(ea), eb);
    Edge* ec = MakeEdge(true, pc, pd);
    Splice(Sym(eb), ec);
    Edge* ed = MakeEdge(true, pd, pa);
    Splice(Sym(ec), ed);
    Splice(Sym(ed), ea);
    m_start = InCircle(c, d, a, b) ? Connect(ea, ed) : Connect(ed, ec);
}

CVXSubdivision::~CVXSubdivision() {
    for (tagVXQuadEdge* r : m_edges)
        delete r;
}

Point* CVXSubdivision::NewPoint(const Point& p) {
    m_points.push_back(p);
    return &m_points.back();
}

CVXSubdivision::Edge* CVXSubdivision::MakeEdge(bool constrained, Point* org, Point* dest) {
    auto* r = new tagVXQuadEdge;
    for (uint8_t i = 0; i < 4; ++i) {
        r->q[i].num = i;
        r->q[i].mark = 0;
        r->q[i].org = nullptr;
    }
    r->q[0].next = &r->q[0];
    r->q[1].next = &r->q[3];
    r->q[2].next = &r->q[2];
    r->q[3].next = &r->q[1];
    r->q[0].org = org;
    r->q[2].org = dest;
    r->constrained = constrained ? 1 : 0;
    r->listPos = m_edges.size();
    m_edges.push_back(r);
    return &r->q[0];
}

void CVXSubdivision::Splice(Edge* a, Edge* b) {
    Edge* alpha = Rot(Onext(a));
    Edge* beta = Rot(Onext(b));
    Edge* t1 = Onext(b);
    Edge* t2 = Onext(a);
    Edge* t3 = Onext(beta);
    Edge* t4 = Onext(alpha);
    a->next = t1;
    b->next = t2;
    alpha->next = t3;
    beta->next = t4;
}

CVXSubdivision::Edge* CVXSubdivision::Connect(Edge* a, Edge* b) {
    Edge* e = MakeEdge(false, Dest(a), Org(b));
    Splice(e, Lnext(a));
    Splice(Sym(e), b);
    return e;
}

void CVXSubdivision::DeleteEdge(Edge* e) {
    tagVXQuadEdge* r = Record(e);
    if (m_start && Record(m_start) == r) {
        Edge* n = Oprev(e);
        if (Record(n) == r) n = Oprev(Sym(e));
        m_start = Record(n) == r ? nullptr : n;
    }
    Splice(e, Oprev(e));
    Splice(Sym(e), Oprev(Sym(e)));
    tagVXQuadEdge* last = m_edges.back();
    m_edges[r->listPos] = last;
    last->listPos = r->listPos;
    m_edges.pop_back();
    delete r;
}

void CVXSubdivision::Swap(Edge* e) {
    Edge* a = Oprev(e);
    Edge* b = Oprev(Sym(e));
    Splice(e, a);
    Splice(Sym(e), b);
    Splice(e, Lnext(a));
    Splice(Sym(e), Lnext(b));
    e->org = Dest(a);
    Sym(e)->org = Dest(b);
}

bool CVXSubdivision::HasTriangleLeft(Edge* e) const {
    Edge* e1 = Lnext(e);
    Edge* e2 = Lnext(e1);
    if (Lnext(e2) != e) return false;
    return Cross(*Org(e), *Org(e1), *Org(e2)) > 0;
}

bool CVXSubdivision::ContainsLeft(Edge* e, const Point& x) const {
    if (!HasTriangleLeft(e)) return false;
    Edge* t = e;
    for (int i = 0; i < 3; ++i, t = Lnext(t))
        if (LeftDistance(*Org(t), *Dest(t), x) < -kTol) return false;
    return true;
}

// In the triangle left of e, which contains x: an edge from a corner near x, else the edge
// whose line is nearest, ties going to the edge entering e's origin, then the one leaving
// its destination, then e.
CVXSubdivision::Edge* CVXSubdivision::NearestEdgeOf(Edge* e, const Point& x) const {
    Edge* edges[3] = {Lnext(Lnext(e)), Lnext(e), e};
    for (Edge* t : edges)
        if (IsNear(x, *Org(t), kTol)) return t;
    // A vertex of a neighbouring triangle may lie within the tolerance too.
    for (Edge* t : edges) {
        Edge* s = Sym(t);
        if (!HasTriangleLeft(s)) continue;
        Edge* apex = Lnext(Lnext(s));
        if (IsNear(x, *Org(apex), kTol)) return apex;
    }
    Edge* best = edges[0];
    double bestDist = std::numeric_limits<double>::infinity();
    for (Edge* t : edges) {
        const double d = std::fabs(LeftDistance(*Org(t), *Dest(t), x));
        if (d < bestDist) {
            bestDist = d;
            best = t;
        }
    }
    return best;
}

CVXSubdivision::Edge* CVXSubdivision::LocateExhaustive(const Point& x) {
    for (tagVXQuadEdge* r : m_edges)
        for (int q : {0, 2})
            if (ContainsLeft(&r->q[q], x)) return &r->q[q];
    return nullptr;
}

CVXSubdivision::Edge* CVXSubdivision::Locate(const Point& x) {
    Edge* e = m_start;
    Edge* found = nullptr;
    for (std::size_t step = 0; e && step < m_edges.size(); ++step) {
        if (RightOf(x, e)) e = Sym(e);
        if (!HasTriangleLeft(e)) break; // walked out of the rectangle
        Edge* e1 = Lnext(e);
        Edge* e2 = Lnext(e1);
        if (RightOf(x, e1)) {
            e = Sym(e1);
        } else if (RightOf(x, e2)) {
            e = Sym(e2);
        } else {
            found = e;
            break;
        }
    }
    if (!found || !ContainsLeft(found, x)) found = LocateExhaustive(x);
    if (!found) return nullptr;
    m_start = NearestEdgeOf(found, x);
    return m_start;
}

CVXSubdivision::Edge* CVXSubdivision::InsertSite(const Point& x, double tol) {
    Edge* e = Locate(x);
    if (!e) return nullptr;
    if (IsNear(x, *Org(e), tol)) return e;
    if (IsNear(x, *Dest(e), tol)) return Sym(e);
    // Locate hands back an edge of the triangle holding x, with that triangle on its left.
    const Point& o = *Org(e);
    const Point& d = *Dest(e);
    const double len = Distance(o, d);
    const bool onEdge =
        Distance(x, o) <= kTol || Distance(x, d) <= kTol ||
        (Distance(x, o) <= len && Distance(x, d) <= len && std::fabs(LeftDistance(o, d, x)) <= kTol);
    if (!onEdge) {
        Edge* third = Lnext(Lnext(e));
        if (IsNear(x, *Org(third), tol)) return third;
        Point* p = NewPoint(x);
        Point* first = Org(e);
        Edge* base = MakeEdge(false, first, p);
        Splice(base, e);
        Edge* spoke = Sym(base);
        do {
            base = Connect(e, Sym(base));
            e = Oprev(base);
        } while (Lnext(e) != Sym(spoke));
        m_start = spoke;
        LegalizeAround(spoke);
        return spoke;
    }
    const Point s = SnapToSegment(x, o, d);
    if (IsNear(s, o, kTol)) return e;
    if (IsNear(s, d, kTol)) return Sym(e);
    Edge* spoke = SplitEdge(e, s);
    m_start = spoke;
    LegalizeAround(spoke);
    return spoke;
}

// Puts a vertex at x (on e) and joins it to the third corner of each triangle beside e.
// Both halves keep e's constrained flag. Returns an edge leaving the new vertex.
CVXSubdivision::Edge* CVXSubdivision::SplitEdge(Edge* e, const Point& x) {
    const bool leftTri = HasTriangleLeft(e);
    const bool rightTri = HasTriangleLeft(Sym(e));
    Point* b = Dest(e);
    Point* p = NewPoint(x);
    Edge* s = Sym(e);
    Edge* op = Oprev(s);
    Splice(s, op);
    s->org = p;
    Edge* f = MakeEdge(IsConstrained(e), p, b);
    Splice(f, s);
    Splice(Sym(f), op);
    if (leftTri) Connect(e, Lprev(e));
    if (rightTri) Connect(Sym(f), Lprev(Sym(f)));
    return s;
}

void CVXSubdivision::LegalizeAround(Edge* spoke) {
    std::vector<Edge*> work;
    Edge* t = spoke;
    do {
        if (HasTriangleLeft(t)) work.push_back(Lnext(t));
        t = Onext(t);
    } while (t != spoke);
    Legalize(std::move(work));
}

// Flips every unconstrained edge whose far corner lies inside the circle of the triangle on
// its other side, and then checks the four edges around the flip, until none is left.
void CVXSubdivision::Legalize(std::vector<Edge*> work) {
    for (long step = 0; !work.empty() && step < 10L * kMaxSteps; ++step) {
        Edge* e = work.back();
        work.pop_back();
        if (IsConstrained(e) || !HasTriangleLeft(e) || !HasTriangleLeft(Sym(e))) continue;
        const Point& near = *Dest(Lnext(e));
        const Point& far = *Dest(Lnext(Sym(e)));
        if (!InCircle(*Org(e), *Dest(e), near, far)) continue;
        Swap(e);
        work.push_back(Lnext(e));
        work.push_back(Lnext(Lnext(e)));
        work.push_back(Lnext(Sym(e)));
        work.push_back(Lnext(Lnext(Sym(e))));
    }
}

// Cuts ears off the face left of e until only a triangle is left; the new edges go to
// `created`. False when no ear is found (the face is not a simple polygon).
bool CVXSubdivision::FillFace(Edge* e, std::vector<Edge*>& created) {
    for (int pass = 0; pass < kMaxSteps; ++pass) {
        std::vector<Edge*> ring;
        Edge* t = e;
        do {
            ring.push_back(t);
            t = Lnext(t);
        } while (t != e && ring.size() <= m_edges.size());
        if (t != e) return false;
        if (ring.size() <= 3) return true;
        bool cut = false;
        for (Edge* a : ring) {
            Edge* b = Lnext(a);
            const Point &p0 = *Org(a), &p1 = *Dest(a), &p2 = *Dest(b);
            if (!(Cross(p0, p1, p2) > 0)) continue;
            bool ear = true;
            for (Edge* r : ring) {
                const Point* v = Org(r);
                if (v == Org(a) || v == Dest(a) || v == Dest(b)) continue;
                if (Cross(p0, p1, *v) >= 0 && Cross(p1, p2, *v) >= 0 && Cross(p2, p0, *v) >= 0) {
                    ear = false;
                    break;
                }
            }
            if (!ear) continue;
            Edge* n = Connect(b, a);
            created.push_back(n);
            e = Sym(n);
            cut = true;
            break;
        }
        if (!cut) return false;
    }
    return false;
}

CVXSubdivision::Edge* CVXSubdivision::EdgeAt(Point* v) {
    for (tagVXQuadEdge* r : m_edges) {
        if (r->q[0].org == v) return &r->q[0];
        if (r->q[2].org == v) return &r->q[2];
    }
    return nullptr;
}

bool CVXSubdivision::InsertConstrainedEdge(const Point& p, const Point& q) {
    Edge* ep = InsertSite(p, kTol);
    if (!ep) return false;
    Point* P = Org(ep);
    Edge* eq = InsertSite(q, kTol);
    if (!eq) return false;
    Point* Q = Org(eq);
    if (P == Q || IsNear(*P, *Q, kTol)) return false;

    Point* cur = P;
    Edge* at = nullptr; // an edge leaving cur, when known; flips may have moved it since
    for (int step = 0; step < kMaxSteps; ++step) {
        if (cur == Q) return true;
        const Line line(*cur, *Q);
        const double qx = Q->x - cur->x, qy = Q->y - cur->y;
        Edge* s0 = at && Org(at) == cur ? at : EdgeAt(cur);
        if (!s0) return false;
        // An edge running along the segment: take the nearest one ahead.
        Edge* along = nullptr;
        double alongDot = std::numeric_limits<double>::infinity();
        Edge* t = s0;
        do {
            const Point& d = *Dest(t);
            const double dot = (d.x - cur->x) * qx + (d.y - cur->y) * qy;
            if (std::fabs(line.F(d)) <= kTol && dot > 0 && dot < alongDot) {
                along = t;
                alongDot = dot;
            }
            t = Onext(t);
        } while (t != s0);
        if (along) {
            Record(along)->constrained = 1;
            cur = Dest(along);
            at = Sym(along);
            continue;
        }
        // The triangle around cur that the segment leaves through.
        Edge* wedge = nullptr;
        t = s0;
        do {
            if (HasTriangleLeft(t) && line.F(*Dest(t)) > kTol && line.F(*Dest(Lnext(t))) < -kTol) {
                wedge = t;
                break;
            }
            t = Onext(t);
        } while (t != s0);
        if (!wedge) return false;
        // Walk the triangles the segment crosses up to the first vertex on it. A constrained
        // edge on the way is split at the crossing first, and the walk starts again.
        std::vector<Edge*> crossed;
        Edge* c = Lnext(wedge);
        Edge* onLine = nullptr;
        bool restart = false;
        for (int walk = 0; walk < kMaxSteps; ++walk) {
            if (IsConstrained(c)) {
                const Point &u = *Org(c), &v = *Dest(c);
                const double fu = line.F(u), fv = line.F(v);
                const double k = fu / (fu - fv);
                const Point x{u.x + k * (v.x - u.x), u.y + k * (v.y - u.y), p.word};
                const std::size_t before = m_points.size();
                if (!InsertSite(x, kTol) || m_points.size() == before) return false;
                restart = true;
                break;
            }
            crossed.push_back(c);
            Edge* next = Sym(c);
            if (!HasTriangleLeft(next)) return false;
            Edge* apex = Lnext(Lnext(next)); // leaves the far corner
            const double fw = line.F(*Org(apex));
            if (std::fabs(fw) <= kTol) {
                onLine = apex;
                break;
            }
            c = (fw > 0) == (line.F(*Dest(next)) > 0) ? apex : Lnext(next);
        }
        if (restart) continue;
        if (!onLine) return false;
        Point* W = Org(onLine);
        for (Edge* x : crossed)
            DeleteEdge(x);
        m_start = wedge;
        Edge* n = Connect(Lprev(wedge), onLine);
        Record(n)->constrained = 1;
        std::vector<Edge*> created{n};
        std::vector<Edge*> border;
        for (Edge* side : {n, Sym(n)}) {
            Edge* r = side;
            do {
                if (r != n && r != Sym(n)) border.push_back(r);
                r = Lnext(r);
            } while (r != side && border.size() <= m_edges.size());
            if (!FillFace(side, created)) return false;
        }
        created.insert(created.end(), border.begin(), border.end());
        Legalize(std::move(created));
        cur = W;
        at = Sym(n);
    }
    return false;
}

void CVXSubdivision::ExtractTriangles(tagVXPointBuf& out) {
    for (const Triangle& t : Triangles()) {
        const double corners[3][2] = {{t.p[0].x, t.p[0].y}, {t.p[1].x, t.p[1].y}, {t.p[2].x, t.p[2].y}};
        out.AppendTriangle(corners, t.freeEdges);
    }
}

std::vector<CVXSubdivision::Triangle> CVXSubdivision::Triangles() {
    std::vector<Triangle> result;
    for (tagVXQuadEdge* r : m_edges)
        for (int q : {0, 2}) {
            Edge* e = &r->q[q];
            if (e->mark || !HasTriangleLeft(e)) continue;
            Triangle tri{};
            Edge* t = e;
            for (int i = 0; i < 3; ++i, t = Lnext(t)) {
                tri.p[i] = *Org(t);
                if (!IsConstrained(t)) tri.freeEdges |= 1u << i;
                t->mark = 1;
            }
            result.push_back(tri);
        }
    for (tagVXQuadEdge* r : m_edges)
        for (auto& q : r->q)
            q.mark = 0;
    return result;
}

std::vector<std::pair<Point, Point>> CVXSubdivision::ConstrainedEdges() const {
    std::vector<std::pair<Point, Point>> result;
    for (tagVXQuadEdge* r : m_edges)
        if (r->constrained) result.emplace_back(*r->q[0].org, *r->q[2].org);
    return result;
}
