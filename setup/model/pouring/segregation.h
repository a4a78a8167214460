// CMassTransfer (key "SEGREGATION_MODEL"): transport of solutes in the melt, with its solute
// species (CSpecies) and the secondary dendrite arm spacing of the alloy.
//
// | member | meaning                                     | default |
// | enable | model switched on                           | 1       |
// | species| owned CSpecies, in insertion order          | empty   |
// | SDAS   | secondary dendrite arm spacing, metres      | 0       |
//
// CSpecies: name, initial concentration, partition coefficient, diffusivities in liquid and
// solid (m2/s), solutal expansion coefficient (default 1.1e-4) and the owned concentration
// property "SOLUTE_CONCENTRATION" of exactly ten values: value 0 the initial concentration (a
// float), values 1..9 the (time, concentration) pairs of additional pourings 1..9, (0, 0)
// until set (see CAdvPouring).
//
// Condition XML:
//   <SEGREGATION_MODEL ENABLE="TRUE" SDAS="5e-05">
//       <SPECIES NAME="Cu" INITIAL_SOLUTE_CONCENTRATION="4.5" PARTITION_COEFF="0.17"
//                DIFFUSIVITY_IN_SOLID="3e-13" DIFFUSIVITY_IN_LIQUID="3e-09"
//                SOLUTAL_EXPANSION_COEFF="0.0011"/>
//   </SEGREGATION_MODEL>
// Reading clears the species first; ENABLE and SDAS are taken when present; a species'
// missing value reads as 0, a missing SOLUTAL_EXPANSION_COEFF keeps the default.
//
// Set-up sections (labels written by the set-up writers; diffusivities x 10000 and SDAS x 100
// to CGS, values of 1e10 or more unscaled):
//   "[SPECIES_TRANSFER]": count, then per species "%s %f %f %e %e" (name, Co, K, Ds, Dl);
//       0 when disabled or without species.
//   "[SEGREGATION_MODEL]": "0" without line end when disabled or without species; else count,
//       per species "%s %e %e %e %e %e" (name, Co, K, Ds, Dl, expansion), SDAS, then the
//       additional pourings: count and per pouring its time, the species lines with that
//       pouring's concentrations, SDAS; or 0 when there are none.
//   Binary forms carry the same values; names as 256-byte narrow fields.
// Project block: int32 count, per species a 256-byte name and float32 Co, K, Ds, Dl; from
// file version 1.02 int32 enable. Read for version 1.007 and later only.
#pragma once

#include "setup/model/conditions/condition.h"
#include "setup/model/values/property.h"

#include <memory>
#include <string>
#include <vector>

class CAdvPouring;
class CElem;
class CSetupFile;
struct ZIF_FILE;

class CSpecies {
public:
    static constexpr const char* kPropertyName = "SOLUTE_CONCENTRATION";
    static constexpr int kValueCount = 10;

    CSpecies();
    CSpecies(const CSpecies&) = default;
    CSpecies& operator=(const CSpecies&) = default;
    virtual ~CSpecies();

    std::string name;
    float initialConcentration = 0.0f;
    float partitionCoefficient = 0.0f;
    float diffusivityInLiquid = 0.0f; // m2/s
    float diffusivityInSolid = 0.0f;  // m2/s
    float solutalExpansion = 1.1e-4f;
    CProperty concentration;

    // Stores the four values; the concentration also becomes value 0 of the property.
    void setValues(float conc, float partition, float diffSolid, float diffLiquid);

    // The concentration of additional pouring `number` (1..9) when its value was set, else
    // the initial concentration.
    float pouringConcentration(int number) const;
    // Stores (time, concentration) as value `number`; false, nothing changed, outside 1..9.
    bool setPouringConcentration(int number, float time, float conc);
    // The stored pair of value `number`; false outside 1..9 or when it holds no pair.
    bool getPouringConcentration(int number, float& time, float& conc) const;
};

class CMassTransfer : public CCondition {
public:
    static constexpr const char* kKey = "SEGREGATION_MODEL";
    static constexpr const char* kElement = "SEGREGATION_MODEL";
    static constexpr const char* kSection = "[SEGREGATION_MODEL]";
    static constexpr const char* kSpeciesSection = "[SPECIES_TRANSFER]";

    CMassTransfer() : CCondition(kKey) {}
    // Copies are deep: the copy owns its own species.
    CMassTransfer(const CMassTransfer& other);
    CMassTransfer& operator=(const CMassTransfer& other);
    ~CMassTransfer() override;

    int32_t enable = 1;
    float SDAS = 0.0f; // metres

    const std::vector<std::unique_ptr<CSpecies>>& species() const { return species_; }
    int speciesCount() const { return static_cast<int>(species_.size()); }
    // Appends an owned species (null ignored) and returns it.
    CSpecies* addSpecies(std::unique_ptr<CSpecies> species);
    void clearSpecies() { species_.clear(); }
    // Deletes `species` and drops it from the list; false when it is not one of ours.
    bool removeSpecies(const CSpecies* species);
    // The first species of this exact name, or null.
    CSpecies* findSpecies(std::string_view name) const;

    // "[SPECIES_TRANSFER]" body.
    void writeSpeciesText(CSetupFile& f) const;
    void writeSpeciesBinary(CSetupFile& f) const;
    // "[SEGREGATION_MODEL]" body (the generic section writer puts the label first); the
    // additional pourings come from `pouring`.
    void writeText(CSetupFile& f, const CAdvPouring& pouring) const;
    void writeBinary(CSetupFile& f, const CAdvPouring& pouring) const;

    // Project record. save writes nothing before version 1.007 and the enable flag from 1.02
    // on; it returns 1, or 0 when the stream failed. load returns the bytes read (0 before
    // 1.007), or -1 for a short or damaged block, leaving the model unchanged.
    int save(ZIF_FILE* f, float version) const;
    long long load(ZIF_FILE* f, float version);

    int writeXml(CElem* parent) const;
    int readXml(const CElem* elem);

    // Section "Segregation" with the count, one "Species" section per species, and from
    // version 1.02 the "Enable" item.
    void addSummary(CElem* parent, float version) const;

private:
    std::vector<std::unique_ptr<CSpecies>> species_;
};
