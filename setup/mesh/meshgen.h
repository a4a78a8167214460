// Mesh generation as the project document runs it.
//
// The document (CTQGeomDoc) owns the entity pool, the mesh settings, the mesh blocks and at
// most one mesh; MeshDocument is the part of it that generation reads and writes, so the
// document's generateMesh is GenerateDocumentMesh over its own MeshDocument.
//
// Run order under the progress dialog: GenerateMeshCallback installs the request's progress
// interface as the current one, runs the driver and clears it again; the driver ends with
// updateAfterModelChange(true), marks the document modified and tells the progress interface
// Finish(success, no wait). A run refused before the new grid exists (an unmeshable cast, a
// subdivision outside 1..100, a grid that cannot be allocated) keeps the old mesh; a failed
// voxelisation leaves the document without a mesh. Either finishes with failure, on which the
// frame shows 61599 "Failed to generate mesh.".
#pragma once

#include "setup/mesh/orthomesh.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tn::stl {
struct SolidCheck;
}

class CGeomEntityPool;
class CMeshData;
class CTnBlock;
class IProgressDlg;

// The values of the uniform-mesh dialog ("Build Uniform Mesh") that the document keeps.
struct MeshSchemeSettings {
    int32_t enableMdrt = 0;     // three-direction voting
    int32_t subdivision = 3;    // "Sub-Division Number", 1..100
    int32_t advancedMesh = 0;   // cast threshold of sub-cell voxelisation
    float thresholdRatio = 0.0f;
};

struct MeshDocument {
    CGeomEntityPool* entityPool = nullptr;
    CMeshData* meshData = nullptr;
    CTnBlock* blocks = nullptr;
    std::unique_ptr<COrthoMesh> mesh;
    bool meshOutdated = false;
    bool modified = false;
    MeshSchemeSettings scheme;
    // Told after every change of the model or the mesh (rebuilds the set-up data).
    std::function<void(bool)> updateAfterModelChange;
    // Told before the mesh is deleted: the gates point into it.
    std::function<void()> beforeMeshDelete;
    // Why the last generation failed, when it can be told (empty otherwise): shown with 61599.
    std::string error;
};

struct MeshGenerationRequest {
    MeshDocument* document = nullptr;
    int32_t gridMode = 0; // 0 uniform, 1 variable
    int32_t threeDirections = 0;
    int32_t advancedMesh = 0;
    float thresholdRatio = 0.02f;
    int32_t subdivision = 1;
    IProgressDlg* progress = nullptr;
};

// The request of "Build Uniform Mesh" from the document's dialog values.
MeshGenerationRequest MakeUniformMeshRequest(MeshDocument& doc, IProgressDlg* progress);
// Clears every entity's meshed flag and deletes the mesh (CTQGeomDoc::deleteMesh's core).
void DeleteDocumentMesh(MeshDocument& doc);
// CTQGeomDoc::generateMesh: 1 when a mesh was built, else 0.
int GenerateDocumentMesh(MeshDocument& doc, int gridMode, int threeDirections, int advancedMesh,
                         float thresholdRatio, int subdivision);
// Worker of the progress dialog; `request` is a MeshGenerationRequest. Always 0.
unsigned GenerateMeshCallback(void* request);

// A cast entity whose surface is not closed has no inside: generation refuses it with this
// text (the entity's name, its open edges).
std::string OpenCastSurfaceText(const std::string& entity, std::size_t openEdges);
// Nor has one whose surface has edges of more than two facets or facets that cannot all face
// one way: the text naming those facets, empty for a surface without either.
std::string CastSurfaceFaultText(const std::string& entity, const tn::stl::SolidCheck& check);

// String 61599, shown by the frame when generation failed.
constexpr const char* kMeshGenerationFailed = "Failed to generate mesh.";
// Undo Meshing removes the cells only: the gates and contacts come back on the next mesh.
constexpr const char* kUndoMeshingQuestion =
    "The mesh will be removed. The gates and heat-transfer conditions are kept and put back on the next "
    "mesh.\nDo you really want to undo?";
