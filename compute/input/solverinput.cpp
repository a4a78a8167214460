#include "compute/input/solverinput.h"

#include "common/io/filezif.h"
#include "common/io/savestamp.h"
#include "common/io/xmlelem.h"
#include "compute/input/conditionreader.h"
#include "compute/input/infolog.h"
#include "platform/base/fileio.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace tn::compute {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string AscTime(std::time_t now) {
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[64];
    if (asctime_r(&tm, buf) == nullptr) return "\n";
    return buf;
}

} // namespace

ProjectPaths MakeProjectPaths(const SolverInputArgs& args) {
    ProjectPaths p;
    p.projectName = args.projectName;
    p.projectFolder = args.projectFolder;
    p.compressed = args.compressed;
    p.basePath = args.projectName;
    p.resultFolder = p.basePath + "_Res";
    const std::string setup = p.basePath + (p.compressed ? ".prpx" : ".prp");
    if (std::FILE* f = std::fopen(p.Resolve(setup).c_str(), "r")) {
        std::fclose(f);
        tn::MakeFolders(p.Resolve(p.resultFolder)); // an existing folder is no error
    }
    OpenRunLog(p, args.restarting, args.now ? args.now : std::time(nullptr));
    return p;
}

void OpenRunLog(const ProjectPaths& paths, bool restarting, std::time_t now) {
    const std::string date = AscTime(now);
    InfoLog log(&paths, 0, restarting, restarting ? "at" : "wt");
    if (!restarting) {
        LogPartBanner(&log, 0, "Simulation Date and Time");
        LogPrintf(&log, "The current date and time are: %s\n", date.c_str());
    } else {
        LogPrintf(&log, "\n");
        LogPrintf(&log, "%s\n", "// Simulation is restarted.");
        LogPrintf(&log, "The current date and time are: %s", date.c_str());
    }
}

void SetSolverDefaults(InputState& state) {
    std::snprintf(state.Header.VersionTag, sizeof state.Header.VersionTag, "%s", "010004");
    state.Tags = ResultTags{};
    state.Run = RunDefaults{};
    state.Control = SolverControl{};
    state.End = EndCondition{};
    state.Outputs = OutputConditions{};
    state.Materials.Air = AirProperties{};
}

void ParseProjectHeader(std::string& data, const std::string& fileName, SetupHeader& header, InfoLog* echo) {
    char first[7] = {};
    std::memcpy(first, data.data(), std::min<std::size_t>(6, data.size()));
    bool malformed = false;
    for (int i = 0; i < 6; ++i)
        if (!IsDigit(first[i])) malformed = true;
    int encoding = 0;
    if (!malformed && std::strcmp(first, "010005") >= 0 && data.size() >= 8) {
        const char two[3] = {data[6], data[7], '\0'};
        if (std::atoi(two) == 1) encoding = 1;
    }
    // A text header decides that the rest is text: Windows line ends read as plain ones.
    if (encoding == 0) DropCarriageReturns(data);
    SetupReader in(data, encoding, fileName);
    in.SetSection("header");
    // A header line is one of at least two characters; blank lines are passed over.
    const auto skipLine = [&in]() {
        for (;;) {
            const std::string_view piece = in.GetLine(80);
            if (piece.empty()) in.Fail("header line", "the header ends early");
            if (piece.size() >= 2) return piece;
        }
    };
    const auto keepMeshName = [&header](std::string_view line) {
        header.StoredMeshName = StoredMeshFileName(line);
    };
    const auto setTag = [&header](std::string_view word) {
        std::memset(header.VersionTag, 0, sizeof header.VersionTag);
        std::memcpy(header.VersionTag, word.data(), std::min<std::size_t>(6, word.size()));
    };
    header.StoredMeshName.clear();
    header.SaveStamp.clear();
    if (malformed) {
        for (int i = 0; i < 3; ++i)
            skipLine();
        keepMeshName(in.GetLine(256));
        setTag("010001");
    } else if (std::strcmp(first, "010005") < 0) {
        setTag(in.Word("version tag"));
        skipLine();
        LogPrintf(echo, "\t%s\n", header.VersionTag);
        skipLine();
        keepMeshName(in.GetLine(256));
    } else if (encoding == 1) {
        char tag[7] = {}, field[2], mesh[256];
        in.Bytes(tag, 6, "version tag");
        in.Bytes(field, 2, "encoding");
        in.Bytes(mesh, 256, "mesh file name");
        keepMeshName(std::string_view(mesh, strnlen(mesh, sizeof mesh)));
        header.SaveStamp = SaveStampFromField(mesh);
        setTag(tag);
        LogPrintf(echo, " File Version\n");
        LogPrintf(echo, "\t%s\n", header.VersionTag);
        LogPrintf(echo, " Mesh File Name\n");
    } else {
        setTag(in.Word("version tag"));
        in.Int("encoding");
        skipLine();
        // "[MESH_FILE]", with the save's stamp after it when a save wrote one.
        std::string_view label = skipLine();
        if (const auto at = label.find(kSaveStampKey); at != std::string_view::npos)
            header.SaveStamp = ParseSaveStampText(label.substr(at));
        keepMeshName(in.GetLine(256));
        LogPrintf(echo, " File Version\n");
        LogPrintf(echo, "\t%s\n", header.VersionTag);
        LogPrintf(echo, " Mesh File Name\n");
    }
    header.Encoding = encoding;
    header.SectionsOffset = in.position();
}

