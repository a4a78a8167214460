// Pin vents: small vents in the die through which air leaves the cavity while it fills.
// CPinVentPool (key "PIN_VENT") keeps them as an ordered list; a vent's number is its
// position plus 1, and every vent that enters the pool is renamed "Pin-Vent%02d" after the
// number it gets, whatever name it came with.
//
// CPinVent, fields and defaults:
//   | field      | meaning                                          | default            |
//   | id         |                                                  | -1                 |
//   | coordinate | model coordinates (mm)                           | (0, 0, 0)          |
//   | area       | always kPi * radius^2                            | 0.785398           |
//   | radius     |                                                  | 0.5                |
//   | enable     | only enabled vents are drawn                     | 1                  |
//   | selected   | selected vents are drawn highlighted             | 0                  |
//   | name       | UTF-8                                            | "Default Pin-Vent" |
//
// Condition XML, one element per vent under the root, in list order:
//   <PIN_VENT ID="1" NAME="Pin-Vent01" COORDINATE="1.000000E+00 2.000000E+00 3.000000E+00"
//             RADIUS="0.5" AREA="0.785398"/>
// Reading takes NAME, COORDINATE (three numbers, else the default) and RADIUS when present,
// derives the area from the radius (AREA is not read) and appends the vent, which renames it.
//
// Comma-separated file, one vent per line:  Pin-Vent01,1.000000,2.000000,3.000000,0.785398
//   name, x, y, z, area. On import the name only tells that the line holds a vent (the vent
//   is renamed by position), the area is dropped (it follows from the default radius) and
//   further fields are ignored. Blank lines and lines with an empty first field are
//   skipped. A line with a missing or unreadable coordinate is an error that names the line;
//   the pool is then left as it was.
//
// Set-up record (no label in the binary form):
//   int32 back-pressure enable of the fluid set; nothing more unless it is 1. Then int32
//   count and per vent: int32 1, float32 x, y, z, area, radius, 0, 0, int32 0. No value is
//   converted. The text form writes "[PIN_VENT]" and the same values, one vent a line.
#pragma once

#include "common/math/vecmath.h"
#include "setup/model/conditions/condition.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CElem;
class CSetupFile;
struct GLUquadric;

class CPinVent {
public:
    static constexpr float kPi = 3.14159265f;

    CPinVent() = default;
    CPinVent(const CPinVent&) = default;
    CPinVent& operator=(const CPinVent&) = default;
    virtual ~CPinVent();

    int32_t id = -1;
    Float3 coordinate;
    float area = 0.785398f;
    float radius = 0.5f;
    int32_t enable = 1;
    int32_t selected = 0;
    std::string name = "Default Pin-Vent";

    // Sets the radius and the area that follows from it.
    void setRadius(float r) {
        radius = r;
        area = kPi * r * r;
    }
};

// A new vent with the defaults.
std::unique_ptr<CPinVent> CreatePinVent();

class CPinVentPool : public CCondition {
public:
    static constexpr const char* kKey = "PIN_VENT";
    static constexpr const char* kElement = "PIN_VENT";
    static constexpr const char* kSection = "[PIN_VENT]";

    CPinVentPool() : CCondition(kKey) {}
    // Copies are deep: each pool owns its vents.
    CPinVentPool(const CPinVentPool& other);
    CPinVentPool& operator=(const CPinVentPool& other);
    ~CPinVentPool() override;

    int size() const { return static_cast<int>(vents_.size()); }
    bool empty() const { return vents_.empty(); }
    // The vent at a 0-based position, or null outside the list.
    CPinVent* at(int index) const;
    const std::vector<std::unique_ptr<CPinVent>>& vents() const { return vents_; }

    // Names the vent "Pin-Vent%02d" after the number it gets and appends it; returns it (null
    // for a null vent).
    CPinVent* addPinVent(std::unique_ptr<CPinVent> vent);
    // Removes the vent from the list and deletes it: true. A vent the pool does not hold is
    // left alone (it belongs to someone else): false.
    bool removePinVent(CPinVent* vent);
    // Deletes every vent.
    void clear() { vents_.clear(); }

    // Draws every enabled vent into the current GL context: a sphere of radius 3 (9 slices,
    // 9 stacks), yellow when selected, else red; then, without depth test and lighting, its
    // number 3.6 pixels right of the vent, white when selected, else black, from the bitmap
    // font lists at `fontListBase` (first character 32, 16-bit codes). A null quadric uses a
    // quadric of its own; a list base of 0 draws no numbers. GL state comes back as it was.
    void draw(unsigned int fontListBase, GLUquadric* quadric) const;

    // Writes the list to `path` atomically (the old file stays when anything fails). False,
    // with a message in `error` when given, when the file cannot be written. An empty pool
    // writes an empty file.
    bool exportCsv(const std::filesystem::path& path, std::string* error = nullptr) const;
    // Replaces the vents by those of the file. False, the pool unchanged and a message in
    // `error` (when given) naming the file and, for a damaged line, the line and field, when
    // the file cannot be read or a line is damaged.
    bool importCsv(const std::filesystem::path& path, std::string* error = nullptr);
    // The same over text already in memory; `source` names it in messages.
    bool importCsvText(std::string_view text, std::string* error = nullptr, std::string_view source = "");

    // Appends one PIN_VENT element per vent under `root`; returns the number written (0
    // without a root).
    int writeXml(CElem* root) const;
    // Reads one PIN_VENT element and appends its vent: 1, or 0 (nothing added) for another
    // element. The condition XML reader clears the pool before reading a file.
    int readXml(const CElem* elem);

    // The set-up record with the fluid set's back-pressure enable.
    void writeText(CSetupFile& f, int32_t backPressureEnable) const;
    void writeBinary(CSetupFile& f, int32_t backPressureEnable) const;

private:
    std::vector<std::unique_ptr<CPinVent>> vents_;
};
