// Settings store in place of the registry.
//
// A tree of keys, each holding named values of three types (DWORD, string, binary) and
// sub-keys. One XML file per program under $XDG_CONFIG_HOME/Tarnovalis/ (else
// ~/.config/Tarnovalis/), saved atomically. A damaged file is reported by load() and moved
// aside (renamed to "<file>.damaged"), never silently replaced.
// Key paths use '\\' or '/' as separators and are matched case-blind, as registry keys are.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tn {

// The user's home folder: $HOME when it is absolute, else the home of the user's passwd entry;
// empty when neither is known.
std::filesystem::path HomeFolder();
// The user's configuration folder: an absolute $XDG_CONFIG_HOME, else "<home>/.config"; empty
// without either (nothing is then kept, never in a folder others share).
std::filesystem::path ConfigFolder();
// What a program with a window says when it does not start for want of a home folder.
std::string NoHomeFolderMessage(std::string_view program);

// The user's documents folder as xdg-user-dir reports it: XDG_DOCUMENTS_DIR of user-dirs.dirs
// in the XDG configuration folder ("$HOME/..." expanded; only an absolute value counts), else
// "<home>/Documents"; empty without a home folder. Read from the file rather than by running
// the tool: the crash handler asks before main.
std::filesystem::path DocumentsFolder();

class SettingsStore {
public:
    // "<config>/Tarnovalis/<program>.xml"; empty when there is neither an absolute
    // XDG_CONFIG_HOME nor a home folder (settings are then not kept at all).
    static std::filesystem::path DefaultPath(std::string_view program);

    explicit SettingsStore(std::filesystem::path file);
    ~SettingsStore();
    SettingsStore(SettingsStore&&) noexcept;
    SettingsStore& operator=(SettingsStore&&) noexcept;

    enum class LoadStatus { Ok, Missing, Damaged };
    LoadStatus load(std::string* error = nullptr);
    bool save(std::string* error = nullptr);
    const std::filesystem::path& file() const;

    enum class Type { None, Dword, String, Binary };
    Type valueType(std::string_view key, std::string_view name) const;

    void setDword(std::string_view key, std::string_view name, uint32_t value);
    void setString(std::string_view key, std::string_view name, std::string_view value);
    void setBinary(std::string_view key, std::string_view name, const void* data, std::size_t size);
    // False when absent or of another type; `out` unchanged then.
    bool getDword(std::string_view key, std::string_view name, uint32_t& out) const;
    bool getString(std::string_view key, std::string_view name, std::string& out) const;
    bool getBinary(std::string_view key, std::string_view name, std::vector<uint8_t>& out) const;

    bool keyExists(std::string_view key) const;
    void createKey(std::string_view key);
    std::vector<std::string> valueNames(std::string_view key) const;  // in insertion order
    std::vector<std::string> subKeys(std::string_view key) const;     // in insertion order
    bool deleteValue(std::string_view key, std::string_view name);
    bool deleteKey(std::string_view key);  // with everything below it

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace tn
