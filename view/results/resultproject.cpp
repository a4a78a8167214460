// The result project's lifetime, the open sequence and the records the project sets up for
// the display layers.
#include "view/results/resultproject.h"

#include "common/io/meshfilereader.h"
#include "common/io/xmlelem.h"
#include "platform/base/debuglog.h"
#include "platform/base/fileio.h"
#include "platform/base/text.h"
#include "platform/base/usermsg.h"
#include "view/results/postservices.h"
#include "view/results/reportitems.h"
#include "view/results/resulttypes.h"
#include "view/results/viewstrings.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

CResultProject* theResultProject = nullptr;

namespace {

constexpr unsigned kIconError = 0x10;

void ShowError(unsigned id, const std::string& text) {
    tn::ShowUserMessage(id, text, kIconError);
}

// "rltx" 1, "rlt" 0, anything else -1 (compared without regard to case, dots trimmed).
int PackedOfExtension(const std::string& path) {
    std::string file = path;
    const std::size_t slash = file.find_last_of("/\\");
    if (slash != std::string::npos) file = file.substr(slash + 1);
    const std::size_t dot = file.rfind('.');
    if (dot == std::string::npos) return -1;
    std::string ext = file.substr(dot + 1);
    while (!ext.empty() && ext.back() == '.')
        ext.pop_back();
    if (tn::EqualsNoCase(ext, "rltx")) return 1;
    if (tn::EqualsNoCase(ext, "rlt")) return 0;
    return -1;
}

// Path with its extension replaced.
std::string WithExtension(const std::string& path, const std::string& ext) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    const std::string base =
        dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
    return base + "." + ext;
}

// UTF-8 text by characters.
std::vector<std::string> Characters(const std::string& s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = 1;
        while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80)
            ++n;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

} // namespace

CResultProject::Handlers& CResultProject::AnalysisHandlers() {
    static Handlers handlers;
    return handlers;
}

CResultProject::CResultProject() : ejectPins(std::make_unique<CEjectPinSet>()) {
    BuildFinalAvailabilityTable(finalAvailability);
    BuildProgressAvailabilityTable(progressAvailability);
}

CResultProject::~CResultProject() {
    castCellMask.clear();
    SaveEjectPins();
    properties.reset();
    finalFrame.reset();
    cycleFrames.clear();
    progressFrames.clear();
    plungerLog.clear();
    entitySet.reset();
    mesh.reset();
    viewCellBuffer.clear();
    m_vofField.reset();
    ejectPins.reset();
}

int BuildReportItems(const std::string& projectPath) {
    const CResultProject* p = theResultProject;
    return BuildReportItems(projectPath, p ? p->entitySet.get() : nullptr, p ? p->properties.get() : nullptr);
}

void CloseResultProject() {
    delete theResultProject;
    theResultProject = nullptr;
}

std::string CResultProject::GetShortTitle() const {
    const std::string d = GetDirectory();
    const std::vector<std::string> c = Characters(d);
    if (c.size() < 36) return d + m_name;
    std::string t;
    for (std::size_t i = 0; i < 8; ++i)
        t += c[i];
    t += "...";
    for (std::size_t i = c.size() - 15; i < c.size(); ++i)
        t += c[i];
    return t + m_name;
}

int64_t CResultProject::CheckMeshHeader(const std::string& path, int packed) {
    std::string text;
    if (!ReadProjectText(path, text)) {
        ShowError(tn::view::IDS_FAILED_TO_OPEN_FILE,
                  tn::view::LoadViewString(tn::view::IDS_FAILED_TO_OPEN_FILE));
        return 0;
    }
    CTextLines lines(std::move(text));
    char version[8] = "000000";
    ReadVersionLine(lines, version);
    std::string line, name;
    if (ReadDataLine(lines, line)) {
        std::string file = path;
        const std::size_t slash = file.find_last_of("/\\");
        if (slash != std::string::npos) file = file.substr(slash + 1);
        const std::size_t dot = file.rfind('.');
        name = dot == std::string::npos ? file : file.substr(0, dot);
    }
    const std::size_t slash = path.find_last_of("/\\");
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    // A project that ends before its name line is damaged: it is named, not its mesh.
    if (name.empty()) {
        TellNotCorrectResult(path);
        return 0;
    }
    const std::string meshPath = FindMeshFile(dir, name, packed);
    if (meshPath.empty()) {
        ShowError(tn::view::IDS_FAILED_TO_OPEN_MESH,
                  tn::view::LoadViewString(tn::view::IDS_FAILED_TO_OPEN_MESH));
        return 0;
    }
    CMeshFileReader in(meshPath);
    std::string v;
    const bool known = in && in.ReadVersion(v) && (v == "010000" || v == "010002" || v == "010003");
    const int64_t cells = known && in.ReadHeader() ? in.CellCount() : 0;
    if (cells <= 0) TellNotCorrectResult(meshPath);
    return cells;
}

