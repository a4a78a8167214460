/*
 * Keeps a list of probe points bound to cells of a borrowed mesh and to the entities owning those
 * cells. Placement has two steps: a lookup turns a point into a cell or a refusal code, then the
 * caller stores the cell in the sensor and hands it over, because adding reads the parent from the
 * stored cell. CSV import follows this path, and updateCells repeats the lookup after a mesh
 * change. Project loading bypasses it and takes cells and parents as written. One counter gives
 * the IDs, and names made here use the ID plus one.
 */
#include "setup/model/simentity/sensor.h"

#include "common/io/filezif.h"
#include "common/io/textxml.h"
#include "platform/base/fileio.h"
#include "platform/base/numfmt.h"
#include "platform/base/text.h"
#include "setup/grid/orthogrid.h"
#include "setup/model/entity/entity.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"
#include "setup/model/values/blockio.h"
#include "setup/model/values/setupfile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>

namespace {

constexpr std::size_t kCsvNameChars = 258;
constexpr const char* kOpenError = "File could not be opened";

std::string SensorName(int32_t number) {
    return tn::FormatC("Sensor%02d", number);
}

// Malformed bytes do not come back unchanged from UTF-16, so a line holding FF FE compares
// unequal.
bool ValidUtf8(std::string_view s) {
    return tn::Utf16ToUtf8(tn::Utf8ToUtf16(s)) == s;
}

// The first `chars` characters of valid UTF-8 text.
std::string FirstChars(std::string_view s, std::size_t chars) {
    std::size_t pos = 0, n = 0;
    while (pos < s.size() && n < chars) {
        ++pos;
        // Bytes of the form 10xxxxxx continue a character, so the cut falls between characters: an
        // e acute (C3 A9) moves pos by 2 and n by 1.
        while (pos < s.size() && (static_cast<unsigned char>(s[pos]) & 0xC0) == 0x80)
            ++pos;
        ++n;
    }
    return std::string(s.substr(0, pos));
}

} // namespace

CSensor::~CSensor() = default;

// Cells are stored from zero and written from one: cell 1, 0, 0 goes out as 2 1 1, and an unbound
// sensor (-1) as zeros.
void CSensor::writeSetupRecord(CSetupFile& f, bool binary) const {
    if (binary) {
        for (int32_t c : cell)
            f.putInt(c + 1);
        f.putFloat(position.x);
        f.putFloat(position.y);
        f.putFloat(position.z);
        f.putName(name, kEntityNameField);
    } else {
        f.text("%d %d %d\n", cell[0] + 1, cell[1] + 1, cell[2] + 1);
        f.text("%f %f %f\n", double(position.x), double(position.y), double(position.z));
        // The text reader takes one word, so a line break in the name becomes an underscore; the
        // binary field keeps it.
        f.text("%s\n", SetupTextWord(name).c_str());
    }
}

CTextXML* CSensor::writeSummary(CElem* parent) const {
    CTextXML* s = CTextXML::AddSection(parent, "Sensor");
    s->AddTextItem(tn::FormatC("%s : %s", "Parent Entity", parentText.c_str()));
    s->AddTextItem(tn::FormatC("%s : %s", "Name", name.c_str()));
    s->AddIntItem("ID", ID);
    s->AddVectorItem("Position", position.x, position.y, position.z);
    // Unlike the set-up record, the summary shows the zero-based cell.
    s->AddPositionIndexItem(cell[0], cell[1], cell[2]);
    return s;
}

CSensorList::~CSensorList() = default;

// Callers rely on at least one cell per axis: without it, n - 1 would name no cell and updateCells
// would take every sensor for lost.
bool CSensorList::meshUsable() const {
    return mesh_ != nullptr && mesh_->n[0] > 0 && mesh_->n[1] > 0 && mesh_->n[2] > 0 && mesh_->isConsistent();
}

bool CSensorList::locateCell(const Float3& point, int32_t& i, int32_t& j, int32_t& k) const {
    if (!meshUsable()) return false;
    const float p[3] = {point.x, point.y, point.z};
    int32_t* out[3] = {&i, &j, &k};
    for (int a = 0; a < 3; ++a) {
        const float mn = mesh_->minCoord[a];
        const float mx = mn + mesh_->extent[a];
        const int32_t n = mesh_->n[a];
        const std::vector<float>& node = mesh_->node[a];
        // Stays -1 when the scan finds no cell, as for a NaN coordinate, which fails every
        // comparison; the point then counts as outside.
        int32_t c = -1;
        // The ends are tested before the scan, whose strict less-than would find no cell for a
        // point on the maximum face.
        if (p[a] == mn)
            c = 0;
        else if (p[a] == mx)
            c = n - 1;
        else if (p[a] < mn)
            c = -1;
        else if (p[a] > mx)
            c = -2;
        else
            for (int32_t e = 0; e < n; ++e)
                if (p[a] < node[std::size_t(e) + 1]) {
                    // With nodes 0, 10, 15, 30, x = 12 is not below 10 but below 15, giving cell
                    // 1; x = 10 gives 1 as well.
                    c = e;
                    break;
                }
        *out[a] = c;
        if (c < 0) return false;
    }
    return true;
}

