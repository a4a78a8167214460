// The pool of bulk components: the records of bulk data files (bulkfile.h) in memory.
//
// Loading reads only each record's fixed head and trait text and skips the data block, so
// a pool over large tracer files stays small; a component reads its data block from its
// file when asked. Components are indexed by name (UTF-16, ordered by code units; equal
// names keep their insertion order). The pool owns every component in its index.
//
// Nothing here throws: operations report through their results, as listed with each one.
// A pool, its components and its loader are used from one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "libs/tnparts/tnpartsapi.h"
#include "libs/tnparts/xguid.h"

// Progress of a load in percent (0 at the start, then per record, 100 at the end of a load
// by path). Runs synchronously on the loading thread.
using BulkProgressCallback = void (*)(unsigned int percent, void* userData);

// Results of CBulkPool::loadBulkFile.
enum BulkLoadResult : int {
    BULK_LOAD_OK = 0, // loaded; a record cut short at the end is dropped quietly
    BULK_LOAD_EMPTY_PATH = 1,
    BULK_LOAD_CANNOT_OPEN = 2,   // missing, unreadable or a folder
    BULK_LOAD_NOT_BULK_FILE = 3, // the magic is wrong or missing; the pool is unchanged
    BULK_LOAD_NO_POSITION = 4,   // the file position cannot be obtained (not a seekable file)
    BULK_LOAD_DAMAGED = 5,       // a record's sizes are impossible; the records before it stay
    BULK_LOAD_NO_MEMORY = 6,     // memory ran out; the records before stay
};

// Results of CBulkPool::saveBulkFile. On every failure the target file is left as it was.
enum BulkSaveResult : int {
    BULK_SAVE_OK = 0,
    BULK_SAVE_EMPTY_PATH = 1,
    BULK_SAVE_CANNOT_WRITE = 2,    // the file cannot be created, written or put in place
    BULK_SAVE_NOT_WRITABLE = 3,    // a component cannot be stored in the format (see below)
    BULK_SAVE_DATA_UNREADABLE = 4, // a component's data block cannot be read whole
};

// A record of a bulk data file. Components made by the loader keep only positions into
// their file: the file must still exist, unchanged, when readData runs.
//
// Trait access: getters and setters return false and change nothing when the name is
// absent; adders return false and change nothing when it is present. Every value is kept
// as text: int as "%d", float as "%f", double as "%10.6e" (always C locale), bool as
// "TRUE"/"FALSE". The int getter reads leading digits (0 when none), the float and double
// getters the longest leading number (0 when none), the bool getter is true only for
// exactly "TRUE".
class TNPARTS_API IBulkComponent {
public:
    virtual ~IBulkComponent();

    virtual const std::u16string& getFilePath() const = 0;
    // 0-based load order within the pool.
    virtual int getIndex() const = 0;
    virtual const std::u16string& getName() const = 0;
    // Absolute file positions and sizes of the trait text and the data block.
    virtual int64_t getTraitPosition() const = 0;
    virtual int32_t getTraitLength() const = 0;
    virtual int64_t getDataPosition() const = 0;
    virtual int32_t getDataSize() const = 0;
    // Reads the data block (getDataSize bytes) into `buffer` from `file`, an open handle of
    // the component's file. False when the file path is empty, `file` is null, `capacity`
    // is smaller than the data size, or the block cannot be read whole (the file is shorter
    // than the record says); the bytes that could be read are then in the buffer and the
    // rest of it keeps its content.
    virtual bool readData(void* buffer, std::size_t capacity, std::FILE* file) = 0;
    // The same, opening the component's own file; also false when it cannot be opened.
    virtual bool readData(void* buffer, std::size_t capacity) = 0;
    virtual const XGUID& getGuid() const = 0;
    // Copies the value and its NUL into `text`, which must be large enough for it.
    virtual bool getTrait(const std::u16string& name, char16_t* text) const = 0;
    virtual bool getTrait(const std::u16string& name, int& value) const = 0;
    virtual bool getTrait(const std::u16string& name, float& value) const = 0;
    virtual bool getTrait(const std::u16string& name, double& value) const = 0;
    virtual bool getTrait(const std::u16string& name, bool& value) const = 0;
    // The text setter keeps at most 255 code units of `text`.
    virtual bool setTrait(const std::u16string& name, const char16_t* text) = 0;
    virtual bool setTrait(const std::u16string& name, int value) = 0;
    virtual bool setTrait(const std::u16string& name, float value) = 0;
    virtual bool setTrait(const std::u16string& name, double value) = 0;
    virtual bool setTrait(const std::u16string& name, bool value) = 0;
    // The text adder keeps `text` whole.
    virtual bool addTrait(const std::u16string& name, const char16_t* text) = 0;
    virtual bool addTrait(const std::u16string& name, int value) = 0;
    virtual bool addTrait(const std::u16string& name, float value) = 0;
    virtual bool addTrait(const std::u16string& name, double value) = 0;
    virtual bool addTrait(const std::u16string& name, bool value) = 0;
    virtual int getTraitCount() const = 0;
    // The name of the index-th trait in name order; the empty name outside 0..count-1.
    virtual const std::u16string& getTraitName(int index) const = 0;

protected:
    IBulkComponent() = default;
    IBulkComponent(const IBulkComponent&) {}
    IBulkComponent& operator=(const IBulkComponent&) { return *this; }
};