void ReadProjectHeader(const ProjectPaths& paths, std::string& data, InputState& state, InfoLog* echo) {
    SetupHeader& h = state.Header;
    h.SetupFilePath = paths.basePath + (paths.compressed ? ".prpx" : ".prp");
    std::ifstream f(paths.Resolve(h.SetupFilePath), std::ios::binary);
    if (!f) throw InputError(h.SetupFilePath + ": header: file: cannot be opened");
    data.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    if (f.bad()) throw InputError(h.SetupFilePath + ": header: file: cannot be read");
    ParseProjectHeader(data, h.SetupFilePath, h, echo);
    h.MeshFilePath = ResolveMeshFile(paths, h.StoredMeshName);
}

std::string StoredMeshFileName(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    // A name recorded on Windows may carry its folder: only the file name counts, and it is
    // looked for beside the set-up file.
    const auto cut = line.find_last_of("/\\");
    if (cut != std::string_view::npos) line.remove_prefix(cut + 1);
    if (line == "." || line == "..") return {};
    return std::string(line);
}

std::string ResolveMeshFile(const ProjectPaths& paths, const std::string& storedName) {
    const std::filesystem::path folder(paths.projectFolder);
    const std::filesystem::path derived = folder / (paths.projectName + (paths.compressed ? ".mshx" : ".msh"));
    std::error_code ec;
    if (!storedName.empty()) {
        // The save recorded the mesh it wrote beside this set-up file (a text export of a
        // packed project names "<name>.mshx"): that is the mesh that belongs to it.
        const std::filesystem::path named = folder / storedName;
        if (std::filesystem::is_regular_file(named, ec)) return named.string();
        if (!std::filesystem::exists(derived, ec)) return named.string();
    }
    return derived.string();
}

void BuildCastEntityList(InputState& state) {
    const MeshEntities& m = state.Mesh;
    CastEntities& c = state.Cast;
    c.CastEntityList.assign(static_cast<std::size_t>(std::max(0, m.EntityCount)) + 1, 0);
    int n = 0;
    for (int j = 1; j <= m.EntityCount; ++j) {
        const int material = j < static_cast<int>(m.EntityMaterial.size()) ? m.EntityMaterial[j] : 0;
        const int type = j < static_cast<int>(m.EntityType.size()) ? m.EntityType[j] : 0;
        if (material == 1) {
            c.CastEntityList[++n] = j;
            if (type == 1) c.MainCavityEntity = j;
        }
        if (material == 2) c.MoldEntity = j;
    }
    c.CastEntityCount = n;
}

void DeriveRunSwitches(InputState& s) {
    SolverControl& c = s.Control;
    const ModuleSwitches& mod = s.Modules;
    RunSwitches& sw = s.Switches;
    if (c.AnalysisRunMode == 1 || c.AnalysisRunMode == 2 || c.AnalysisRunMode == 4) c.SolidCellObstacle = 0;
    if (mod.CyclicCastingOn) {
        sw.ProcessType = 1;
    } else if (mod.AdditionalPouringOn) {
        sw.ProcessType = 2;
        c.SolidCellObstacle = 1;
    } else {
        sw.ProcessType = 0;
    }
    if (mod.FeedingFlowOn) {
        c.SolidCellObstacle = 1;
        if (c.AnalysisRunMode == 4) sw.SolidificationRunRaised = 1;
        c.AnalysisRunMode = 3;
        c.HeatTimeWeight = std::min(0.9f, c.HeatTimeWeight);
        c.HeatRelaxationFactor = std::min(c.HeatRelaxationFactor, 1.0f);
    }
    c.HeatImplicityFactor = 1.0f;
    sw.InflowKind = mod.PlungerCount >= 1 ? 3 : (mod.BasinPresent ? 2 : 1);
    const int gates = mod.GateConditionKind.empty() ? 0 : static_cast<int>(mod.GateConditionKind.size()) - 1;
    const int volumeGates =
        mod.VolumeGateFlowKind.empty() ? 0 : static_cast<int>(mod.VolumeGateFlowKind.size()) - 1;
    sw.GatePressureFlag = 0;
    for (int i = 1; i <= gates; ++i)
        if (mod.GateConditionKind[i] == 1) sw.GatePressureFlag = 1;
    for (int i = 1; i <= volumeGates; ++i)
        if (mod.VolumeGateFlowKind[i] != 0) sw.GatePressureFlag = 1;
    ModuleSwitches& m = s.Modules;
    if (sw.InflowKind != 1 || gates + volumeGates == 0 || sw.GatePressureFlag == 1 || c.AnalysisRunMode == 4 ||
        (c.AnalysisRunMode == 3 && sw.SolidificationRunRaised == 1))
        m.FastFlowOn = 0;
    if (m.CastIronOn) {
        sw.StayTimeOn = 1;
        if (m.CastIronAltMode == 0 && s.End.EndType != 0 && s.End.EndType != 3) {
            s.End.EndType = 3;
            s.End.EndTemperature = 300.0f;
        }
        c.HeatRelaxationFactor = 0.5f;
        c.HeatRelaxationWorking = 0.5f;
    }
    sw.ShrinkageVolumeOn = (s.Run.ShrinkageModelMode != 0 && c.AnalysisRunMode != 1) ? 1 : 0;
    if (m.ExothermCount >= 1) {
        m.AirInCastOn = 1;
        m.AirInCastCalculate = 1;
    } else if (m.AirInCastOn == 0) {
        m.AirInCastCalculate = 0;
    }
    sw.AirInCastOnStart = m.AirInCastOn;
    sw.AirInCastCalculateStart = m.AirInCastCalculate;
}

