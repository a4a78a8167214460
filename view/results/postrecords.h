// Records the result project keeps for the display and analysis layers, with the defaults a
// new project gives them. The layers that edit and use them come later; here they are held,
// initialised and, where the project itself acts on them, used.
//
//   CIContour            contour settings per final type (66) and progress type (100)
//   CIVector             vector display settings and the 31-byte file text
//   criterion records    probabilistic-defect, microstructure and mechanical coefficients
//   argument records     combined defect, soldering, leak
//   CEjectPinSet         the eject pins of a die casting (empty until pins are read)
//   CVXManager           the RealShape geometry (its file reader is installed later)
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMesh;
class CResFile;
namespace tn::realshape {
class CVXManager;
}
struct AnalysisGrid;
union GridCell;

struct tagCONTOURINFO {
    int32_t mode;
    int32_t type;
    float vof;
    int32_t countContour;
    int32_t maxValType;
    int32_t minValType;
    float maxUser;
    float minUser;
    int32_t spectrumType;
    uint32_t lineColor;
    int32_t style;
    int32_t defaultBoundaryColor;
    uint32_t upperColor;
    uint32_t lowerColor;
    int32_t decimalAuto;
    int32_t decimalCount;
};
static_assert(sizeof(tagCONTOURINFO) == 64);

class CIContour {
public:
    static constexpr int kFinalEntries = 66;
    static constexpr int kProgressEntries = 100;

    CIContour();
    virtual ~CIContour();
    // Both tables to their defaults with the preferred contour number and colour map.
    void SetDefaults(int divisions, int colorMap);
    // The same with the preferred values of the moment (SetPreferredDefaults).
    void SetDefaults();
    // The contour number and colour map new tables take: the program's preferences "Contour"
    // / "DivisionNumber" and "ColorMap" (10 and 0 until it sets them).
    static void SetPreferredDefaults(int divisions, int colorMap);

    tagCONTOURINFO finalEntries[kFinalEntries];
    tagCONTOURINFO progressEntries[kProgressEntries];
};

// The vector display record, followed by its 31-byte file text.
struct CIVector {
    int32_t mode = 2;
    int32_t type = 0;
    float vof = 0.5f;
    int32_t colorType = 0;
    uint32_t vecColor = 0;
    int32_t lengthType = 0;
    int32_t scaleType = 1;
    float scaleFactor = 2.0f;
    float fixedLength = 1.0f;
    int32_t skipX = 1, skipY = 1, skipZ = 1;
    int32_t arrowType = 0;
    float arrowRatio = 0.3f;
    int32_t lineWidth = 1;
    char fileText[31] = "TQPost Vector Information File";
};

// Probabilistic defect: defect parameter (a final type), defect potential, proportion mode,
// critical volume fraction, volume shrinkage, feeding ratio, partial squeezing ratio, remove
// defect during filling, use saved result.
struct ProbabilisticDefectParams {
    int32_t defectParameter = -1;
    float defectPotential = 0.0f;
    int32_t proportionMode = 0;
    float criticalVolumeFraction = 0.5f;
    float volumeShrinkage = -1.0f;
    float feedingRatio = -1.0f;
    float partialSqueezingRatio = 1.0f;
    int32_t removeDefectDuringFilling = 0;
    int32_t useSavedResult = 0;
    std::string savedResultPath; // the ".prd" read when useSavedResult is 1
};

// Length scale (type 15): LF(12)^a * m * LF(13)^b * LF(14)^c, legend factors and the mark of a
// chosen set; arm spacing (type 22): b * LF(18)^n and its mark.
struct MicrostructureParams {
    float a = 1.0f, b = 1.0f, c = 1.0f;
    float m = 0.0f;
    float maxFactor = 0.0f;
    float minFactor = 0.0f;
    int32_t lengthScaleChosen = 0;
    float sdasB = 0.0f;
    float sdasN = 0.0f;
    int32_t sdasChosen = 0;
};

// Hardness, tensile strength and elongation: a + b d^c (elongation a - b d^c, at least 0),
// each with the mark of a chosen set.
struct MechanicalParams {
    struct Relation {
        float a = 0.0f, b = 0.0f, c = 0.0f;
        int32_t chosen = 0;
    };
    Relation hardness, tensile, elongation;
};

// Argument records of the defect criteria (final result types 7, 42 and 44). The actions that
// read them live in view/analysis/criteria; an action recognises its record by dynamic type.
class IProcessArgs {
public:
    virtual ~IProcessArgs() = default;
};

class CombinedDefectArgs : public IProcessArgs {
public:
    std::string name; // the chosen parameter set's title (UTF-8)
    int32_t resultA = -1;
    int32_t resultB = -1;
    int32_t resultC = -1; // below 1: none
    float expA = 1.0f;
    float expB = 1.0f;
    float expC = 1.0f;
    float expD = 1.0f;
    float paramK = 1.0f;
    float minFactor = 0.0f; // carried for the legend, not used by the criterion
    float maxFactor = 1.0f;
};

class CSolderingArgs : public IProcessArgs {
public:
    float solderingTemperature = 200.0f;  // critical die temperature, deg C
    const CResFile* cycleFrame = nullptr; // not owned; null = chosen automatically
};

// Media behind a machined surface.
enum LeakMedium : int32_t { kLeakAir = 0, kLeakOil = 1, kLeakWater = 2 };

