// Command line of the suite's programs.
//
// Switches start with '-' and are matched case-blind ("-AutoStart" is "autostart"); every
// program knows "ignore_update" and "autostart", a program may add its own (the solver's
// "file", "handle", "core" ...), some of which take the next word as their value. Unknown
// switches are dropped. A word that does not start with '-' is the file argument (a word
// starting with '/' is a path); '\\' separators in it become '/'. The first file word wins.
#pragma once

#include <map>
#include <span>
#include <string>
#include <vector>

namespace tn::ui {

struct CommandLineSwitch {
    const char* name; // lower case, without the '-'
    bool takesValue;  // the next word is its value
};

struct CommandLineInfo {
    bool ignoreUpdate = false;
    bool autostart = false;
    std::string fileName;                        // empty when no file word was given
    std::map<std::string, std::string> switches; // program switches given: lower-case name -> value

    bool Has(const std::string& name) const { return switches.count(name) != 0; }
    // The value of a program switch; empty when absent or given without a value.
    std::string Value(const std::string& name) const;
};

// `args` without the program name.
CommandLineInfo ParseCommandLine(const std::vector<std::string>& args,
                                 std::span<const CommandLineSwitch> programSwitches = {});

} // namespace tn::ui