bool CSensorList::samePosition(const Float3& a, const Float3& b) {
    const float ea[3] = {a.x, a.y, a.z}, eb[3] = {b.x, b.y, b.z};
    for (int c = 0; c < 3; ++c)
        if (!(std::fabs(ea[c] - eb[c]) <= std::fabs(ea[c]) * 1e-5f)) return false;
    return true;
}

std::pair<int, CSensor*> CSensorList::addSensorAtPoint(const Float3& point, int32_t& i, int32_t& j,
                                                       int32_t& k, bool checkExisting) const {
    if (!meshUsable()) return {kSensorNoMesh, nullptr};
    if (!locateCell(point, i, j, k)) return {kSensorOutside, nullptr};
    // locateCell has put the indices in range by now, so the cell can be read; 0 marks a cell
    // without an entity.
    if (mesh_->cellAt(i, j, k) == 0) return {kSensorEmptyCell, nullptr};
    if (checkExisting)
        for (const auto& s : sensors_)
            if (samePosition(s->position, point)) return {kSensorOverlap, s.get()};
    return {kSensorPlaced, nullptr};
}

CSensor* CSensorList::addSensor(std::unique_ptr<CSensor> sensor, bool rename) {
    if (!sensor) return nullptr;
    sensor->ID = nextId_;
    if (rename) sensor->name = SensorName(sensor->ID + 1);
    assignParent(*sensor);
    for (auto& s : sensors_)
        s->current = 0;
    sensor->current = 1;
    sensors_.push_back(std::move(sensor));
    ++nextId_;
    // The sensors live on the heap, so this pointer outlasts growth of the vector, until the
    // sensor itself is removed.
    return sensors_.back().get();
}

// The ID is used up in addSensor, so a cancelled dialog leaves the counter alone and the next try
// offers the same name.
CSensor* CSensorList::addNewSensor(const PropertiesDialog& dialog) {
    auto sensor = std::make_unique<CSensor>();
    sensor->name = SensorName(nextId_ + 1);
    if (!dialog || !dialog(*sensor, sensor->name + " Properties")) return nullptr;
    return addSensor(std::move(sensor), false);
}

void CSensorList::assignParent(CSensor& sensor) const {
    if (!meshUsable() || simEntities_ == nullptr) return;
    for (int a = 0; a < 3; ++a)
        if (sensor.cell[a] < 0 || sensor.cell[a] >= mesh_->n[a]) return; // e.g. a cell read from a file
    const CPrepEntity* e =
        simEntities_->findByNumber(mesh_->cellAt(sensor.cell[0], sensor.cell[1], sensor.cell[2]));
    if (e == nullptr) return;
    sensor.parentType = e->kind;
    sensor.parentPart = e->part;
    sensor.parentText = CEntityTypeNames::instance().getName(e->kind, e->part);
}

void CSensorList::updateCells() {
    // An empty or half-built mesh counts as none: it must not wipe out the sensors.
    if (!meshUsable()) return;
    // The overlap check stays off: each sensor would match itself and be deleted, and erase_if may
    // already have moved pointers out of earlier slots.
    std::erase_if(sensors_, [this](std::unique_ptr<CSensor>& s) {
        int32_t i = -1, j = -1, k = -1;
        if (addSensorAtPoint(s->position, i, j, k, false).first != kSensorPlaced) return true;
        s->cell[0] = i;
        s->cell[1] = j;
        s->cell[2] = k;
        assignParent(*s);
        return false;
    });
}

// Matches by address and destroys the sensor, so the passed pointer is dead afterwards. No other
// sensor becomes current in its place.
void CSensorList::removeSensor(CSensor* sensor) {
    std::erase_if(sensors_, [sensor](const std::unique_ptr<CSensor>& s) { return s.get() == sensor; });
}

void CSensorList::clear() {
    sensors_.clear();
}

// The order of fields must match load. The next ID is not stored; load works it out from the
// largest ID.
int CSensorList::save(ZIF_FILE* f) const {
    BlockWriter w(f);
    w.i32(int32_t(sensors_.size()));
    for (const auto& s : sensors_) {
        w.name(s->parentText);
        w.i32(s->parentType);
        w.i32(s->parentPart);
        w.name(s->name);
        w.i32(s->visible);
        w.i32(s->reserved[0]);
        w.i32(s->reserved[1]);
        w.i32(s->ID);
        w.vec3(s->position);
        w.vec3(s->secondPoint);
        for (int32_t c : s->cell)
            w.i32(c);
        w.i32(s->current);
    }
    return w.ok() ? 1 : 0;
}