namespace {

void Run(const std::function<void(InputState&)>& step, InputState& state) {
    if (step) step(state);
}

} // namespace

InputFiles LocateInputFiles(const SolverInputArgs& args, bool needMesh) {
    InputFiles f;
    ProjectPaths p;
    p.projectName = args.projectName;
    p.projectFolder = args.projectFolder;
    p.compressed = args.compressed;
    p.basePath = args.projectName;
    f.setupPath = p.basePath + (p.compressed ? ".prpx" : ".prp");
    std::ifstream in(p.Resolve(f.setupPath), std::ios::binary);
    if (!in) throw InputError(f.setupPath + ": header: file: cannot be opened");
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw InputError(f.setupPath + ": header: file: cannot be read");
    ParseProjectHeader(data, f.setupPath, f.header, nullptr);
    f.meshPath = ResolveMeshFile(p, f.header.StoredMeshName);
    f.companionPath = p.Resolve(p.basePath + ".pxm").string();
    // A save puts the mesh in place whole (written beside, then renamed): a missing one is
    // missing, and the run says so before it writes anything.
    std::error_code ec;
    for (int tries = 0; needMesh && !std::filesystem::is_regular_file(f.meshPath, ec); ++tries) {
        if (tries >= args.meshOpenRetries)
            throw InputError(f.meshPath + ": mesh: file: does not exist (" + f.setupPath + " names it)");
        std::this_thread::sleep_for(std::chrono::milliseconds(args.meshRetryDelayMs));
    }
    return f;
}

CElem* LoadCompanion(const ProjectPaths& paths, bool restarting) {
    CElem* root = LoadConditionXml(paths);
    if (!root) {
        // The settings only the companion carries keep their defaults; the run says so.
        InfoLog log(&paths, 0, restarting);
        LogPrintf(&log, " NOTE: the XML companion %s.pxm is missing: the settings it carries keep their defaults.\n",
                  paths.basePath.c_str());
    }
    return root;
}

void CheckSaveStamps(const InputState& state, const CElem* companion, const std::string& companionName) {
    const std::string& setup = state.Header.SaveStamp;
    std::string xml;
    bool xmlStamped = false;
    if (companion) {
        if (const CElemAttr* a = companion->FindAttribute(kSaveStampKey)) xmlStamped = a->GetValueText(xml);
    }
    const std::string& mesh = state.Mesh.SaveStamp;
    if (setup.empty() && !xmlStamped && mesh.empty()) return; // written before saves were stamped
    const auto shown = [](const std::string& s) { return s.empty() ? std::string("none") : s; };
    if (mesh != setup)
        throw InputError(state.Header.MeshFilePath + ": mesh: it was written by another save (stamp " + shown(mesh) +
                         ") than " + state.Header.SetupFilePath + " (stamp " + shown(setup) +
                         "); save the project again so that they belong together");
    if (companion && xml != setup)
        throw InputError(companionName + ": it was written by another save (stamp " + shown(xml) + ") than " +
                         state.Header.SetupFilePath + " (stamp " + shown(setup) +
                         "); save the project again so that they belong together");
}