class CBulkLoader;
class CBulkPoolImpl;

class TNPARTS_API CBulkPool {
public:
    using ComponentMap = std::multimap<std::u16string, IBulkComponent*>;
    using iterator = ComponentMap::iterator;
    using const_iterator = ComponentMap::const_iterator;

    CBulkPool();
    // Deletes every component.
    virtual ~CBulkPool();
    // The pool owns its components, so it is not copyable.
    CBulkPool(const CBulkPool&) = delete;
    CBulkPool& operator=(const CBulkPool&) = delete;

    iterator begin() { return m_components.begin(); }
    iterator end() { return m_components.end(); }
    const_iterator begin() const { return m_components.begin(); }
    const_iterator end() const { return m_components.end(); }
    std::size_t size() const { return m_components.size(); }
    bool empty() const { return m_components.empty(); }

    // Loads the records of one file into the pool (BulkLoadResult). Records that were
    // loaded stay whatever happens later. The callback is called with 0 once the file is
    // open, per record, and with 100 at the end (not for results 1 and 2).
    int loadBulkFile(const std::u16string& path);
    // Loads the files in turn into this pool; a path that is empty or cannot be opened only
    // sets the result and the next one follows. The result is the last file's (0 for none).
    int loadBulkFile(const std::vector<std::u16string>& paths);
    // Loads from the current position of `file`, opened by the caller; `path` becomes the
    // components' file path. No final callback with 100. On result 0, 5 and 6 the file stays
    // open for the caller; on results 3 and 4 this call has closed it.
    int loadBulkFile(std::FILE* file, const std::u16string& path);

    // Writes every component in index order as a bulk data file (BulkSaveResult), replacing
    // the target only once the new file is complete. Only components loaded from a bulk
    // file can be stored; a trait name holding '=', ';' or '"', a trait value holding ';',
    // or a name longer than 255 bytes cannot be stored either (result 3). Components whose
    // file was the target point into the new file afterwards.
    int saveBulkFile(const std::u16string& path);

    // Adds `component` under its name, after the entries of that name; the pool takes
    // ownership. 0 when added; 1 (nothing done) for a null pointer or a component that is
    // already in the pool.
    int addComponent(IBulkComponent* component);
    // Deletes `component` and removes its entry when it is in the pool; always 0.
    int removeComponent(IBulkComponent* component);
    // Deletes every component named `name`; always 0.
    int removeComponent(const std::u16string& name);
    void removeAllComponents();

    std::pair<iterator, iterator> findMultiComponent(const std::u16string& name);
    // The earliest inserted component of this name, or null.
    IBulkComponent* findComponent(const std::u16string& name);
    // The first component in index order with this identifier, or null (a linear scan).
    IBulkComponent* findComponent(const CXGuid& guid);
    std::size_t countComponent(const std::u16string& name) const;

    void registerProgressCallback(BulkProgressCallback callback, void* userData);
    void unregisterProgressCallback();

private:
    friend class CBulkLoader;

    ComponentMap m_components;
    CBulkLoader* m_loader;
    CBulkPoolImpl* m_impl;
};