class CLeakArgs : public IProcessArgs {
public:
    std::string shrinkageFile;               // result filter (.frx) marking the defect cells
    std::vector<std::string> machiningParts; // STL files of the machined surfaces
    std::vector<int32_t> machiningMedia;     // one LeakMedium per part
    float c0 = 1.723366f;
    float c1 = 0.646369f;
    float c2 = -2.410602f;
    float solderingTemperature = 350.0f;
    const CResFile* solderingFrame = nullptr;
    int32_t useShrinkageVolume = 0;
    float maxDistance = 20.0f; // mm
    float minVolume = 0.05f;   // cc
    int32_t solderingMedium = kLeakAir;
};

// A machined part of the leak analysis as drawn: its triangles (nine floats each) with their
// normals (three each), in the colour of the medium behind it (RGB, red in the lowest byte).
struct CLeakSurface {
    std::string path;
    std::vector<float> vertices;
    std::vector<float> normals;
    uint32_t colour = 0xC8C8C8;
};

// One eject pin. Units: mm, kg.
struct CEjectPin {
    int32_t m_index = 0; // 0-based; lists show it plus 1
    uint8_t m_visible = 1;
    uint8_t m_selected = 0;
    float m_position[3] = {0.0f, 0.0f, 0.0f};
    float m_length = 0.0f;
    float m_radius = 0.0f; // files and dialogs carry the diameter
    float m_force = 0.0f;
    float m_safetyFactor = 0.0f;
    std::string m_name; // UTF-8, at most 259 characters
};

// The eject pins of a die casting with the machine's ejecting force, direction code (0 -X,
// 1 +X, 2 -Y, 3 +Y, 4 -Z, 5 +Z) and cylinder centre. The set owns its pins. Until the
// eject-pin file is read the set stays empty and is never written back: a project that did
// not read its pins must not replace the stored file with this default set.
//
// The force distribution, cell marks and files are the eject-pin layer's
// (view/analysis/ejectpins/ejectpins.cpp); a caller of those links it.
class CEjectPinSet {
public:
    static constexpr std::size_t kMaxNameChars = 259;

    CEjectPinSet();
    virtual ~CEjectPinSet();

    CEjectPin* AddPin();
    bool RemovePin(CEjectPin* pin);
    void Clear();
    void SetSelection(CEjectPin* pin);
    const std::vector<std::unique_ptr<CEjectPin>>& Pins() const { return m_pins; }

    // Forces and safety factors of every pin; true. When the pins cannot take moments (fewer
    // than three, or all on one line across the ejecting axis: a singular system) the force is
    // shared equally; pins without a length or diameter carry nothing and get safety factor 0;
    // a direction code outside 0..5 is taken as 2. Each such case is said in `warning`.
    bool DistributeForce(std::string* warning = nullptr);
    // Zeroes the grid [nx][ny][nz], then stores each pin's safety factor in the cast cell it
    // stands on: the column through the pin along the ejecting axis, its last cast cell
    // against the ejecting direction (highest index for a negative direction, lowest for a
    // positive one). False for a null grid.
    bool MarkPinCells(const AnalysisGrid& grid, GridCell*** out) const;
    // Appends the file's pins and takes its machine settings; on any failure (missing file,
    // bad XML, another root, a number that does not convert) false, `error` says why, and the
    // set is unchanged.
    bool ReadXml(const std::string& path, std::string* error = nullptr);
    // Keeps the file it replaces as ".ejpbak" (unless such a backup exists) and saves through
    // a temporary name. False when the file cannot be written.
    bool WriteXml(const std::string& path, std::string* error = nullptr) const;
    // Appends the pins of a CSV file (name, x, y, z, diameter, length, one more field), all
    // or nothing: on failure false, `error` says which line, and the set is unchanged.
    bool ImportCsv(const std::string& path, std::string* error = nullptr);
    // The Import command: the file's pins replace the set only when the whole file reads.
    bool ReplaceWithCsv(const std::string& path, std::string* error = nullptr);
    // The project's pin file: "<folder>/<name>.ejp" (case-blind); empty when there is none.
    static std::string FindPinFile(const std::string& folder, const std::string& projectName);

    float m_allowableStress = 49.0f; // kg/mm^2
    float m_youngsModulus = 22000.0f;
    float m_ejectCenter[3] = {0.0f, 0.0f, 0.0f};
    float m_ejectForce = 5000.0f; // kg
    int32_t m_ejectDirection = 2;
    bool readFromFile = false; // the set was read from the project's file
    bool modified = false;     // changed since then

private:
    std::vector<std::unique_ptr<CEjectPin>> m_pins;
};

// The RealShape geometry of a project. Its file reader and writer belong to the RealShape
// layer, which installs them; until then nothing is read or written.
class CVXManager {
public:
    using FileLoader = std::function<int(CVXManager&, const std::string& path, const CMesh* mesh)>;
    using FileSaver = std::function<int(CVXManager&, const std::string& path, int packed)>;
    static void SetFileHandlers(FileLoader loader, FileSaver saver);

    virtual ~CVXManager();
    // 1 when the file was read into the manager; 0 without an installed reader or on failure.
    int LoadFile(const std::string& path, const CMesh* mesh);
    int SaveFile(const std::string& path, int packed);

    int32_t enabled = 0;
    int32_t loaded = 0;
    // The compiled geometry, made and read by the RealShape layer; null until then.
    std::shared_ptr<tn::realshape::CVXManager> geometry;
};

// Copies a result file to `destination` as plain bytes: a compressed container is unpacked
// (through a 32 MiB buffer), a plain file copied. The destination is replaced only when the
// copy is complete. True when copied.
bool CopyResultFileUnpacked(const std::string& source, const std::string& destination);