bool ReadSolverInput(const SolverInputArgs& args, InputState& state, const SolverInputHooks& hooks,
                     std::string* error) {
    std::FILE* rlt = nullptr;
    try {
        // Nothing is written before the set-up file and the mesh it names are known to exist.
        const InputFiles files = LocateInputFiles(args, hooks.readMesh != nullptr);
        const ProjectPaths paths = MakeProjectPaths(args);
        SetSolverDefaults(state);
        std::string data;
        {
            InfoLog echo(&paths, 1, args.restarting);
            ReadProjectHeader(paths, data, state, &echo);
        }
        state.Header.MeshFilePath = files.meshPath;
        const std::string& meshPath = state.Header.MeshFilePath;
        const bool binaryMesh = ProbeBinaryMesh(meshPath);
        {
            InfoLog echo(&paths, 1, args.restarting);
            LogPrintfW(&echo, "\t%s \n\n\n", meshPath.c_str());
        }
        CSafePtr<CElem> companion(LoadCompanion(paths, args.restarting));
        // The result project is assembled beside its target and renamed once its head and
        // variables are complete (a resumed run: once its end lines are back, see
        // CommitResultProject), so a run killed now leaves the previous one whole.
        rlt = BeginResultProject(paths);
        if (!rlt)
            throw InputError(MakeProjectFileName(paths, kFileResultProject) + ": the result project cannot be created: " +
                             std::strerror(errno));
        if (hooks.readMesh) {
            std::string meshError;
            const bool ok = hooks.readMesh(state, meshPath, binaryMesh, rlt, &meshError);
            if (!ok) throw InputError(meshPath + ": mesh: " + meshError);
        }
        if (rlt) std::fclose(rlt);
        rlt = nullptr;
        if (hooks.readMesh) CheckSaveStamps(state, companion.get(), paths.basePath + ".pxm");
        BuildCastEntityList(state);

        SetupReader in(std::string_view(data), state.Header.Encoding, state.Header.SetupFilePath);
        in.seek(state.Header.SectionsOffset);
        ConditionContext ctx;
        ctx.in = &in;
        ctx.state = &state;
        ctx.paths = &paths;
        ctx.restarting = args.restarting;
        ctx.xml = companion.get();
        ctx.companionChecked = true;
        ReadSimulationConditions(ctx);
        if (!state.Materials.CurveFault.empty()) throw InputError(state.Materials.CurveFault);

        DeriveRunSwitches(state);
        // A filling-only run (as the switches leave it) solves no heat: the heat's curves do
        // not stop it.
        if (!state.Materials.HeatCurveFault.empty() && state.Control.AnalysisRunMode != 1)
            throw InputError(state.Materials.HeatCurveFault);
        if (state.Mesh.CutCellsRead) Run(hooks.extendCutCellsAtInlets, state);
        Run(hooks.initGateCells, state);
        Run(hooks.buildGridToCell, state);
        Run(hooks.buildFlowCellFractions, state);
        Run(hooks.initCellStates, state);
        if (!args.restarting) Run(hooks.checkDiskSpace, state);
        Run(hooks.buildContactPlanes, state);
        Run(hooks.allocateFieldsAndReportGrid, state);
        Run(hooks.writeResultVariables, state);
        Run(hooks.buildGateFaceCells, state);
        if (!args.restarting) {
            std::string why;
            if (!CommitResultProject(&why)) throw InputError(why);
        }
        return true;
    } catch (const InputError& e) {
        if (rlt) std::fclose(rlt);
        AbandonResultProject();
        if (error) *error = e.what();
        return false;
    } catch (const std::bad_alloc&) {
        if (rlt) std::fclose(rlt);
        AbandonResultProject();
        if (error) *error = "not enough memory for the set-up data";
        return false;
    }
}

bool IsPackedMeshFile(const std::string& meshPath) {
    // ".mshx" is only ever written packed; a packed file is known by its header, or by its
    // first block's frame when the header itself is damaged.
    std::string ext = std::filesystem::path(meshPath).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".mshx") return true;
    char head[32] = {};
    std::size_t n = 0;
    if (std::FILE* f = std::fopen(meshPath.c_str(), "rb")) {
        n = std::fread(head, 1, sizeof head, f);
        std::fclose(f);
    }
    return (n >= 8 && std::memcmp(head, "_zifile_", 8) == 0) || (n == 32 && std::memcmp(head + 24, "_z_head_", 8) == 0);
}

bool ProbeBinaryMesh(const std::string& meshPath) {
    // A packed mesh is always the binary form: damage inside it is a packed-mesh error, never
    // a reason to read its bytes as text.
    if (IsPackedMeshFile(meshPath)) return true;
    char probe[7] = {};
    if (ZIF_FILE* zf = ZifOpen(meshPath, 1, 0, 0)) {
        ZifRead(probe, 1, 6, zf);
        ZifClose(zf);
    }
    for (int i = 0; i < 6; ++i)
        if (!IsDigit(probe[i])) return false;
    return true;
}

}  // namespace tn::compute
