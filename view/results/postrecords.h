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
#include <string>
#include <vector>

class CMesh;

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

struct CombinedDefectArgs {
    int32_t index = -1;
    float factors[5] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    int32_t inputs[3] = {-1, -1, -1}; // final result types A, B, C
};

struct CSolderingArgs {
    float threshold = 200.0f;
};

struct CLeakArgs {
    struct Surface {
        std::string path;
        int32_t kind = 0; // 0, 1 or 2
    };
    std::vector<Surface> surfaces;
    float coefficients[4] = {1.7233660f, 0.6463690f, -2.4106021f, 350.0f};
    float limit = 20.0f;
    float fraction = 0.05f;
};

// The eject pins of a die casting. Until the eject-pin file is read the set stays empty and
// is never written back: a project that did not read its pins must not replace the stored
// file with this default set.
class CEjectPinSet {
public:
    CEjectPinSet();
    virtual ~CEjectPinSet();
    void Clear();

    float ejectingForce = 5000.0f;
    int32_t ejectingDirection = 2;
    float reserved[2] = {49.0f, 22000.0f};
    float centre[3] = {0.0f, 0.0f, 0.0f};
    // Pins; their record belongs to the eject-pin layer.
    std::vector<std::vector<float>> pins;
    bool readFromFile = false; // the set was read from the project's file
    bool modified = false;     // changed since then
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
};

// Copies a result file to `destination` as plain bytes: a compressed container is unpacked
// (through a 32 MiB buffer), a plain file copied. The destination is replaced only when the
// copy is complete. True when copied.
bool CopyResultFileUnpacked(const std::string& source, const std::string& destination);