long long CSensorList::load(ZIF_FILE* f) {
    BlockReader r(f);
    const int32_t count = r.i32();
    if (!r.ok()) return -1;
    // Records gather here and replace the list after the last one is read, so a failure midway
    // loses nothing.
    std::vector<std::unique_ptr<CSensor>> read;
    // Starting from the present counter keeps numbers from running backwards: a next ID of 6 and
    // stored IDs up to 4 give 7.
    int32_t largest = nextId_;
    for (int32_t n = 0; n < count; ++n) {
        auto s = std::make_unique<CSensor>();
        s->parentText = r.name();
        s->parentType = r.i32();
        s->parentPart = r.i32();
        s->name = r.name();
        s->visible = r.i32();
        s->reserved[0] = r.i32();
        s->reserved[1] = r.i32();
        s->ID = r.i32();
        s->position = r.vec3();
        s->secondPoint = r.vec3();
        for (int32_t& c : s->cell)
            c = r.i32();
        s->current = r.i32();
        if (!r.ok()) return -1; // a short block: keep the list as it was
        // The next sensor takes the ID after the largest and is named after the one after
        // that: an ID leaving no room for both is damage.
        if (s->ID > std::numeric_limits<int32_t>::max() - 2) return -1;
        largest = std::max(largest, s->ID);
        read.push_back(std::move(s));
    }
    sensors_ = std::move(read);
    if (count > 0) nextId_ = largest + 1;
    return r.bytes();
}

void CSensorList::writeSetupSection(CSetupFile& f, bool binary) const {
    if (binary) {
        f.putInt(int32_t(sensors_.size()));
    } else {
        f.text("[SENSOR]\n");
        f.text("%d\n", int(sensors_.size()));
    }
    for (const auto& s : sensors_)
        s->writeSetupRecord(f, binary);
}

void CSensorList::writeSummary(CElem* parent) const {
    for (const auto& s : sensors_)
        s->writeSummary(parent);
}

bool CSensorList::exportCsv(const std::filesystem::path& path,
                            const std::vector<const CSensor*>& selection) const {
    std::string body = "NAME, X, Y, Z";
    for (const CSensor* s : selection) {
        if (s == nullptr) continue;
        // The line break goes before each row, so none ends the file. %g keeps six significant
        // digits: 1/3 becomes 0.333333.
        body += "\n" + s->name +
                tn::FormatC(",%g,%g,%g", double(s->position.x), double(s->position.y), double(s->position.z));
    }
    tn::AtomicFile out(path);
    if (!out.open() || tn::Write(out.file(), body.data(), body.size()) != body.size() || !out.commit()) {
        out.abandon();
        std::cerr << kOpenError << std::endl;
        return false;
    }
    return true;
}

SensorImportResult CSensorList::importCsv(const std::filesystem::path& path) {
    SensorImportResult result;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << kOpenError << std::endl;
        return result;
    }
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        // Counted before any line is skipped, so reports give the line's place in the file, the
        // header being 1.
        ++lineNo;
        if (lineNo == 1) continue; // header
        // Binary mode leaves the carriage return of a CRLF ending in place.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (!ValidUtf8(line)) {
            result.damaged.push_back(tn::FormatC("line %d: not valid text", lineNo));
            continue;
        }
        std::vector<std::string_view> fields;
        std::string_view rest(line);
        // Yields at least one field, the whole line if it has no comma. The views point into line,
        // so they end with the next getline.
        for (;;) {
            const std::size_t comma = rest.find(',');
            fields.push_back(rest.substr(0, comma));
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
        auto sensor = std::make_unique<CSensor>();
        sensor->name = FirstChars(fields[0], kCsvNameChars);
        float xyz[3] = {0.0f, 0.0f, 0.0f};
        bool damaged = false;
        for (std::size_t c = 0; c < 3 && c + 1 < fields.size(); ++c) {
            const std::string_view field = tn::TrimBlanks(fields[c + 1]);
            if (field.empty()) continue; // an empty cell is a missing coordinate
            if (!tn::ParseFloat(field, xyz[c]) || !std::isfinite(xyz[c])) {
                result.damaged.push_back(tn::FormatC("line %d: \"%.*s\" is not a coordinate", lineNo,
                                                     int(field.size()), field.data()));
                damaged = true;
                break;
            }
        }
        if (damaged) continue;
        sensor->position = Float3(xyz[0], xyz[1], xyz[2]);
        int32_t i = -1, j = -1, k = -1;
        // Rows already added count too, so a position repeated within the file is refused.
        if (addSensorAtPoint(sensor->position, i, j, k, true).first != kSensorPlaced) {
            ++result.skipped;
            continue;
        }
        // The cell is set first because addSensor looks up the parent from it; false then keeps
        // the name from the file.
        sensor->cell[0] = i;
        sensor->cell[1] = j;
        sensor->cell[2] = k;
        addSensor(std::move(sensor), false);
        ++result.imported;
    }
    return result;
}
