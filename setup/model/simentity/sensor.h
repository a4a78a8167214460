// Sensors: probe points inside the model at which the solver records field histories. Each
// sensor is bound to the orthogonal-mesh cell that contains it and to the entity owning that
// cell. CSensorList (owned by the set-up data) numbers and names the sensors, keeps them bound
// to the mesh, saves them in the project block, writes the "[SENSOR]" set-up section and
// exchanges them as CSV. draw() lives in sensordraw.cpp (OpenGL, no Qt).
//
// CSensor, fields in file order (defaults):
//   | field            | meaning                                                  | default |
//   | parentText       | type name of the owning entity ("CAST(RUNNER)")          | "None"  |
//   | parentType/Part  | type and part codes of the owning entity                 | -1, -1  |
//   | name             | "Sensor%02d" for sensors made in the program             | "None"  |
//   | reserved[2]      | kept as read, 0 for new sensors (project block only)     | 0, 0    |
//   | visible          | 0: not drawn                                             | 1       |
//   | ID               | given by the list                                        | -1      |
//   | position         | model coordinates (mm)                                   | 0, 0, 0 |
//   | secondPoint      | kept as read, 0 for new sensors (project block only)     | 0, 0, 0 |
//   | cell             | zero-based i, j, k of the containing cell                | -1 x 3  |
//   | current          | 1 for the sensor added last (drawn highlighted)          | 0       |
//
// Project block: int32 count, then per sensor 256-byte parent text, int32 type, int32 part,
// 256-byte name, int32 visible, 2 x int32 reserved, int32 ID, 3 x float32 position,
// 3 x float32 second point, 3 x int32 cell, int32 current (texts cut to 255 bytes, UTF-8).
//
// Set-up section (text / binary with the same values):
//   [SENSOR]
//   2                          <- count (binary: int32)
//   4 1 7                      <- one-based cell (3 x int32)
//   12.500000 0.000000 3.0     <- position (3 x float32)
//   Sensor01                   <- name (256-byte field)
//
// CSV: header "NAME, X, Y, Z", then per line name, x, y, z separated by commas (the file has
// no final line end). Reading skips the header and empty lines; a missing coordinate reads
// 0, further fields are ignored, the name is cut to 258 characters. A line whose coordinate
// field is not a number, or that is not valid UTF-8, is damaged: it is reported with its line
// number and placed nowhere.
//
// Mesh lookup codes of addSensorAtPoint: 0 free cell of an entity, 1 outside the mesh,
// 2 a sensor already at that position, 3 a cell of no entity, 4 no mesh.
#pragma once

#include "common/math/vecmath.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CElem;
class COrthoGrid;
class CSetupFile;
class CSimEntityPool;
class CTextXML;
struct GLUquadric;
struct ZIF_FILE;

class CSensor {
public:
    CSensor() = default;
    CSensor(const CSensor&) = default;
    CSensor& operator=(const CSensor&) = default;
    virtual ~CSensor();

    std::string getParentEntity() const { return parentText; }

    // The set-up record in text or binary form.
    void writeSetupRecord(CSetupFile& f, bool binary) const;
    // Adds a "Sensor" section with its items under `parent` and returns it.
    CTextXML* writeSummary(CElem* parent) const;

    std::string parentText = "None";
    int32_t parentType = -1;
    int32_t parentPart = -1;
    std::string name = "None";
    int32_t reserved[2] = {0, 0};
    int32_t visible = 1;
    int32_t ID = -1;
    Float3 position;
    Float3 secondPoint;
    int32_t cell[3] = {-1, -1, -1};
    int32_t current = 0;
};

enum SensorPlaceCode : int {
    kSensorPlaced = 0,
    kSensorOutside = 1,
    kSensorOverlap = 2,
    kSensorEmptyCell = 3,
    kSensorNoMesh = 4,
};

// What a CSV import did: imported and refused rows (the document's message counts these),
// and the damaged lines, each reported as "line N: reason".
struct SensorImportResult {
    int imported = 0;
    int skipped = 0;
    std::vector<std::string> damaged;
};

class CSensorList {
public:
    CSensorList() = default;
    virtual ~CSensorList();
    CSensorList(const CSensorList&) = delete;
    CSensorList& operator=(const CSensorList&) = delete;

