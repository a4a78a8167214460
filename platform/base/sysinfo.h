// The processors of the machine, read once at start-up: their number sizes the parallel
// passes of the programs (mesh indexing, region labelling).
//
// One record per processor the system describes (each "processor" block of /proc/cpuinfo,
// in order), holding the block's name and value pairs. The processor count used for
// splitting work is never below 1, also when nothing could be read.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tn {

class CProcessorInfo {
public:
    // The value of a key of the block ("model name", "cpu MHz"); empty when absent.
    std::string Value(const std::string& key) const;
    std::vector<std::pair<std::string, std::string>> values; // in the order read
};

class CSystemInfo {
public:
    static CSystemInfo& Instance();

    // Empties the list, then appends one record per processor block of `cpuinfo` that holds
    // at least one value. An unreadable file leaves the list empty.
    void Refresh(const std::string& cpuinfo = "/proc/cpuinfo");
    void RemoveAllProcessors() { processors_.clear(); }

    int GetProcessorRecordCount() const { return int(processors_.size()); }
    const CProcessorInfo& GetProcessor(int index) const { return *processors_.at(size_t(index)); }
    // The number of parts parallel work is split into: the records read, at least 1 (the
    // online processors of the system when no record could be read).
    int ProcessorCount() const;

private:
    std::vector<std::unique_ptr<CProcessorInfo>> processors_;
};

} // namespace tn
