// Soldering analysis (final result type 42): die cells on the die's contact faces at or above
// the critical temperature at the spray event, and the cast face cells that touch one of them
// (the 27-cell block around each cast face cell).
//
// The frame is the user's choice or, when none is given, the last frame of the last cycle at
// or before the spray time that the set-up's XML companion ("<parent folder>/<name>.pxm")
// names:
//   <CYCLIC_CASTING ...>
//     <INTERMEDIATE_CYCLE .../>                     other elements: not events, skipped
//     <EVENT TYPE="DIE_OPEN" TIME="60" .../>
//     <EVENT TYPE="SPRAY" TIME="65" .../>           the first SPRAY event sets the time
//   </CYCLIC_CASTING>
// An EVENT without TYPE, a SPRAY without TIME, or no SPRAY event at all is no usable frame:
// the analysis fails and says why (a missing SPRAY event no longer passes silently as time 0).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "view/analysis/criteria/processaction.h"
#include "view/results/mesh.h"

class CElem;
class CResultProject;

// The value of `name` as text; false when the element has no such attribute.
bool ReadAttributeText(const CElem* element, const char* name, std::string& text);

// The spray time of the project's set-up companion; false (and `why`) when the file, its
// CYCLIC_CASTING element or a SPRAY event with a time is missing or malformed.
bool ReadSprayTime(const std::string& pxmPath, float& time, std::string* why = nullptr);

// True when the project's set-up companion describes a cyclic casting.
bool IsCyclicProject(const CResultProject& project);

// The frame of the last cycle with the largest time at or before the spray time.
bool FindSprayFrame(const CResultProject& project, const CResFile*& frame, std::string* why = nullptr);

// What the cell passes read of the mesh: the entity kinds and, per entity number, the
// boundary-face and cell lists (x, y, z of each entry).
struct EntityLists {
    std::vector<int32_t> kind; // 1 cast, 2 mould
    const std::vector<std::vector<MeshCellRecord>>* faces = nullptr;
    const std::vector<std::vector<MeshCellRecord>>* cells = nullptr;
    static EntityLists Of(const CResultProject& project);
};

// Steps 3 to 7 on loaded arrays: fill holds the frame's fluid fractions and value its
// temperatures; every cell of a cast entity's cell list becomes 1 (touches a hot die face
// cell) or 0.
void MarkSolderingCells(const EntityLists& lists, GridArray fill, GridArray value, float temperature, int nx,
                        int ny, int nz);

// The whole analysis on the project's frame (null: the spray frame). On failure false with
// `why`; the caller's arrays stay allocated and belong to the caller.
bool SolderingMark(const CResultProject& project, GridArray fill, GridArray value, const CResFile* frame,
                   float temperature, std::string* why = nullptr);

class CProcessActionSoldering : public IProcessAction {
public:
    explicit CProcessActionSoldering(const CResultProject* project = nullptr);
    void Prepare(void*) override {}
    bool AddInput(GridArray) override { return true; }
    bool Run(GridArray fill, GridArray value, const IProcessArgs& args) override;
    const std::string& Error() const { return m_error; }

private:
    const CResultProject* m_project;
    std::string m_error;
};
