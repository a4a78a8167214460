/*
 * Holds paths newest first in memory, where Add and Remove work, and exchanges them with numbered
 * values of one settings section, so a change reaches the store only when WriteList runs.
 */
#include "platform/ui/recentfiles.h"

#include "platform/base/settings.h"

#include <algorithm>
#include <filesystem>

namespace tn::ui {

CRecentFileList::CRecentFileList(int size, std::string section, std::string entryPrefix)
    : size_(std::max(size, 1)), section_(std::move(section)), entry_(std::move(entryPrefix)) {}

void CRecentFileList::Add(const std::string& path) {
    if (path.empty()) return;
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(path, ec);
    std::string full = ec ? path : p.lexically_normal().string();
    // Erasing before the insert keeps a path from appearing twice: adding B to A, B, C gives B, A,
    // C. The comparison is of exact strings, so case matters.
    files_.erase(std::remove(files_.begin(), files_.end(), full), files_.end());
    files_.insert(files_.begin(), full);
    if (int(files_.size()) > size_) files_.resize(size_t(size_));
}

void CRecentFileList::Remove(int index) {
    if (index >= 0 && index < int(files_.size())) files_.erase(files_.begin() + index);
}

void CRecentFileList::ReadList(const tn::SettingsStore& store) {
    files_.clear();
    for (int i = 1; i <= size_; ++i) {
        std::string path;
        // Gaps close up: with slots 1 and 3 filled, the paths become entries 0 and 1.
        if (store.getString(section_, entry_ + std::to_string(i), path) && !path.empty())
            files_.push_back(path);
    }
}

void CRecentFileList::WriteList(tn::SettingsStore& store) const {
    for (int i = 1; i <= size_; ++i) {
        std::string name = entry_ + std::to_string(i);
        if (i <= int(files_.size()))
            store.setString(section_, name, files_[size_t(i - 1)]);
        else
            store.deleteValue(section_, name);
    }
}

} // namespace tn::ui
