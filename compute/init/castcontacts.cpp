/*
 * Lists the cast cells and works out what each cast entity touches: other cast entities, outlets
 * and gates, with contact cells, face directions, areas and gate end times. ContactInputsOf finds
 * the entities lying under the gates and outlets; BuildCastCellsAndContacts takes that result and
 * fills the globals CastCellList and CastContacts. Inside it the cell list comes first, the
 * partner lists are built from its interior part, and areas and gate reaches are then read from
 * the partner lists. The mesh entities, the grid and the flow cells with their states and volumes
 * must be in place beforehand.
 */
#include "compute/init/castcontacts.h"

#include "compute/init/flowinit.h"
#include "compute/input/flowcells.h"
#include "compute/input/meshreader.h"
#include "compute/input/resultfields.h"
#include "compute/state/runfault.h"
#include "compute/state/solverstate.h"

#include <algorithm>
#include <cmath>

namespace tn::compute {

CastContactStore CastContacts;

namespace {

// One contact record: a cell and its six neighbour slots (i-1, i+1, j-1, j+1, k-1, k+1).
struct ContactRecord {
    int32_t node;
    int16_t i, j, k;
    // For contacts between cast entities a slot holds the neighbour entity or -2 for no contact.
    // Records from FaceScan hold the entity itself in the slots other than the scanned face.
    int32_t slot[6];
};

// Cast partners leave faceRecords empty and share the record list of the entity being processed;
// outlets and gates bring their own records.
struct Partner {
    int32_t value;  // cast entity, 0 outlet, -1 gate
    int32_t source; // 0 cast, outlet or gate number
    std::vector<ContactRecord> faceRecords; // outlets and gates: their own face scan
};

// End of a gate's inflow: 1e10 while the table ends above FEmpty or never rises above it.
float InflowEndTime(const PropertyTable& t) {
    const int n = t.count;
    if (n < 1 || int(t.y.size()) < n + 2) return 1e10f;
    if (std::fabs(t.y[n]) > EmptyFractionLimit) return 1e10f;
    // Walks back to the last entry with inflow and returns the time of the entry after it. Values
    // 5, 5, 0 at times 0, 2, 3 stop at the second entry and give 3.
    for (int m = n; m >= 1; --m)
        if (std::fabs(t.y[m]) > EmptyFractionLimit) return t.x[m + 1];
    return 1e10f;
}

// The first interior layer of a face over a box (0-based tangential indices), nodes of q.
std::vector<ContactRecord> FaceScan(const SolverGrid& g, const std::vector<int32_t>& eon, int q, int face,
                                    const int box[4], int32_t partner) {
    std::vector<ContactRecord> out;
    if (face < 1 || face > 6) return out;
    const int na = face <= 2 ? g.JM1 : g.IM1, nb = face <= 4 ? g.KM1 : g.JM1;
    // The 0-based box is shifted by one and clipped to the interior, which starts at 2: a box from
    // 1 to 1 covers index 2 alone. A box wholly outside gives empty loops and no records.
    for (int b = std::max(2, box[1] + 1); b <= std::min(nb, box[3] + 1); ++b)
        for (int a = std::max(2, box[0] + 1); a <= std::min(na, box[2] + 1); ++a) {
            int i, j, k;
            switch (face) {
            case 1: case 2: i = face == 1 ? 2 : g.IM1, j = a, k = b; break;
            case 3: case 4: i = a, j = face == 3 ? 2 : g.JM1, k = b; break;
            default: i = a, j = b, k = face == 5 ? 2 : g.KM1; break;
            }
            const int32_t n = g.ijk(i, j, k);
            if (eon[n] != q) continue;
            // Filling the slots with q, which is at least 1 here, keeps them from matching the
            // outlet value 0 or the gate value -1. Just the slot of the scanned face then sets a
            // bit in the plane masks.
            ContactRecord r{n, int16_t(i), int16_t(j), int16_t(k), {q, q, q, q, q, q}};
            r.slot[face - 1] = partner;
            out.push_back(r);
        }
    return out;
}

// Even slots hold the maxima and odd slots the minima. The box starts inverted so that the first
// Widen sets both; an entity set without cells leaves it inverted.
void ResetBox(int16_t box[6]) {
    box[0] = box[2] = box[4] = 0;
    box[1] = box[3] = box[5] = 32767;
}

void Widen(int16_t box[6], int i, int j, int k) {
    box[0] = std::max<int16_t>(box[0], int16_t(i)), box[1] = std::min<int16_t>(box[1], int16_t(i));
    box[2] = std::max<int16_t>(box[2], int16_t(j)), box[3] = std::min<int16_t>(box[3], int16_t(j));
    box[4] = std::max<int16_t>(box[4], int16_t(k)), box[5] = std::min<int16_t>(box[5], int16_t(k));
}

} // namespace

// Collects, for gates and outlets, the distinct entities under their rectangles and the condition
// types of the gates. The result is sized by these counts plus an unused slot 0 and is meant as
// input to BuildCastCellsAndContacts.
ContactInputs ContactInputsOf(const InputState& s) {
    ContactInputs in;
    const SolverGrid& g = MeshGrid;
    const auto& eon = s.Mesh.EntityOfNode;
    // Distinct entities over a face rectangle, scanned as FaceScan scans it.
    const auto touched = [&](int face, const int box[4]) {
        std::vector<int32_t> out;
        if (face < 1 || face > 6) return out;
        const int na = face <= 2 ? g.JM1 : g.IM1, nb = face <= 4 ? g.KM1 : g.JM1;
        for (int b = std::max(2, box[1] + 1); b <= std::min(nb, box[3] + 1); ++b)
            for (int a = std::max(2, box[0] + 1); a <= std::min(na, box[2] + 1); ++a) {
                int i, j, k;
                switch (face) {
                case 1: case 2: i = face == 1 ? 2 : g.IM1, j = a, k = b; break;
                case 3: case 4: i = a, j = face == 3 ? 2 : g.JM1, k = b; break;
                default: i = a, j = b, k = face == 5 ? 2 : g.KM1; break;
                }
                const std::size_t n = std::size_t(g.ijk(i, j, k));
                const int32_t e = n < eon.size() ? eon[n] : 0;
                // Keeps the order of first appearance and drops repeats, so an entity gets one
                // partner entry per gate or outlet later. Entities that are not cast, and 0, are
                // kept as well; the reach step tests for 0.
                if (std::find(out.begin(), out.end(), e) == out.end()) out.push_back(e);
            }
        return out;
    };
    // Limited by both the stated count and the table, whose slot 0 is unused: a count of 3 with a
    // table of size 3 gives 2 gates.
    const int gates = std::max(0, std::min<int>(s.Inflow.GateCount, int(s.Inflow.Gates.size()) - 1));
    in.GateEntities.assign(std::size_t(gates) + 1, {});
    in.GateConditionType.assign(std::size_t(gates) + 1, std::array<int32_t, 3>{});
    for (int gt = 1; gt <= gates; ++gt) {
        const GateRecord& gr = s.Inflow.Gates[std::size_t(gt)];
        const int box[4] = {int(gr.Extent[0]), int(gr.Extent[1]), int(gr.Extent[2]), int(gr.Extent[3])};
        in.GateEntities[std::size_t(gt)] = touched(int(gr.Direction), box);
        if (gt < int(s.Inflow.Conditions.size()))
            for (int a = 0; a < 3; ++a)
                in.GateConditionType[std::size_t(gt)][std::size_t(a)] = s.Inflow.Conditions[std::size_t(gt)].Flow[a].dependency;
    }
    const int outlets = std::max(0, std::min<int>(s.Hpdc.OutletCount, int(s.Hpdc.Outlets.size()) - 1));
    in.OutletEntities.assign(std::size_t(outlets) + 1, {});
    for (int o = 1; o <= outlets; ++o) {
        const OutletRecord& out = s.Hpdc.Outlets[std::size_t(o)];
        const int box[4] = {out.Extent[2], out.Extent[3], out.Extent[4], out.Extent[5]};
        in.OutletEntities[std::size_t(o)] = touched(out.Extent[1], box);
    }
    return in;
}

// Rebuilds both global stores from scratch. The stages depend on one another: cell counts size the
// entity lists, the partner lists supply the planes for the areas, and the reaches follow the
// partners.
void BuildCastCellsAndContacts(const InputState& s, const ContactInputs& in) {
    const SolverGrid& g = MeshGrid;
    const auto& eon = s.Mesh.EntityOfNode;
    const auto& mat = s.Mesh.EntityMaterial;
    const auto& type = s.Mesh.EntityType;
    const auto& map = FlowCells.GridToCell;
    const int E = s.Mesh.EntityCount;
    const auto isCastEntity = [&](int e) { return e >= 0 && e < int(mat.size()) && mat[e] == 1; };
    CastCellListStore& cl = CastCellList;
    CastContactStore& cc = CastContacts;
    cc = CastContactStore{};
    const std::size_t n1 = std::size_t(FlowCells.NCELL) + 1;
    cl.I.assign(n1, 0), cl.J.assign(n1, 0), cl.K.assign(n1, 0);
    int32_t count = 0;
    const auto append = [&](int i, int j, int k) {
        // The arrays have slots 1 to NCELL. The check comes before the write, so a list that would
        // outgrow them ends in a RunFault instead of writing past the end.
        if (count + 1 >= int32_t(n1)) throw RunFault("cast cell list longer than the flow cells");
        ++count;
        cl.I[count] = int16_t(i), cl.J[count] = int16_t(j), cl.K[count] = int16_t(k);
    };
    cc.EntityCellList.assign(std::size_t(std::max(E, 0)) + 1, EntityCellRecord{});
    ResetBox(cc.CastBox), ResetBox(cc.CastBoxCore);
    for (int k = 2; k <= g.KM1; ++k)
        for (int j = 2; j <= g.JM1; ++j)
            for (int i = 2; i <= g.IM1; ++i) {
                const int e = eon[g.ijk(i, j, k)];
                if (e <= E) cc.EntityCellList[e].CellCount++;
                if (!isCastEntity(e)) continue;
                append(i, j, k);
                Widen(cc.CastBox, i, j, k);
                // The core box leaves out entities of types 4, 5 and 16, while CastBox includes
                // them.
                if (type[e] != 4 && type[e] != 5 && type[e] != 16) Widen(cc.CastBoxCore, i, j, k);
            }
    // The list is laid out in blocks: interior cells, ghosts on the low sides, ghosts on the high
    // sides, then wall cells. The counters mark where the blocks end, so the order of the appends
    // below must not change.
    cl.NCASTCELL = count;
    const auto ghostFaces = [&](bool maxSide) {
        const int gi = maxSide ? g.IMAX : 1, gj = maxSide ? g.JMAX : 1, gk = maxSide ? g.KMAX : 1;
        for (int k = 2; k <= g.KM1; ++k)
            for (int j = 2; j <= g.JM1; ++j)
                if (isCastEntity(eon[g.ijk(gi, j, k)])) append(gi, j, k);
        for (int k = 2; k <= g.KM1; ++k)
            for (int i = 2; i <= g.IM1; ++i)
                if (isCastEntity(eon[g.ijk(i, gj, k)])) append(i, gj, k);
        for (int j = 2; j <= g.JM1; ++j)
            for (int i = 2; i <= g.IM1; ++i)
                if (isCastEntity(eon[g.ijk(i, j, gk)])) append(i, j, gk);
    };
    ghostFaces(false);
    cl.NCASTCELLMIN = count;
    ghostFaces(true);
    cc.NCASTCELLEXT = count;
    for (int k = 2; k <= g.KM1; ++k)
        for (int j = 2; j <= g.JM1; ++j)
            for (int i = 2; i <= g.IM1; ++i) {
                const int32_t n = g.ijk(i, j, k);
                // Picks nodes outside the cast that still have a flow cell with a negative state.
                // The test for a positive map entry has to come before that entry is used as an
                // index.
                if (!isCastEntity(eon[n]) && map[n] > 0 && FlowCells.CellState[map[n]] < 0) append(i, j, k);
            }
    cc.NCASTCELLWALL = count;

    std::vector<int> T;
    for (int e = 1; e <= E; ++e)
        if (isCastEntity(e) && cc.EntityCellList[e].CellCount > 0) T.push_back(e);
    const int gates = s.Inflow.GateCount, gateEntities = s.Process.VolumeGateCount;
    std::vector<ContactRecord> records; // reused for every entity
    records.reserve(n1);
    for (const int q : T) {
        EntityCellRecord& rec = cc.EntityCellList[q];
        // Sized from the count of the first grid pass. The loop below writes one entry per
        // interior cell of q, the same cells that were counted.
        rec.Cells.assign(std::size_t(rec.CellCount) + 1, 0);
        int32_t c = 0, faces = 0;
        records.clear();
        for (int m = 1; m <= cl.NCASTCELL; ++m) {
            const int i = cl.I[m], j = cl.J[m], k = cl.K[m];
            const int32_t n = g.ijk(i, j, k);
            if (eon[n] != q) continue;
            rec.Cells[++c] = n;
            ContactRecord r{n, int16_t(i), int16_t(j), int16_t(k), {}};
            bool any = false;
            // The offsets follow the slot order of ContactRecord. Interior cells have a node on
            // all six sides, so the lookups stay inside the grid.
            const int32_t d[6] = {-1, 1, -g.IMAX, g.IMAX, -g.IJ, g.IJ};
            for (int f = 0; f < 6; ++f) {
                const int ne = eon[n + d[f]];
                // -2 is used for no contact because 0 and -1 already stand for outlet and gate.
                r.slot[f] = isCastEntity(ne) && ne != q ? ne : -2;
                if (r.slot[f] != -2) any = true, ++faces;
            }
            if (any) records.push_back(r);
        }
        DebugPrintf("contact with entity - qEnt : %d, nCR : %d, nTotContactPlaneCnt = %d", q, int(records.size()), faces);
        std::vector<Partner> partners;
        // Partners are found in the ascending order of T, followed by outlets and then gates.
        // Plane runs and areas below rely on this order.
        for (const int p : T) {
            bool found = false;
            for (const ContactRecord& r : records)
                for (int f = 0; f < 6 && !found; ++f) found = r.slot[f] == p;
            if (found) partners.push_back({p, 0, {}});
        }
        int32_t nCR = int32_t(records.size());
        for (int o = 1; o <= s.Hpdc.OutletCount && o < int(s.Hpdc.Outlets.size()); ++o) {
            if (o >= int(in.OutletEntities.size())) break;
            const OutletRecord& out = s.Hpdc.Outlets[o];
            const int box[4] = {out.Extent[2], out.Extent[3], out.Extent[4], out.Extent[5]};
            for (const int e : in.OutletEntities[o]) {
                if (e != q) continue;
                Partner p{0, o, FaceScan(g, eon, q, out.Extent[1], box, 0)};
                nCR += int32_t(p.faceRecords.size()), faces += int32_t(p.faceRecords.size());
                partners.push_back(std::move(p));
                DebugPrintf("contact with outflow - qEnt : %d, nCR : %d, nTotContactPlaneCnt = %d", q, nCR, faces);
            }
        }
        for (int gt = 1; gt <= gates && gt < int(s.Inflow.Gates.size()); ++gt) {
            if (gt >= int(in.GateEntities.size())) break;
            const GateRecord& gr = s.Inflow.Gates[gt];
            const int box[4] = {int(gr.Extent[0]), int(gr.Extent[1]), int(gr.Extent[2]), int(gr.Extent[3])};
            for (const int e : in.GateEntities[gt]) {
                if (e != q) continue;
                Partner p{-1, gt, FaceScan(g, eon, q, int(gr.Direction), box, -1)};
                nCR += int32_t(p.faceRecords.size()), faces += int32_t(p.faceRecords.size());
                partners.push_back(std::move(p));
                DebugPrintf("contact with gate - qEnt : %d, nCR : %d, nTotContactPlaneCnt = %d", q, nCR, faces);
            }
        }
        DebugPrintf("Summary : nCR = %d, nTotContactPlaneCnt = %d", nCR, faces);

        rec.PartnerCount = int32_t(partners.size());
        rec.Partners.assign(partners.size() + 1, 0), rec.PartnerSource.assign(partners.size() + 1, 0);
        rec.PartnerPlaneCount.assign(partners.size() + 1, 0), rec.PartnerFlag.assign(partners.size() + 1, 0);
        // Planes of every partner, in partner order.
        std::vector<std::pair<const ContactRecord*, int32_t>> planes;
        // The planes point into records and into the partners' own lists, so neither may change
        // until the plane arrays are filled.
        for (std::size_t p = 0; p < partners.size(); ++p) {
            const Partner& pt = partners[p];
            rec.Partners[p + 1] = int16_t(pt.value), rec.PartnerSource[p + 1] = int16_t(pt.source);
            const std::vector<ContactRecord>& from = pt.value > 0 ? records : pt.faceRecords;
            for (const ContactRecord& r : from) {
                // A plane entry is a cell paired with a partner, not a single face. A cell
                // touching two partners gets two entries; one touching the same partner on two
                // sides gets a single entry with several mask bits.
                if (pt.value > 0 && std::find(r.slot, r.slot + 6, pt.value) == r.slot + 6) continue;
                planes.push_back({&r, pt.value});
                ++rec.PartnerPlaneCount[p + 1];
            }
        }
        const std::size_t np = planes.size() + 1;
        if (planes.empty()) {
            rec.PlaneNode.clear();
        } else {
            rec.PlaneNode.assign(np, 0), rec.PlaneI.assign(np, 0), rec.PlaneJ.assign(np, 0), rec.PlaneK.assign(np, 0);
            rec.PlaneMaskX.assign(np, 0), rec.PlaneMaskY.assign(np, 0), rec.PlaneMaskZ.assign(np, 0);
            for (std::size_t m = 0; m < planes.size(); ++m) {
                const ContactRecord& r = *planes[m].first;
                const int32_t v = planes[m].second;
                rec.PlaneNode[m + 1] = r.node, rec.PlaneI[m + 1] = r.i, rec.PlaneJ[m + 1] = r.j, rec.PlaneK[m + 1] = r.k;
                // Bit 1 marks the high side and bit 2 the low side. A cell with the partner at i +
                // 1 gets 1, at i - 1 gets 2, and with it on both sides 3.
                rec.PlaneMaskX[m + 1] = uint8_t((r.slot[1] == v ? 1 : 0) + (r.slot[0] == v ? 2 : 0));
                rec.PlaneMaskY[m + 1] = uint8_t((r.slot[3] == v ? 1 : 0) + (r.slot[2] == v ? 2 : 0));
                rec.PlaneMaskZ[m + 1] = uint8_t((r.slot[5] == v ? 1 : 0) + (r.slot[4] == v ? 2 : 0));
            }
        }
        bool gateTables = false;
        for (const Partner& p : partners)
            if (p.value == -1 || (p.value > 0 && type[p.value] == 16)) gateTables = true;
        if (gateTables) {
            // Gates take slots 1 to gates and volume gates follow them: with two gates, the first
            // volume gate is slot 3. Slots of gates that do not touch this entity keep type 255
            // and end time 1e10.
            const std::size_t slots = std::size_t(gates + gateEntities) + 1;
            rec.GateType.assign(slots, 255);
            rec.GateEndTime.assign(slots, 1e10f);
            for (const Partner& p : partners) {
                if (p.value != -1) continue;
                const int face = int(s.Inflow.Gates[p.source].Direction);
                // Faces come in pairs per axis, so 1 and 2 give x, 3 and 4 give y, and the rest z.
                // The axis selects which of the three flow tables of the gate applies.
                const int axis = face <= 2 ? 0 : face <= 4 ? 1 : 2;
                if (p.source < int(in.GateConditionType.size())) rec.GateType[p.source] = uint8_t(in.GateConditionType[p.source][axis]);
                if (p.source < int(s.Inflow.Conditions.size()))
                    rec.GateEndTime[p.source] = InflowEndTime(s.Inflow.Conditions[p.source].Flow[axis]);
            }
            for (int r = 1; r <= gateEntities && r < int(s.Process.VolumeGates.size()); ++r) {
                const GateEntityRecord& ge = s.Process.VolumeGates[r];
                bool partner = false;
                for (const Partner& p : partners) partner = partner || (p.value > 0 && p.value == ge.Entity);
                if (!partner) continue;
                rec.GateType[gates + r] = uint8_t(ge.FlowKind);
                rec.GateEndTime[gates + r] = InflowEndTime(ge.Flow);
            }
        }
        rec.Spare.assign(std::size_t(E) + 2, 0.0f);
    }
    for (int e = 1; e <= s.Cast.CastEntityCount && e < int(s.Cast.CastEntityList.size()); ++e) {
        const int q = s.Cast.CastEntityList[e];
        if (q < 1 || q > E) continue;
        EntityCellRecord& rec = cc.EntityCellList[q];
        if (rec.CellCount <= 0) continue;
        rec.ContactArea.assign(std::size_t(E) + 2, 0.0f);
        // Planes are stored partner after partner, so the start of a run is the sum of the counts
        // before it. With counts 4 and 3 the second partner owns planes 5 to 7.
        int32_t first = 1;
        for (int p = 1; p <= rec.PartnerCount; ++p) {
            const int v = rec.Partners[p];
            const int32_t planes = rec.PartnerPlaneCount[p];
            if (v > 0 && type[v] != 16) {
                float area = 0.0f;
                for (int32_t m = first; m < first + planes; ++m) {
                    const int i = rec.PlaneI[m], j = rec.PlaneJ[m], k = rec.PlaneK[m];
                    if (rec.PlaneMaskX[m]) area += g.dy[j] * g.dz[k];
                    if (rec.PlaneMaskY[m]) area += g.dz[k] * g.dx[i];
                    if (rec.PlaneMaskZ[m]) area += g.dy[j] * g.dx[i];
                }
                // The area of entity v sits in slot v + 1, which is why the array has E + 2
                // entries.
                rec.ContactArea[std::size_t(v) + 1] = area;
                DebugPrintf("contact area - my entity : %d, neighbor entity : %d, area = %f", q, v, double(area));
            }
            // Advances for outlets, gates and type 16 partners too; skipping them would shift the
            // planes of the partners that follow.
            first += planes;
        }
    }
    for (const int q : T) cc.EntityCellList[q].SecondVolume = cc.EntityCellList[q].Volume = 0.0f;
    // Runs over the interior block alone, so ghost and wall cells add nothing to the volumes.
    for (int m = 1; m <= cl.NCASTCELL; ++m) {
        const int32_t n = g.ijk(cl.I[m], cl.J[m], cl.K[m]);
        cc.EntityCellList[eon[n]].Volume += FlowCells.CellVolume[map[n]];
    }
    for (const int q : T) cc.EntityCellList[q].InitialVolume = cc.EntityCellList[q].Volume;

    // Reach: marks spread through cast partners until nothing changes.
    std::vector<uint8_t> marked(std::size_t(E) + 1);
    // Repeats the sweep over T because a mark can land on an entity already passed. With contacts
    // 3-2 and 2-1 and just 3 marked, the first sweep marks 2 and the second 1. Marks are not
    // removed while it runs, so the loop ends.
    const auto spread = [&](GateReach& out) {
        for (bool again = true; again;) {
            again = false;
            for (const int q : T) {
                if (!marked[q]) continue;
                const EntityCellRecord& r = cc.EntityCellList[q];
                for (int p = 1; p <= r.PartnerCount; ++p)
                    if (r.Partners[p] > 0 && !marked[r.Partners[p]]) marked[r.Partners[p]] = 1, again = true;
            }
        }
        out.Entities.assign(1, 0);
        bool sleeveOrBasin = false;
        for (const int q : T)
            if (marked[q]) {
                out.Entities.push_back(int16_t(q));
                if (type[q] == 4 || type[q] == 5) sleeveOrBasin = true;
            }
        out.Count = int32_t(out.Entities.size()) - 1;
        out.ReachClass = sleeveOrBasin ? 2 : 1;
    };
    // Marks the partners of e but not e itself. Numbers outside 1 to E are ignored, which lets
    // callers pass the entity 0 found under a gate.
    const auto markPartners = [&](int e) {
        if (e < 1 || e > E) return;
        const EntityCellRecord& r = cc.EntityCellList[e];
        for (int p = 1; p <= r.PartnerCount; ++p)
            if (r.Partners[p] > 0) marked[r.Partners[p]] = 1;
    };
    cc.GateReaches.assign(std::size_t(std::max(gates, 0)) + 1, GateReach{});
    for (int gt = 1; gt <= gates; ++gt) {
        // The marks are shared by the reaches, so they are cleared before each one; leftovers
        // would join entities of one gate to the next.
        std::fill(marked.begin(), marked.end(), 0);
        bool onVoid = false;
        if (gt < int(in.GateEntities.size()))
            for (const int e : in.GateEntities[gt]) {
                if (e == 0) onVoid = true;
                if (e >= 0 && e <= E) marked[e] = 1;
                markPartners(e);
            }
        spread(cc.GateReaches[gt]);
        // Set after spread, which writes 1 or 2 itself. A gate lying even partly on entity 0 ends
        // with class 0, though its list of reached entities is kept.
        if (onVoid) cc.GateReaches[gt].ReachClass = 0;
    }
    cc.GateEntityReaches.assign(std::size_t(std::max(gateEntities, 0)) + 1, GateReach{});
    for (int r = 1; r <= gateEntities && r < int(s.Process.VolumeGates.size()); ++r) {
        std::fill(marked.begin(), marked.end(), 0);
        // The volume gate's own entity gets no mark here; it enters the list if a reached entity
        // names it as partner.
        markPartners(s.Process.VolumeGates[r].Entity);
        spread(cc.GateEntityReaches[r]);
    }
}

}  // namespace tn::compute
