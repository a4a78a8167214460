// The particle and cold-flake traces of a result (".ptc", ".clp"), read into memory for
// display through the bulk component pool of tnparts.
//
// The solver writes one bulk record per output step with the attributes "TIME" and
// "PARTICLE_COUNT" and a data block of count x (x, y, z) float32 positions in mm. It only
// ever appends particles to its list, so particle p is the p-th position of every record
// holding more than p positions; its birth time is the time of the first record holding it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ParticleFrameRecord {
    float time = 0;               // seconds within the displayed cycle
    int32_t count = 0;            // positions in the record
    std::vector<float> positions; // count x 3: x, y, z in mm
};

struct ParticleBirthEntry {
    int32_t index;
    float time;
};

class CParticleHandler {
public:
    explicit CParticleHandler(float trailLength = 16.0f);
    virtual ~CParticleHandler();
    CParticleHandler(const CParticleHandler&) = delete;
    CParticleHandler& operator=(const CParticleHandler&) = delete;

    // Reads the file, times shifted by (cycle - 1) * cycleTime. Returns 1; the caller counts
    // the load as good only when records is not empty afterwards. A record's positions hold
    // the smaller of its count and its data block; positions its block lacks stay 0.
    int Load(const std::string& path, float cycleTime, int cycle);
    // Drops all data; trailLength stays.
    void Clear();

    float displayTime = 0;
    float recordInterval = 0;
    float trailLength = 16;
    std::vector<ParticleFrameRecord> records;
    std::vector<ParticleBirthEntry> birthTable;
    int32_t maxCount = 0;
    float firstTime = 0;
    float lastTime = 0;
};
