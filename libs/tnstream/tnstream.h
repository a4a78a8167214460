// tnstream: read access to a queued run for the batch runner. Given the path of a solver
// set-up file (binary encoding), it reads that file, the mesh file it names and the run log
// in the result folder beside it, counts the cells the solver works on, estimates the memory,
// disk space and result files of the run, and answers whether the run's end condition has
// been reached. It only reads files.
//
// Use: construct, optionally registerCallback, loadSimulationCondition, then query; one
// helper per load (a second load replaces the first one's results). Nothing here throws.
//
// Return codes of loadSimulationCondition, each failure with one line on stderr:
// | code | meaning                                                                      |
// |------|------------------------------------------------------------------------------|
// | 0    | set-up file and mesh read, estimates made                                     |
// | 1    | the set-up file cannot be opened (the run log is then not read either)        |
// | 2    | the set-up file's version is not "010008"                                     |
// | 3    | the encoding marker starts with 1 but is not "1" and a zero byte              |
// | 4    | the mesh file the set-up names cannot be read                                 |
// | 5    | the set-up file is in the text encoding                                       |
// Except for code 1 the run log is read all the same.
//
// Properties: "ENDING_TYPE" (int), "ENDING_VALUE" (float) from the set-up file; "TIME",
// "FILLING_RATIO", "SOLIDIFICATION_RATIO", "MAX_TEMPERATURE" (float) and "ELAPSED_TIME" (int)
// from the run log's last data line. Names are compared case-sensitively; a property read
// with another type than it holds is not found.
#pragma once

#include <cstdint>

#define TNSTREAM_API __attribute__((visibility("default")))

class CStreamHelperImpl;

// Codes beyond those of the table above.
constexpr int kStreamNotSupported = 6; // saveSimulationConditionToXml: writing is not offered

class TNSTREAM_API CStreamHelper {
public:
    CStreamHelper();
    virtual ~CStreamHelper();
    CStreamHelper(const CStreamHelper&) = delete;
    CStreamHelper& operator=(const CStreamHelper&) = delete;

    // Paths are wide text (converted to UTF-8 file names); a null path cannot be opened.
    int loadSimulationCondition(const wchar_t* path);
    // The library only reads: returns kStreamNotSupported and writes no file.
    int saveSimulationConditionToXml(const wchar_t* path);
    // Reads only the mesh: 0 read; 1 cannot be opened or is damaged; 2 not version "010003".
    int loadMesh(const wchar_t* path);

    unsigned int getTotalVoxelCount() const;
    unsigned int getPsedoTotalVoxelCount() const;
    unsigned int getCavityVoxelCount() const;
    unsigned int getPseudoCavityVoxelCount() const;
    uint64_t getResultFileCount() const;
    uint64_t getDiskUsage() const;   // KiB
    uint64_t getMemoryUsage() const; // KiB

    // Called during loads with 5, 10, 20 ... 100 (percent); null switches it off.
    void registerCallback(void (*callback)(unsigned int));

    // True (and *value set) when a property of that name and type exists; false and *value
    // untouched otherwise. No property holds a boolean.
    bool getProperty(const char* name, float* value);
    bool getProperty(const char* name, int* value);
    bool getProperty(const char* name, bool* value);

    bool isSimulationCompleted();

private:
    CStreamHelperImpl* m_impl;
};
