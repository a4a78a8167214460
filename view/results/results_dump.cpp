// Opens a result project headless, as the post-processor does, and prints what it read as
// JSON for the demo's tests: the frame lists with their slots, every available result loaded,
// and the values of a few results at the cast cells. With --watch it follows a folder until
// its standard input ends and prints how many change messages arrived.
//
// Usage: tn_view_results_dump [--sdas B,N] [--mechanical A,B,C] <project.rltx|.rlt>
//        tn_view_results_dump --watch <folder>
//        tn_view_results_dump --particles <.ptc|.clp|.sdp file> [cycle time] [cycle]
// --particles prints what the particle handler read: the records' times, counts and positions,
// the birth table, the record interval, the first and last times.
// --sdas and --mechanical apply a coefficient set as the parameter dialogs do (SDAS = B t^N; the
// hardness, tensile strength and elongation relation A + B d^C, the same for all three); without
// them those results are unavailable and listed with the reason.
// The program takes the user's locale (as a GUI program does), so a run under a decimal-comma
// locale shows that the readers do not depend on it.
#include "platform/base/numfmt.h"
#include "view/results/eventdetector.h"
#include "view/results/messagetarget.h"
#include "view/results/particles.h"
#include "view/results/postservices.h"
#include "view/results/property.h"
#include "view/results/resultproject.h"
#include "view/results/resulttypes.h"

#include <atomic>
#include <cmath>
#include <clocale>
#include <cstdlib>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

class Counter : public tn::view::IMessageTarget {
public:
    bool IsWindow() const override { return true; }
    void PostMessage(uint32_t message, uintptr_t, intptr_t) override {
        if (message == 1147) ++count;
    }
    std::atomic<int> count{0};
};

int Watch(const std::string& folder) {
    Counter window;
    CEventDetector detector;
    detector.SetFolder(folder);
    detector.SetWatchSubtree(1);
    detector.SetTarget(&window, 1147);
    if (!detector.Start()) {
        std::fprintf(stderr, "cannot watch %s\n", folder.c_str());
        return 1;
    }
    std::printf("watching\n");
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    detector.Stop();
    std::printf("{\"messages\": %d}\n", window.count.load());
    return 0;
}

// JSON has no NaN or infinity: they are written as the strings Python's json module writes
// for them ("NaN", "Infinity", "-Infinity"), so a reader names the value instead of failing.
std::string Number(float v) {
    if (std::isnan(v)) return "\"NaN\"";
    if (std::isinf(v)) return v > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    return tn::FormatC("%.9g", static_cast<double>(v));
}

int Particles(const std::string& path, float cycleTime, int cycle) {
    CParticleHandler h;
    h.Load(path, cycleTime, cycle);
    std::string out = "{\"records\": [";
    for (std::size_t r = 0; r < h.records.size(); ++r) {
        const ParticleFrameRecord& rec = h.records[r];
        out += (r ? "," : "") + std::string("{\"time\": ") + Number(rec.time) + ", \"count\": " +
               std::to_string(rec.count) + ", \"positions\": [";
        for (std::size_t q = 0; q < rec.positions.size(); ++q) out += (q ? "," : "") + Number(rec.positions[q]);
        out += "]}";
    }
    out += "], \"births\": [";
    for (std::size_t b = 0; b < h.birthTable.size(); ++b)
        out += (b ? "," : "") + std::string("[") + std::to_string(h.birthTable[b].index) + ", " +
               Number(h.birthTable[b].time) + "]";
    out += "], \"max_count\": " + std::to_string(h.maxCount) + ", \"first_time\": " + Number(h.firstTime) +
           ", \"last_time\": " + Number(h.lastTime) + ", \"record_interval\": " + Number(h.recordInterval) + "}";
    std::cout << out << "\n";
    return 0;
}

std::string Flags(const CResFile& f) {
    std::string s = "[";
    for (int i = 0; i < 100; ++i)
        s += (i ? "," : "") + std::to_string(i < f.slotCount ? f.slotFlags[i] : 0);
    return s + "]";
}

// Values of an array at the cast cells, in the cast-cell order.
std::string AtCastCells(const CMesh& mesh, GridArray a) {
    std::string s = "[";
    for (std::size_t n = 0; n < mesh.castCells.size(); ++n) {
        const MeshCastCell& c = mesh.castCells[n];
        s += (n ? "," : "") + Number(a[c.x][c.y][c.z].f);
    }
    return s + "]";
}

