// The FEM module we ship: finite-element models as legacy ASCII VTK unstructured grids. The
// import reads the grid; the export writes it again with the mapped values as point and cell
// scalars. Built as a shared object into the program's "Plugins" folder.
#include "platform/tnplugins/pluginmgr.h"
#include "view/analysis/fem/femplugin.h"
#include "view/analysis/fem/vtkgrid.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using tn::view::fem::VtkGrid;

const TQPluginParam kParams[] = {
    {"Description", "Reads a legacy ASCII VTK unstructured grid (*.vtk) and writes the mapped result back "
                    "as point and cell scalars."}};
const TQPluginDesc kDesc = {kTQPluginInterface, TQPLUGIN_KIND_FEM, "VTK Unstructured Grid", 1, kParams};

struct ModuleState {
    FemPluginParam param{};
    VtkGrid grid;
    std::vector<FemNode> nodes;
    std::vector<FemElement> elements;
    std::string importPath, exportPath;
    const FemResultBlock* results = nullptr;
};

ModuleState& State() {
    static ModuleState s;
    return s;
}

void Send(uint32_t message, uintptr_t wparam, intptr_t lparam) {
    FemMessageTarget* t = State().param.target;
    if (t && t->send) t->send(t, message, wparam, lparam);
}

void Progress(const char* text, int position) {
    Send(FEM_MSG_PROGRESS, reinterpret_cast<uintptr_t>(text), position);
}

void Copy(char* dst, const char* src) {
    std::strncpy(dst, src, FEM_SPEC_CHARS - 1);
    dst[FEM_SPEC_CHARS - 1] = '\0';
}

int Init() {
    ModuleState& s = State();
    s.grid = VtkGrid{};
    s.nodes.clear();
    s.elements.clear();
    s.results = nullptr;
    return 1;
}

void Release() {
    ModuleState& s = State();
    s.grid = VtkGrid{};
    s.nodes = {};
    s.elements = {};
    s.results = nullptr;
}

int Import() {
    ModuleState& s = State();
    Progress("Reading the VTK grid...", 0);
    std::string error;
    VtkGrid grid;
    if (!tn::view::fem::ReadVtkGridFile(s.importPath, grid, &error)) {
        Progress(error.c_str(), 100);
        return 1;
    }
    s.grid = std::move(grid);
    const std::size_t points = s.grid.PointCount(), cells = s.grid.CellCount();
    s.nodes.resize(points);
    for (std::size_t p = 0; p < points; ++p)
        s.nodes[p] = {static_cast<int32_t>(p + 1), s.grid.points[3 * p], s.grid.points[3 * p + 1],
                      s.grid.points[3 * p + 2]};
    s.elements.assign(cells, FemElement{});
    for (std::size_t c = 0; c < cells; ++c) {
        s.elements[c].nodeCount = static_cast<int16_t>(s.grid.offsets[c + 1] - s.grid.offsets[c]);
        s.elements[c].nodes = s.grid.connectivity.data() + s.grid.offsets[c];
    }
    s.results = nullptr;
    Progress("Reading the VTK grid...", 100);
    return 0;
}

int Export() {
    ModuleState& s = State();
    if (!s.results || s.results->count < 2) return 1;
    Progress("Writing the VTK grid...", 0);
    std::string error;
    if (!tn::view::fem::WriteVtkGridFile(s.exportPath, s.grid, "tarnovalis_result", s.results->values[0],
                                         s.results->values[1], &error)) {
        Progress(error.c_str(), 100);
        return 1;
    }
    Progress("Writing the VTK grid...", 100);
    return 0;
}

int IsAsync() {
    return 0;
}
int32_t NodeCount() {
    return static_cast<int32_t>(State().nodes.size());
}
int32_t ElementCount() {
    return static_cast<int32_t>(State().elements.size());
}
const FemNode* Nodes() {
    return State().nodes.data();
}
const FemElement* Elements() {
    return State().elements.data();
}
void SetResults(const FemResultBlock* r) {
    State().results = r;
}
void SetImportFile(const char* text) {
    State().importPath = text ? text : "";
}
void SetExportFile(const char* text) {
    State().exportPath = text ? text : "";
}
void DefaultFileName(char* buffer) {
    buffer[0] = '\0';
}

} // namespace

TQPLUGIN_API const TQPluginDesc* TQPlugin_Describe() {
    return &kDesc;
}

TQPLUGIN_API FemPluginParam* TQPlugin_FemParam() {
    FemPluginParam& p = State().param;
    Copy(p.importSpec, "[SINGLE]VTK Unstructured Grid (*.vtk)|*.vtk|All Files (*.*)|*.*||");
    Copy(p.exportSpec, "[SINGLE]VTK Unstructured Grid (*.vtk)|*.vtk|All Files (*.*)|*.*||");
    p.Init = Init;
    p.Release = Release;
    p.Import = Import;
    p.Export = Export;
    p.IsAsync = IsAsync;
    p.GetNodeCount = NodeCount;
    p.GetElementCount = ElementCount;
    p.GetNodes = Nodes;
    p.GetElements = Elements;
    p.SetResults = SetResults;
    p.SetImportFile = SetImportFile;
    p.SetExportFile = SetExportFile;
    p.GetDefaultFileName = DefaultFileName;
    return &p;
}
