#include "platform/tnplugins/pluginmgr.h"

#include "platform/base/debuglog.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

bool EndsWith(const std::string& s, const char* tail) {
    size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// A plug-in runs with the user's rights: only files that the user or root owns and nobody
// else may change are loaded.
bool Trusted(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (st.st_uid != ::geteuid() && st.st_uid != 0) return false;
    return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

CTQPluginItem::CTQPluginItem(std::string path, void* handle, const TQPluginDesc& desc)
    : path_(std::move(path)), handle_(handle), kind_(desc.kind), name_(desc.name ? desc.name : "") {
    for (int32_t i = 0; desc.params && i < desc.paramCount; ++i)
        params_.emplace_back(desc.params[i].name ? desc.params[i].name : "",
                             desc.params[i].value ? desc.params[i].value : "");
}

CTQPluginItem::~CTQPluginItem() {
    if (handle_) ::dlclose(handle_);
}

bool CTQPluginItem::GetParam(const std::string& name, std::string& value) const {
    for (const auto& [n, v] : params_)
        if (n == name) {
            value = v;
            return true;
        }
    return false;
}

void* CTQPluginItem::Symbol(const char* name) const {
    return handle_ && name ? ::dlsym(handle_, name) : nullptr;
}

int CTQPluginMgr::Initialize(const std::string& folder) {
    RemoveAll();
    if (folder.empty() || folder.front() != '/') return 0;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(dir)) {
        std::string n = e->d_name;
        if (EndsWith(n, ".so")) names.push_back(n);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    std::string base = folder.back() == '/' ? folder : folder + "/";
    for (const std::string& n : names) {
        std::string path = base + n;
        if (!Trusted(path)) {
            tn::DebugOutF("Plug-in %s skipped: not owned by the user or writable by others\n", path.c_str());
            continue;
        }
        // An absolute path: dlopen searches nowhere else.
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = ::dlerror();
            tn::DebugOutF("Plug-in %s not loaded: %s\n", path.c_str(), why ? why : "");
            continue;
        }
        auto describe = reinterpret_cast<TQPluginDescribeFn>(::dlsym(handle, "TQPlugin_Describe"));
        const TQPluginDesc* desc = describe ? describe() : nullptr;
        if (!desc || desc->interfaceVersion != kTQPluginInterface) {
            tn::DebugOutF("%s is no plug-in of this interface\n", path.c_str());
            ::dlclose(handle);
            continue;
        }
        items_.push_back(std::make_unique<CTQPluginItem>(path, handle, *desc));
    }
    return int(items_.size());
}

void CTQPluginMgr::RemoveAll() {
    // Unloaded in reverse order of loading.
    while (!items_.empty())
        items_.pop_back();
}

std::vector<CTQPluginItem*> CTQPluginMgr::GetItems(int kind) const {
    std::vector<CTQPluginItem*> out;
    for (const auto& item : items_)
        if (item->GetKind() == kind) out.push_back(item.get());
    return out;
}

CTQPluginItem* CTQPluginMgr::GetNextItem(int kind, int& pos) const {
    while (pos >= 0 && pos < int(items_.size())) {
        CTQPluginItem* item = items_[size_t(pos++)].get();
        if (item->GetKind() == kind) return item;
    }
    return nullptr;
}

CTQNamedLibrary::CTQNamedLibrary(std::string path, void* handle) : path_(std::move(path)), handle_(handle) {}

CTQNamedLibrary::~CTQNamedLibrary() {
    if (handle_) ::dlclose(handle_);
}

void* CTQNamedLibrary::Symbol(const char* name) const {
    return handle_ && name ? ::dlsym(handle_, name) : nullptr;
}

std::unique_ptr<CTQNamedLibrary> LoadNamedLibrary(const std::string& folder, const std::string& fileName,
                                                  std::string* why) {
    auto refuse = [&](const std::string& reason) -> std::unique_ptr<CTQNamedLibrary> {
        tn::DebugOut(reason + "\n");
        if (why) *why = reason;
        return nullptr;
    };
    if (folder.empty() || folder.front() != '/') return refuse("Library folder is not absolute: " + folder);
    if (fileName.empty() || fileName.find('/') != std::string::npos)
        return refuse("Library name is no plain file name: " + fileName);
    const std::string path = (folder.back() == '/' ? folder : folder + "/") + fileName;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return refuse(path + " is missing");
    if (!Trusted(path)) return refuse(path + " is not owned by the user or is writable by others");
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = ::dlerror();
        return refuse(path + " is not loaded: " + (error ? error : ""));
    }
    return std::make_unique<CTQNamedLibrary>(path, handle);
}
