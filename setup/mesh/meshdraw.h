// Drawing of the mesh settings in plain GL 1.1 into the current context. The mesh itself draws
// through COrthoMesh (orthomesh.h) and the blocks through CMeshBlock and CTnBlock
// (meshblock.h); all of them are defined in meshdraw.cpp.
#pragma once

class CMeshData;

// Draws the boxes and faces the settings' displayFlags select (see meshdata.h), lighting off;
// the current colour is restored.
void DrawMeshBoxes(const CMeshData& data);
