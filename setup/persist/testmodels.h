// Two small models built in code, for the set-up and solver tests: a model entity pool, the
// orthogonal mesh over it and the set-up data brought up to date with both.
//
// Sand (6 x 6 x 6 cells of 10 mm from the origin):
//   | number | entity | type / part     | cells (i, j, k ranges, upper exclusive) |
//   | 1      | "Cast" | CAST / CAVITY   | [2,4) [2,6) [2,4): 16 cells, 16000 mm^3 |
//   | 2      | "Mold" | MOLD            | every other cell                        |
//   | 0      | "Air"  | generated       | the border layer                        |
//   The cast reaches the +Y domain face: one boundary gate of 4 faces, made an inlet
//   (constant velocity 0.5 m/s) after the last update (an update makes the gates anew) and
//   linked; one sensor "Sensor01" in the cast, located by the update.
//   Materials: cast "AC4CH" (density 2700 constant, solidus 555), mould "Silica sand".
//
// Die casting (6 x 4 x 4 cells of 10 mm):
//   | number | entity    | type / part   | cells                      |
//   | 1      | "Sleeve"  | CAST / SLEEVE | [0,2) [1,3) [1,3)          |
//   | 2      | "Gate"    | CAST / GATE   | [2,3) [1,3) [1,3)          |
//   | 3      | "Cavity"  | CAST / CAVITY | [3,6) [1,3) [1,3)          |
//   | 4      | "Die"     | MOLD          | every other cell           |
//   The plunger is enabled; the gate entity is the single inlet.
#pragma once

#include "setup/grid/orthogrid.h"
#include "setup/model/entity/entitypool.h"
#include "setup/persist/prepdata.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct TestModel {
    CGeomEntityPool entities;
    COrthoGrid mesh;
    CPrepData prep;

    // The model entity of that number, or null.
    CEntity* entity(int32_t number) const;
    // Brings the set-up data up to date with the entities and the mesh (or none).
    void update(bool withMesh = true);
};

std::unique_ptr<TestModel> MakeSandModel();
std::unique_ptr<TestModel> MakeDieCastingModel();

// The models of the golden set-up files (testdata/golden/<name>.prpx, .prp, .pxm), each with
// the mesh file name "<name>.mshx":
//   | name        | model                                                                  |
//   | off         | the sand model, every optional feature off                             |
//   | cyclic      | the sand model's grid with two CHANNEL entities (3: time-controlled,   |
//   |             | 4: controlled by sensor "Sensor01"); cyclic casting over two cycles    |
//   |             | (Die Open 10 s for 5 s, Die Close 40 s, Lead Time 15 s), channels      |
//   |             | expanded over the cycles                                               |
//   | diecast     | the die-casting model with its plunger and a three-step shot profile;  |
//   |             | Carreau viscosity and both microstructure models on                    |
//   | segregation | the sand model with two species, two additional pourings (the second   |
//   |             | changing the solutes), back pressure with two pin vents and            |
//   |             | centrifugal casting naming the cast and one identifier with no entity; |
//   |             | exothermic heat 41870 W/m^2 from 5 s                                   |
struct GoldenModel {
    const char* name;
    std::unique_ptr<TestModel> (*make)();
};
const std::vector<GoldenModel>& GoldenModels();
// The whole set-up file as bytes, written by the set-up data in one encoding (origin 0); `ok`
// receives whether the writer succeeded.
std::string WriteSetupBytes(CPrepData& data, bool binary, bool* ok = nullptr);

// Writes the three golden files of `model` into `folder`; false with `error` set.
bool WriteGoldenFiles(const GoldenModel& model, const std::filesystem::path& folder, std::string* error);
