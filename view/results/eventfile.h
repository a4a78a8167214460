// Sequence and cell-event files: the records a solver appends whenever a cell's fill
// fraction crosses one half (".tvf"), or a cell reaches an event of its solidification
// (".tcs"), read into an event list. Shared by the post-processor and the air back-pressure
// tool; the two differ in the constructor and where noted.
//
// File (little-endian): 6-byte version tag (not checked), then records:
// | kind | size | file |
// |------|------|------|
// | 0    | 36   | fill-front sequence ".tvf" |
// | 1    | 20   | cell-event file ".tcs"      |
// | 2    | 24   | decoded by the air tool only |
// | else | 8    | counted, never decoded        |
// Record: float32 time (s), int32 i, j, k (solver numbering, first cell 2, ghost layer 1),
// int32 flag (1 the cell filled, 0 it emptied), then zero bytes. The record count is
// (file size - 6) / record size; a trailing partial record is ignored, and records appended
// while reading are not read.
//
// In memory each record of a cell inside the grid becomes one entry with zero-based indices
// of 16 bits (grids of up to 65535 cells an axis). Records outside the grid are skipped and
// counted, so no false "cell (0, 0, 0) emptied at 0 s" entries appear.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct tagEVENTITEM {
    float time;       // seconds within the cycle
    uint16_t i, j, k; // zero-based cell indices
    uint16_t filled;  // 1 the cell filled, 0 it emptied
};
static_assert(sizeof(tagEVENTITEM) == 12);

class CEventFile {
public:
    // Post-processor: record kind, cycle duration and cycle number; times become
    // time - (cycle - 1) * duration.
    CEventFile(int kind, float cycleDuration, int cycleNumber);
    // Air tool: kind 0, cycle 0; opens the file once to count its records.
    CEventFile(const std::string& path, float cycleDuration);
    virtual ~CEventFile();

    // Post-processor. False (out emptied) when the file cannot be opened, holds no record,
    // or the grid has an axis beyond 65535 cells. A progress bar "Sequence File Reading..."
    // shows one step per block of 20,000 records.
    bool Read(const std::string& path, int nx, int ny, int nz, std::vector<tagEVENTITEM>& out);
    // Air tool: the file given at construction; out holds the entries of the records inside
    // the grid followed by 200 zero entries (all zero when the file holds no record). False
    // when the file cannot be opened.
    bool Read(int nx, int ny, int nz, std::vector<tagEVENTITEM>& out);
    // Writes `count` entries as a file of this object's kind ("010002" and 36- or 20-byte
    // records; other kinds write the tag alone), through a temporary name. 1 written, 0 not.
    int Write(const tagEVENTITEM* list, std::size_t count, const std::string& path) const;

    // Records read into entries by the last Read (the air tool's "record count"), and records
    // skipped because their cell lies outside the grid.
    std::size_t GetRecordCount() const { return m_recordCount; }
    std::size_t GetSkippedCount() const { return m_skipped; }
    // Air tool: whether the file opened at construction.
    bool IsOpened() const { return m_opened; }

    static int RecordSize(int kind);

private:
    bool ReadRecords(const std::string& path, int nx, int ny, int nz, bool decodeKind2, bool progress,
                     std::vector<tagEVENTITEM>& out);

    int m_kind;
    float m_cycleDuration;
    int m_cycleNumber;
    std::string m_path;
    std::size_t m_recordCount = 0;
    std::size_t m_skipped = 0;
    bool m_opened = false;
    bool m_airTool = false;
};
