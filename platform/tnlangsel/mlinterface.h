// The language chooser of the suite's programs.
//
// Init remembers where the program keeps its settings and finds the language files (*.lng in
// the "lang" folder beside the program's folder); Browse lets the user pick one of them (or the
// built-in English) and stores the choice as "Settings"/"Language" in the program's settings
// store; Release forgets everything. Each returns 1 on success and 0 otherwise; the programs
// ignore the results.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class QWidget;

namespace tn {

class SettingsStore;

class CMLInterface {
public:
    // registryKey: the suite key ("Tarnovalis"); profileName: the program's name; modulePath:
    // the program's own path.
    int Init(const std::string& registryKey, const std::string& profileName, const std::filesystem::path& modulePath);
    // Offers the languages in a list; `text` is the prompt (null: the default one).
    int Browse(QWidget* parent, const char* text);
    int Release();
    // A program that keeps its settings store open for its whole run (and saves it at exit)
    // hands it over here, so that a choice made meanwhile is not overwritten by that save.
    // Null: the chooser reads and writes the program's settings file itself.
    void ShareStore(SettingsStore* store) { shared_ = store; }

    // The languages offered: "English" first, then the language files' names.
    std::vector<std::string> Languages() const;
    // The stored choice ("English" when none).
    std::string Chosen() const;
    // Stores a choice without asking (what Browse does after the user picked one).
    int Choose(const std::string& language);

private:
    std::string profile_;
    std::filesystem::path langDir_;
    SettingsStore* shared_ = nullptr;
    bool ready_ = false;
};

} // namespace tn
