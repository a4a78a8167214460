// The built-in test runner's items and where the main frame opens it.
//   | item                          | default  | does                                          |
//   | "Test Guide"                  | 1 2 3 4 5| splits its parameters; nothing more           |
//   | "Test Advanced Variable Mesh" | 1 0.02   | opens "Build Variable Mesh" (32838) and gives |
//   |                               |          | its dialog the advanced-mesh switch and ratio |
//   | "Test Advanced Uniform Mesh"  | 1 0.02   | gives the project the advanced-mesh switch    |
//   |                               |          | and ratio, then "Build Uniform Mesh" (32953)  |
// The two mesh items refuse fewer than two parameters (std::invalid_argument, nothing changed)
// and do nothing without an active project. Parameters are split at commas, tabs and blanks.
//
// The runner changes meshing parameters, so the main frame opens it only under the developer
// setting: the DWORD "Developer" of the settings key "Settings" set to 1.
#pragma once

#include <QString>

namespace tn {
class SettingsStore;
}

namespace tn::setup {

void TestGuide(QString parameters);
void TestAdvancedVariableMesh(QString parameters);
void TestAdvancedUniformMesh(QString parameters);

// Registers the three items (the start-up's process tables).
void RegisterBuiltInTests();
// True when the settings ask for the developer's tools.
bool DeveloperSetting(const tn::SettingsStore* settings);
// Once the main frame is up: the runner window made and shown, under the developer setting.
void OpenTestRunnerIfDeveloper(const tn::SettingsStore* settings);

} // namespace tn::setup
