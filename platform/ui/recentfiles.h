// The recent-file list of a program: the last files opened, newest first, kept in the
// settings store ("Recent File List", values "File1" .. "File<n>").
#pragma once

#include <string>
#include <vector>

namespace tn {
class SettingsStore;
}

namespace tn::ui {

class CRecentFileList {
public:
    explicit CRecentFileList(int size = 4, std::string section = "Recent File List",
                             std::string entryPrefix = "File");

    // Puts `path` first (made absolute); an entry of the same path moves up instead of
    // appearing twice; the oldest entry drops out when the list is full.
    void Add(const std::string& path);
    void Remove(int index);
    int GetSize() const { return size_; }
    int GetCount() const { return int(files_.size()); }
    const std::string& operator[](int index) const { return files_.at(size_t(index)); }

    void ReadList(const tn::SettingsStore& store);
    // Writes every slot (empty ones removed) into the store; the caller saves it.
    void WriteList(tn::SettingsStore& store) const;

private:
    int size_;
    std::string section_, entry_;
    std::vector<std::string> files_;
};

} // namespace tn::ui