    // The mesh (null while there is none) and the simulation entities the parents come
    // from; neither is owned, both must outlive their use here.
    void setMesh(const COrthoGrid* mesh) { mesh_ = mesh; }
    const COrthoGrid* getMesh() const { return mesh_; }
    void setSimEntities(const CSimEntityPool* pool) { simEntities_ = pool; }

    // The cell of `point`, per axis x, y, z: the minimum gives 0, the maximum n - 1, a value
    // between the first cell whose upper node lies above it; below the minimum -1, above
    // the maximum -2. Stops at the first negative axis (false); true when all three are found.
    bool locateCell(const Float3& point, int32_t& i, int32_t& j, int32_t& k) const;
    // Whether a sensor could stand at `point` (codes above; creates nothing). With
    // checkExisting an existing sensor at the same position gives 2 and that sensor.
    std::pair<int, CSensor*> addSensorAtPoint(const Float3& point, int32_t& i, int32_t& j, int32_t& k,
                                              bool checkExisting) const;
    // Same position: every coordinate within |existing| x 1e-5 of the existing sensor's.
    static bool samePosition(const Float3& existing, const Float3& candidate);

    // Gives the next ID (renames to "Sensor%02d" with ID + 1 when asked), assigns the
    // parent, appends, and makes the sensor the current one. Returns it (null for null).
    CSensor* addSensor(std::unique_ptr<CSensor> sensor, bool rename);
    // The sensor properties dialog: edits the sensor, titled as given; true on OK.
    using PropertiesDialog = std::function<bool(CSensor& sensor, const std::string& title)>;
    // A new sensor "Sensor%02d" (next ID + 1) through the dialog (title "<name> Properties");
    // added without renaming on OK, discarded on cancel or without a dialog (null then).
    CSensor* addNewSensor(const PropertiesDialog& dialog);
    // Takes type, part and parent text from the simulation entity whose number is in the
    // sensor's cell; unchanged when there is no mesh, the cell is not in it or no entity has
    // that number.
    void assignParent(CSensor& sensor) const;
    // After a mesh change: sensors that no longer lie in an entity's cell are deleted, the
    // others get their cell and parent again. Nothing without a mesh (an empty or
    // inconsistent mesh object counts as none).
    void updateCells();
    void removeSensor(CSensor* sensor);
    // Deletes every sensor; the next ID is kept.
    void clear();

    // Project block (count and records). save: 1, or 0 when the stream failed. load: the
    // bytes read, or -1 for a short or damaged block (the list is then unchanged).
    int save(ZIF_FILE* f) const;
    long long load(ZIF_FILE* f);

    // "[SENSOR]" label (text only), the count and every sensor's record.
    void writeSetupSection(CSetupFile& f, bool binary) const;
    // One "Sensor" section per sensor under `parent`.
    void writeSummary(CElem* parent) const;

    // Each visible sensor as a sphere (6 slices, 6 stacks) of `radius` at its position, RGB
    // (255, 153, 51), the current one (247, 240, 90); into the current GL context, leaving
    // matrices and the current colour as found. Defined in sensordraw.cpp (target
    // tn_setup_sensordraw, which links OpenGL).
    void draw(GLUquadric* quadric, float radius) const;

    // Writes the given sensors (the shell's selection, in its order) to `path` atomically.
    // False, with "File could not be opened" on the standard error stream, when the file
    // cannot be written; an existing file is then unchanged.
    bool exportCsv(const std::filesystem::path& path, const std::vector<const CSensor*>& selection) const;
    // Places the sensors of a CSV file; a file that cannot be opened gives (0, 0) and
    // "File could not be opened" on the standard error stream.
    SensorImportResult importCsv(const std::filesystem::path& path);

    const std::vector<std::unique_ptr<CSensor>>& sensors() const { return sensors_; }
    int32_t nextId() const { return nextId_; }

private:
    bool meshUsable() const;

    const COrthoGrid* mesh_ = nullptr;
    const CSimEntityPool* simEntities_ = nullptr;
    int32_t nextId_ = 0;
    std::vector<std::unique_ptr<CSensor>> sensors_;
};