int CResultProject::OpenProject(const std::string& path) {
    tn::view::IResultHost& host = tn::view::ResultHost();
    host.StopFolderWatcher();
    const int packed = PackedOfExtension(path);
    if (packed < 0) {
        ShowError(tn::view::IDS_WRONG_FORMAT, tn::view::LoadViewString(tn::view::IDS_WRONG_FORMAT));
        return 0;
    }
    if (CheckMeshHeader(path, packed) <= 0) return 0;
    host.CloseDocumentWindows();
    CloseResultProject();
    theResultProject = new CResultProject();
    host.BeginWaitCursor();
    if (!theResultProject->Load(path, 0)) {
        host.EndWaitCursor();
        CloseResultProject();
        return 0;
    }
    host.EndWaitCursor();
    CResultProject& p = *theResultProject;
    if (const std::string plg = tn::FindFileNoCase(WithExtension(path, "plg")).string(); !plg.empty())
        if (std::FILE* f = std::fopen(plg.c_str(), "rb")) p.ReadProgressLog(f);
    tn::view::SetAppName(p.GetShortTitle());
    host.SetApplicationTitle(p.GetShortTitle());
    host.AddToRecentFiles(path);
    host.FillSensorList();
    host.NewResultDocument();
    p.SetContourDefaults();
    if (const std::string sts = tn::FindFileNoCase(WithExtension(path, "sts")).string(); !sts.empty())
        host.LoadViewState(sts);
    host.UpdateFromDocument(9);
    BuildReportItems(path);
    host.StartFolderWatcher(p.GetDirectory());
    return 1;
}

int CResultProject::Load(const std::string& path, int quiet) {
    const int packed = PackedOfExtension(path);
    if (packed < 0) return 0;
    m_packed = packed;
    CResultTypeHelper::GetInstance().Initialize();
    m_path = path;
    std::string text;
    if (!ReadProjectText(path, text)) {
        if (!quiet)
            ShowError(tn::view::IDS_FAILED_TO_OPEN_FILE,
                      tn::view::LoadViewString(tn::view::IDS_FAILED_TO_OPEN_FILE));
        return 0;
    }
    CTextLines lines(std::move(text));
    ReadVersionLine(lines, m_version);
    properties = std::make_unique<CProperty>();
    const std::string v = m_version;
    if (v == "010000")
        ReadProjectV010000(lines);
    else if (v == "010001")
        ReadProjectV010001(lines);
    else if (v == "010002")
        ReadProjectV010002(lines);
    else {
        if (!quiet)
            ShowError(tn::view::IDS_WRONG_FORMAT, tn::view::LoadViewString(tn::view::IDS_WRONG_FORMAT));
        return 0;
    }
    if (quiet) return 1;

    const std::string meshPath = FindMeshFile(GetDirectory(), m_name, m_packed);
    if (meshPath.empty()) {
        ShowError(tn::view::IDS_FAILED_TO_OPEN_MESH,
                  tn::view::LoadViewString(tn::view::IDS_FAILED_TO_OPEN_MESH));
        return 0;
    }
    const std::string cutPath = FindCutCellFile(GetDirectory(), m_name, m_packed);
    // A project file that ends before its entity count has no entity set: every cell is air.
    if (!entitySet) entitySet = std::make_unique<CEntitySet>(1);
    mesh = std::make_unique<CMesh>();
    if (!mesh->Load(meshPath, cutPath, entitySet.get())) {
        TellNotCorrectResult(meshPath);
        return 0;
    }

    criticalSolidFractions.clear();
    if (const std::string xml = FindSetupXml(GetDirectory(), m_name); !xml.empty()) {
        std::unique_ptr<CElem> root(CElem::Load(xml));
        CElem* multi = root ? root->FindChild("MULTI_CRITICAL_SOLID_FRACTION") : nullptr;
        CElem* critical = multi ? multi->FindChild("CRITICAL_SOLID_FRACTION") : nullptr;
        CElem* table = critical ? critical->FindChild("TABLE") : nullptr;
        if (table && table->GetName() == "TABLE") ReadFloatLines(table->GetText(), criticalSolidFractions);
    }
    for (int a = 0; a < 3; ++a)
        vectorSkip[a] = std::max(mesh->Count(a) / 20, 1);
    currentCycle = 1;
    BuildFinalAvailability();
    BuildProgressAvailability();
    BuildCycleList();
    LoadFinalFrame(1);
    BuildProgressFrameList(1);
    LoadDirectionSeries();
    LoadRealShape();
    BuildCastCellMask();
    // The eject pins of "<name>.ejp". A set may go back to the file on close only when it was
    // read from it or there was no file: an unreadable file is never replaced.
    ejectPins->Clear();
    ejectPins->readFromFile = false;
    ejectPins->modified = false;
    const std::string ejp = tn::FindFileNoCase(GetDirectory() + m_name + ".ejp").string();
    if (ejp.empty())
        ejectPins->readFromFile = AnalysisHandlers().reader != nullptr;
    else if (AnalysisHandlers().reader && AnalysisHandlers().reader(*ejectPins, ejp))
        ejectPins->readFromFile = true;
    else
        tn::DebugOutF("the eject pins of %s were not read\n", ejp.c_str());
    return 1;
}

