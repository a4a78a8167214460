#include "platform/tnplugins/pluginmgr.h"

#include "platform/base/debuglog.h"
#include "platform/base/fileio.h"

#include <cerrno>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

bool EndsWith(const std::string& s, const char* tail) {
    size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// A library that stays mapped after dlclose keeps the name it was loaded by.
bool StillLoaded(const std::string& loadName) {
    void* h = ::dlopen(loadName.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (!h) return false;
    ::dlclose(h);
    return true;
}

} // namespace

CTQPluginItem::CTQPluginItem(std::string path, void* handle, const TQPluginDesc& desc, int fd)
    : path_(std::move(path)), handle_(handle), fd_(fd), kind_(desc.kind), name_(desc.name ? desc.name : "") {
    for (int32_t i = 0; desc.params && i < desc.paramCount; ++i)
        params_.emplace_back(desc.params[i].name ? desc.params[i].name : "",
                             desc.params[i].value ? desc.params[i].value : "");
}

CTQPluginItem::~CTQPluginItem() {
    if (handle_) ::dlclose(handle_);
    // The library was loaded as "/proc/self/fd/N", and the loader finds a loaded library by that
    // name: while it stays mapped the descriptor stays open, so no later plug-in gets the number.
    if (fd_ >= 0 && !StillLoaded(LoadName(fd_))) ::close(fd_);
}

std::string CTQPluginItem::LoadName(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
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
    refused_.clear();
    if (folder.empty() || folder.front() != '/') return 0;
    std::string base = folder;
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    // The folder is opened once and everything below goes through that descriptor: the names
    // checked are the names loaded. Anyone else who may write the folder could put a library
    // there, so such a folder is refused as a whole.
    const int dirFd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0) {
        // O_NOFOLLOW | O_DIRECTORY on a link gives ENOTDIR rather than ELOOP.
        struct stat st {};
        const int err = errno;
        if (err == ENOENT) return 0;
        const bool link = ::lstat(base.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
        Refuse("Plug-in folder " + base, link ? "a symbolic link" : std::strerror(err));
        return 0;
    }
    if (const std::string why = tn::WhyNotTrusted(dirFd, true); !why.empty()) {
        Refuse("Plug-in folder " + base, why);
        ::close(dirFd);
        return 0;
    }
    std::vector<std::string> names;
    if (DIR* dir = ::fdopendir(::fcntl(dirFd, F_DUPFD_CLOEXEC, 0))) {
        while (dirent* e = ::readdir(dir)) {
            std::string n = e->d_name;
            if (EndsWith(n, ".so")) names.push_back(n);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    base += '/';
    for (const std::string& n : names) {
        const std::string path = base + n;
        // No link is followed, and a file that is no regular file never blocks the open.
        const int fd = ::openat(dirFd, n.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            Refuse("Plug-in " + path, errno == ELOOP ? "a symbolic link" : std::strerror(errno));
            continue;
        }
        if (const std::string why = tn::WhyNotTrusted(fd, false); !why.empty()) {
            Refuse("Plug-in " + path, why);
            ::close(fd);
            continue;
        }
        // The very file checked: loaded through its descriptor, never by its name again.
        void* handle = ::dlopen(CTQPluginItem::LoadName(fd).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = ::dlerror();
            tn::DebugOutF("Plug-in %s not loaded: %s\n", path.c_str(), why ? why : "");
            ::close(fd);
            continue;
        }
        auto describe = reinterpret_cast<TQPluginDescribeFn>(::dlsym(handle, "TQPlugin_Describe"));
        const TQPluginDesc* desc = describe ? describe() : nullptr;
        if (!desc || desc->interfaceVersion != kTQPluginInterface) {
            tn::DebugOutF("%s is no plug-in of this interface\n", path.c_str());
            ::dlclose(handle);
            if (!StillLoaded(CTQPluginItem::LoadName(fd))) ::close(fd);
            continue;
        }
        items_.push_back(std::make_unique<CTQPluginItem>(path, handle, *desc, fd));
    }
    ::close(dirFd);
    return int(items_.size());
}

void CTQPluginMgr::Refuse(const std::string& what, const std::string& why) {
    refused_.push_back(what + " is not loaded: " + why + ".");
    tn::DebugOut(refused_.back() + "\n");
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
