#include "view/results/particles.h"

#include "libs/tnparts/bulkpool.h"
#include "platform/base/text.h"
#include "view/results/progress.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

void ParticleLoadProgress(unsigned int percent, void* user) {
    if (auto* bar = static_cast<tn::view::ProgressScope*>(user)) bar->SetPos(percent);
}

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};

} // namespace

CParticleHandler::CParticleHandler(float trail) : trailLength(trail) {}

CParticleHandler::~CParticleHandler() {
    Clear();
}

void CParticleHandler::Clear() {
    records.clear();
    birthTable.clear();
    maxCount = 0;
    displayTime = 0;
    recordInterval = 0;
    firstTime = 0;
    lastTime = 0;
}

int CParticleHandler::Load(const std::string& path, float cycleTime, int cycle) {
    CBulkPool pool;
    {
        tn::view::ProgressScope bar("Reading Particle Files...", 100);
        pool.registerProgressCallback(ParticleLoadProgress, &bar);
        pool.loadBulkFile(tn::Utf8ToUtf16(path));
        pool.unregisterProgressCallback();
    }
    Clear();

    // Records in the pool's order; the components stay with the pool for the data reads.
    std::vector<IBulkComponent*> components;
    {
        tn::view::ProgressScope bar("Reading Particle Files...", static_cast<int64_t>(pool.size()));
        const float shift = static_cast<float>(cycle - 1) * cycleTime;
        float prev = 0;
        for (auto& [name, component] : pool) {
            float time = 0;
            int count = 0;
            component->getTrait(u"TIME", time);
            component->getTrait(u"PARTICLE_COUNT", count);
            const float t = time - shift;
            const int32_t n = std::max(count, 0);
            lastTime = t;
            if (records.empty()) firstTime = t;
            maxCount = std::max(maxCount, n);
            ParticleFrameRecord r;
            r.time = t;
            r.count = n;
            records.push_back(std::move(r));
            components.push_back(component);
            recordInterval = t - prev;
            prev = t;
            bar.Step();
        }
    }

    birthTable.assign(static_cast<std::size_t>(maxCount), ParticleBirthEntry{0, 0});
    int32_t next = 0;
    for (const ParticleFrameRecord& r : records) {
        for (int32_t p = next; p < r.count; ++p)
            birthTable[static_cast<std::size_t>(p)] = ParticleBirthEntry{p, r.time};
        next = std::max(next, r.count);
    }

    tn::view::ProgressScope bar("Reading Particle Files...", static_cast<int64_t>(records.size()));
    std::unique_ptr<std::FILE, FileCloser> file;
    std::u16string openPath;
    std::vector<unsigned char> block;
    for (std::size_t n = 0; n < records.size(); ++n) {
        ParticleFrameRecord& r = records[n];
        IBulkComponent* c = components[n];
        r.positions.assign(static_cast<std::size_t>(r.count) * 3, 0.0f);
        const std::u16string& source = c->getFilePath();
        if (!source.empty() &&
            tn::ToLowerAscii(tn::Utf16ToUtf8(source)) != tn::ToLowerAscii(tn::Utf16ToUtf8(openPath))) {
            file.reset(std::fopen(tn::Utf16ToUtf8(source).c_str(), "rb"));
            openPath = source;
        }
        const int32_t dataSize = c->getDataSize();
        if (file && dataSize > 0 && r.count > 0) {
            // The block is read whole, then as much of it as the record's count names: never
            // more than the block holds, never more than the positions hold.
            block.assign(static_cast<std::size_t>(dataSize), 0);
            c->readData(block.data(), block.size(), file.get());
            const std::size_t bytes = std::min(block.size(), r.positions.size() * sizeof(float));
            std::memcpy(r.positions.data(), block.data(), bytes);
        }
        bar.Step();
    }
    return 1;
}
