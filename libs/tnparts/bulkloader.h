// Reads bulk data files into a pool: one component per complete record, traits parsed,
// data blocks skipped. Holds the pool's progress callback.
#pragma once

#include <cstdio>
#include <string>

#include "libs/tnparts/bulkpool.h"

class CBulkLoader {
public:
    explicit CBulkLoader(CBulkPool& pool) : m_pool(pool) {}
    virtual ~CBulkLoader() = default;
    CBulkLoader(const CBulkLoader&) = delete;
    CBulkLoader& operator=(const CBulkLoader&) = delete;

    void setCallback(BulkProgressCallback callback, void* userData) {
        m_callback = callback;
        m_userData = userData;
    }

    // Opens, loads and closes one file; the final callback with 100 follows any result
    // but 1 and 2.
    int loadPath(const std::u16string& path);
    // Loads from the current position of `file`. Closes it on results 3 and 4 only.
    int loadFile(std::FILE* file, const std::u16string& path);

private:
    void progress(unsigned int percent) const {
        if (m_callback) m_callback(percent, m_userData);
    }

    CBulkPool& m_pool;
    BulkProgressCallback m_callback = nullptr;
    void* m_userData = nullptr;
};