std::string AllCells(const CMesh& mesh, GridArray a) {
    std::string s = "[";
    bool first = true;
    for (int k = 0; k < mesh.nz; ++k)
        for (int j = 0; j < mesh.ny; ++j)
            for (int i = 0; i < mesh.nx; ++i) {
                s += (first ? "" : ",") + Number(a[i][j][k].f);
                first = false;
            }
    return s + "]";
}

void Append(std::string& list, int value) {
    list += (list.size() > 1 ? "," : "") + std::to_string(value);
}

std::string Quoted(const std::string& text) {
    std::string s = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') s += '\\';
        if (static_cast<unsigned char>(c) < 0x20) {
            s += tn::FormatC("\\u%04x", static_cast<unsigned char>(c));
            continue;
        }
        s += c;
    }
    return s + "\"";
}

bool LaterLayer(int type) {
    using namespace FinalType;
    for (int t : {kCombinedDefect, kProbabilisticDefect, kRetainedCavityVolume, kRetainedSurfaceArea,
                  kRetainedCavityModulus, kSurfaceFolding, kFillingSequence, kSolidificationSequence,
                  kAirEntrapmentSequence, kAirPressure, kParticleTracing, kColdFlake, kEjectPinSafety,
                  kSoldering, kLeak})
        if (t == type) return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    if (argc == 3 && std::string(argv[1]) == "--watch") return Watch(argv[2]);
    if (argc >= 3 && argc <= 5 && std::string(argv[1]) == "--particles")
        return Particles(argv[2], argc > 3 ? std::strtof(argv[3], nullptr) : 0.0f, argc > 4 ? std::atoi(argv[4]) : 1);
    float sdas[2] = {0, 0}, relation[3] = {0, 0, 0};
    bool withSdas = false, withRelation = false;
    int at = 1;
    for (; at + 1 < argc; at += 2) {
        const std::string option = argv[at];
        if (option == "--sdas")
            withSdas = std::sscanf(argv[at + 1], "%f,%f", &sdas[0], &sdas[1]) == 2;
        else if (option == "--mechanical")
            withRelation =
                std::sscanf(argv[at + 1], "%f,%f,%f", &relation[0], &relation[1], &relation[2]) == 3;
        else
            break;
        if (!(option == "--sdas" ? withSdas : withRelation)) at = argc; // a value that does not read
    }
    if (at != argc - 1) {
        std::fprintf(stderr,
                     "usage: tn_view_results_dump [--sdas B,N] [--mechanical A,B,C] <project.rltx> | --watch "
                     "<folder>\n");
        return 2;
    }
    tn::view::CResultDocData doc;
    tn::view::SetActivePostDoc(&doc);
    if (!CResultProject::OpenProject(argv[at])) {
        std::fprintf(stderr, "the project does not open\n");
        return 1;
    }
    CResultProject& p = *theResultProject;
    if (withSdas) {
        p.microstructure.sdasB = sdas[0];
        p.microstructure.sdasN = sdas[1];
        p.microstructure.sdasChosen = 1;
    }
    if (withRelation)
        for (MechanicalParams::Relation* r :
             {&p.mechanical.hardness, &p.mechanical.tensile, &p.mechanical.elongation})
            *r = {relation[0], relation[1], relation[2], 1};
    const CMesh& mesh = *p.mesh;
    std::string out = "{";
    out += "\"name\": \"" + p.GetName() + "\", \"version\": \"" + p.GetVersionText() + "\"";
    out += tn::FormatC(", \"grid\": [%d, %d, %d], \"cast_cells\": %zu", mesh.nx, mesh.ny, mesh.nz,
                       mesh.castCells.size());
    out += ", \"cycles\": [";
    for (std::size_t c = 0; c < p.cycleNumbers.size(); ++c)
        out += (c ? "," : "") + std::to_string(p.cycleNumbers[c]);
    out += "]";
    // The entity set as the project file gave it, and the two direction series.
    out += ", \"entities\": [";
    for (int32_t e = 1; p.entitySet && e <= p.entitySet->GetCount(); ++e) {
        const CEntity* entity = p.entitySet->Get(e);
        out += tn::FormatC("%s{\"number\": %d, \"name\": ", e > 1 ? "," : "", e) + Quoted(entity->name) +
               ", \"material\": " + Quoted(entity->material) + "}";
    }
    out += tn::FormatC("], \"tilt_records\": %zu, \"centrifugal_records\": %zu", p.tiltSeries.records.size(),
                       p.centrifugalSeries.records.size());
    if (p.finalFrame)
        out += ", \"final\": {\"slots\": " + Flags(*p.finalFrame) +
               ", \"time\": " + Number(p.finalFrame->time) + "}";

    // Every available final result loads, except those of the layers that come later.
    std::string finals = "[", failed = "[", derived = "{", unavailable = "{";
    GridArray a = nullptr, b = nullptr;
    for (int type = 0; type < FinalType::kCount; ++type) {
        if (!p.IsResultAvailable(type, 0, 0)) continue;
        if (LaterLayer(type)) continue;
        // Held, but with nothing to show until its constants or coefficients are there.
        if (const std::string why = p.FinalUnavailableReason(type); !why.empty()) {
            unavailable +=
                (unavailable.size() > 1 ? ", \"" : "\"") + std::to_string(type) + "\": " + Quoted(why);
            continue;
        }
        const bool ok = p.LoadField(0, type, 0, &a, &b) == 1;
        Append(ok ? finals : failed, type);
        if (ok && type == FinalType::kFillingTime) out += ", \"filling_time\": " + AtCastCells(mesh, a);
        // The derived finals, each at the cast cells, for a check against the raw slots.
        // (A result with a fill state of its own brings its values in the second array.)
        if (ok && ((type >= 3 && type <= 22) || type == FinalType::kIsoSolidFractionCurvature) && (a || b))
            derived += (derived.size() > 1 ? ", \"" : "\"") + std::to_string(type) + "\": " + AtCastCells(mesh, a ? a : b);
        Free3DIntParallel(a, mesh.nx, mesh.ny);
        Free3DIntParallel(b, mesh.nx, mesh.ny);
    }
    out += ", \"final_loaded\": " + finals + "], \"final_failed\": " + failed +
           "], \"final_unavailable\": " + unavailable + "}, \"derived\": " + derived + "}";
    // The scalar results the derived finals read.
    out += ", \"properties\": {";
    const char* const keys[] = {
        "LIQUIDUS_TEMPERATURE", "SOLIDUS_TEMPERATURE",   "TIME_STEP",      "DIFFUSION_COEFF",
        "PARTITION_COEFF",      "INTER_ATOMIC_DISTANCE", "LIQUIDUS_SLOPE", "INITIAL_SOLUTE_CONCENTRATION",
        "THERMAL_DIFFUSIVITY",  "GIBBS_THOMSON_COEFF",   "UNDER_COOLING"};
    for (std::size_t k = 0; k < std::size(keys); ++k)
        out += std::string(k ? ", " : "") + "\"" + keys[k] + "\": " +
               Number(p.properties ? p.properties->FloatOr(keys[k]) : 0.0f);
    out += tn::FormatC("}, \"critical_fraction\": %s",
                       Number(p.probabilisticDefect.criticalVolumeFraction).c_str());

    out += ", \"frames\": [";
    for (std::size_t f = 0; f < p.cycleFrames.size(); ++f) {
        const CResFile& file = *p.cycleFrames[f];
        std::string name = file.path.substr(file.path.find_last_of('/') + 1);
        out += std::string(f ? "," : "") + "{\"name\": \"" + name + "\", \"time\": " + Number(file.time) +
               ", \"filled\": " + Number(file.filledFraction) +
               ", \"solid\": " + Number(file.solidifiedFraction) + ", \"slots\": " + Flags(file);
        std::string loaded = "[", missing = "[";
        for (int type = 0; type <= ProgressType::kLast; ++type) {
            if (!p.IsResultAvailable(type, 1, static_cast<int>(f))) continue;
            const bool ok = p.LoadField(1, type, static_cast<int>(f), &a, &b) == 1;
            Append(ok ? loaded : missing, type);
            if (ok && type == ProgressType::kTemperature) out += ", \"temperature\": " + AllCells(mesh, b);
            if (ok && type == ProgressType::kVelocity) out += ", \"speed\": " + AtCastCells(mesh, b);
            Free3DIntParallel(a, mesh.nx, mesh.ny);
            Free3DIntParallel(b, mesh.nx, mesh.ny);
        }
        out += ", \"loaded\": " + loaded + "], \"failed\": " + missing + "]}";
    }
    out += "]}";
    std::printf("%s\n", out.c_str());
    CloseResultProject();
    tn::view::SetActivePostDoc(nullptr);
    return 0;
}
