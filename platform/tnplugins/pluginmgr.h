// The plug-in manager of the post-processor and the tools.
//
// Plug-ins are shared objects (*.so) in the program's own "Plugins" folder. Each exports
//   extern "C" const TQPluginDesc* TQPlugin_Describe(void);
// telling its interface version, its kind (2: FEM transformation), its name and its
// parameters (name and value texts). Initialize loads every plug-in of one folder, given by
// an absolute path, and never searches elsewhere (no library path, no current folder).
// A plug-in runs with the user's rights, so the folder and each file must be owned by the user
// or root and writable by nobody else, and no symbolic link is followed: a folder that fails is
// refused as a whole, a file that fails is skipped, each with a message naming it (Refused()).
// Each file is checked on its open descriptor and loaded through that descriptor, so a name
// swapped between check and load changes nothing. Files that are no plug-in, or of another
// interface version, are skipped with a debug line. Items keep their copies of the texts; the manager owns
// the items and unloads the libraries in RemoveAll and its destructor.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#define TQPLUGIN_API extern "C" __attribute__((visibility("default")))

// The interface version a plug-in is built against.
inline constexpr uint32_t kTQPluginInterface = 1;

enum TQPluginKind : int32_t {
    TQPLUGIN_KIND_FEM = 2, // FEM transformation plug-ins, listed by the FEM export wizard
};

struct TQPluginParam {
    const char* name;
    const char* value;
};

struct TQPluginDesc {
    uint32_t interfaceVersion; // kTQPluginInterface
    int32_t kind;
    const char* name;
    int32_t paramCount;
    const TQPluginParam* params;
};

using TQPluginDescribeFn = const TQPluginDesc* (*)();

class CTQPluginItem {
public:
    // `fd`: the descriptor the library was loaded through (-1: none), owned by the item.
    CTQPluginItem(std::string path, void* handle, const TQPluginDesc& desc, int fd = -1);
    ~CTQPluginItem();
    CTQPluginItem(const CTQPluginItem&) = delete;
    CTQPluginItem& operator=(const CTQPluginItem&) = delete;

    int GetKind() const { return kind_; }
    const std::string& GetName() const { return name_; }
    const std::string& GetPath() const { return path_; }
    // The value of parameter `name` (exact name); false and `value` unchanged when absent.
    bool GetParam(const std::string& name, std::string& value) const;
    const std::vector<std::pair<std::string, std::string>>& Params() const { return params_; }
    // An entry point of the plug-in by name; null when it exports none.
    void* Symbol(const char* name) const;
    // The name a library opened as `fd` is loaded by ("/proc/self/fd/N").
    static std::string LoadName(int fd);

private:
    std::string path_;
    void* handle_;
    int fd_;
    int kind_;
    std::string name_;
    std::vector<std::pair<std::string, std::string>> params_;
};

class CTQPluginMgr {
public:
    CTQPluginMgr() = default;
    ~CTQPluginMgr() { RemoveAll(); }
    CTQPluginMgr(const CTQPluginMgr&) = delete;
    CTQPluginMgr& operator=(const CTQPluginMgr&) = delete;

    // Unloads what was loaded, then loads the plug-ins of `folder` in name order. Returns the
    // number loaded; 0 for a relative, missing or refused folder.
    int Initialize(const std::string& folder);
    void RemoveAll();
    // What the last Initialize refused for safety, one sentence each naming the folder or file
    // and why ("Plug-in /opt/x/Plugins/a.so is not loaded: owned by user 1001.").
    const std::vector<std::string>& Refused() const { return refused_; }

    int GetCount() const { return int(items_.size()); }
    // The items of one kind in load order.
    std::vector<CTQPluginItem*> GetItems(int kind) const;
    // Iteration over the items of one kind: `pos` starts at 0; null at the end.
    CTQPluginItem* GetNextItem(int kind, int& pos) const;

private:
    void Refuse(const std::string& what, const std::string& why);

    std::vector<std::unique_ptr<CTQPluginItem>> items_;
    std::vector<std::string> refused_;
};
