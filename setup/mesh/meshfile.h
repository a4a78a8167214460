// Mesh files: the mesh file (.mshx through the compressed container, .msh plain) that the
// solver, the post-processor and the mesh editor read, and Import Mesh into a document.
//
// Mesh file, little-endian:
// | offset | size            | content                                                   |
// | 0      | 6               | "010003" (no terminator)                                  |
// | 6      | 4               | int32 0                                                   |
// | 10     | 4               | int32 number of entities                                  |
// | 14     | 4               | int32 unit system (0 MKS, 1 CGS, 2 BTU)                   |
// | 18     | 12              | uint32 nx, ny, nz                                         |
// | 30     | 4(nx+ny+nz)     | cell sizes x, y, z                                        |
// | ...    | nx ny nz        | one byte per cell, i outer, k inner; 256 and above as 0   |
// | ...    | 8 + 528 N       | entity count twice, the 528-byte entity records           |
// | ...    | 4 [+ 4]         | shell flag (mould type 1), the shell thickness when 1     |
// | ...    | 12              | domain minimum corner                                     |
// | ...    | 8 + 4 nx ny nz  | "_ADVMSH_" and the full int32 cell values                 |
//
// The project file's grid block and advanced-mesh block are COrthoMesh::save/load and
// saveAdvMesh/loadAdvMesh (orthomesh.h); the condition XML's ADV_MESH_INFO element is below.
#pragma once

#include <filesystem>

class CElem;
class CGeomEntityPool;
class CMeshData;
class COrthoGrid;
class COrthoMesh;
struct MeshDocument;
struct ZIF_FILE;

constexpr char kMeshFileTag[7] = "010003";
constexpr char kAdvMeshMarker[9] = "_ADVMSH_";

// Writes the mesh file through a temporary name; false when it cannot be written (the old
// file then stays). A non-empty `saveStamp` follows the last block (common/io/savestamp.h).
bool WriteMeshFile(const std::filesystem::path& path, int compressed, const COrthoMesh& mesh,
                   const CGeomEntityPool& pool, const CMeshData& data, int unitSystem,
                   const std::string& saveStamp = {});

// CTQGeomDoc::readMeshFile (Import Mesh): 0 when the grid was read into the document's
// mesh, else non-zero (different entity count, no mesh, different counts: message 61610,
// or a damaged file). A read mesh runs updateAfterModelChange(false) and marks the
// document modified.
int ReadMeshFileIntoDocument(MeshDocument& doc, ZIF_FILE* f);

// The ADV_MESH_INFO element of the condition XML. Write: 1. Read: 1, or 0 when the element
// is not ADV_MESH_INFO.
int WriteAdvMeshInfoXml(const COrthoGrid& grid, CElem* parent);
int ReadAdvMeshInfoXml(COrthoGrid& grid, const CElem* elem);
