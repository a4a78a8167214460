// The condition dialogs' hooks into the program, installed once by the main frame.
#pragma once

// The pages find the active project (GetActiveGeomDoc, GetActivePrepData) and
// CEntity::showPropertyTabs opens the entity's property dialog, and the unit fields of every
// dialog follow the preferences' unit system.
namespace tn::setup {
void InstallDialogFrame();
} // namespace tn::setup