int CResultProject::BuildCastCellMask() {
    if (!mesh) return 0;
    castCellMask.assign(static_cast<std::size_t>(mesh->nx) * mesh->ny * mesh->nz, 0);
    for (const MeshCastCell& c : mesh->castCells) {
        const int32_t e = mesh->EntityAt(c.x, c.y, c.z);
        if (entitySet && entitySet->TypeOf(e) == 1)
            castCellMask[static_cast<std::size_t>(c.x) +
                         static_cast<std::size_t>(mesh->nx) *
                             (static_cast<std::size_t>(c.y) + static_cast<std::size_t>(mesh->ny) * c.z)] = 1;
    }
    return 1;
}

void CResultProject::SetContourDefaults() {
    const CProperty* p = properties.get();
    const float liquidus = p ? p->FloatOr("LIQUIDUS_TEMPERATURE") : 0.0f;
    const float solidus = p ? p->FloatOr("SOLIDUS_TEMPERATURE") : 0.0f;
    const float pouring = p ? p->FloatOr("POURING_TEMPERATURE") : 0.0f;
    const float flow = p ? p->FloatOr("OXIDE_INCLUSION_FLOW", 0.001f) : 0.001f;
    const float temperature = p ? p->FloatOr("OXIDE_INCLUSION_TEMPERATURE", 0.001f) : 0.001f;
    auto set = [](tagCONTOURINFO& e, int type, float vof, int maxType, int minType, float maxUser,
                  float minUser) {
        e.mode = 1;
        e.type = type;
        e.vof = vof;
        e.countContour = 10;
        e.maxValType = maxType;
        e.minValType = minType;
        e.maxUser = maxUser;
        e.minUser = minUser;
        e.spectrumType = 0;
        e.lineColor = 0x646464;
        e.style = 1;
        e.decimalAuto = 1;
        e.decimalCount = 4;
    };
    set(contour.progressEntries[0], 0, 0.5f, 2, 2, std::max(liquidus, pouring), solidus);
    set(contour.progressEntries[3], 3, flow, 0, 2, std::max(liquidus, pouring), 0.0f);
    set(contour.progressEntries[4], 4, temperature, 0, 2, std::max(liquidus, pouring), 0.0f);
}

int CResultProject::SaveEjectPins() {
    if (!ejectPins || !ejectPins->readFromFile || !ejectPins->modified || !AnalysisHandlers().writer)
        return 0;
    std::string path = tn::FindFileNoCase(GetDirectory() + m_name + ".ejp").string();
    if (path.empty()) path = GetDirectory() + m_name + ".ejp";
    if (!AnalysisHandlers().writer(*ejectPins, path)) return 0;
    ejectPins->modified = false;
    return 1;
}

void CResultProject::SetAnalysisHandlers(AnalysisFinalLoader loader, PinFileReader reader,
                                         PinFileWriter writer) {
    AnalysisHandlers() = {std::move(loader), std::move(reader), std::move(writer)};
}

int CResultProject::LoadRealShape() {
    const std::string path =
        tn::FindFileNoCase(GetDirectory() + m_name + (m_packed ? ".fsx" : ".fse")).string();
    if (path.empty()) return 0;
    return realShape.LoadFile(path, mesh.get());
}

int CResultProject::SaveRealShape() {
    return realShape.SaveFile(GetDirectory() + m_name + (m_packed ? ".fsx" : ".fse"), m_packed);
}

int CResultProject::ShowRealShapeFailure(int ok, const std::function<void()>& release) {
    if (ok != 0) return 0;
    tn::ShowUserMessage(0, "RealShape Processing Failure", kIconError);
    realShape.enabled = 0;
    if (release) release();
    return 1;
}
