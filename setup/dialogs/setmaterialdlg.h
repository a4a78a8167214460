// The modal "Material Setting" dialog (144): every simulation entity of the active project but
// the CHANNEL entities gets its material from the general database, the user database of the
// preferences or the property module kelvramod, whose computed curves replace curves of the
// current row's material. The dialog edits working copies of the materials (one per listed
// entity, in list order); the model sees them only on OK.
//
//   | id   | control                                                                      |
//   | 1193 | tab control, one tab " Material "                                            |
//   | 1096 | entities: "No", "Name", "Type", "Material", "Group", "Spec." (multi-select)    |
//   | 1322 | the current row's 11 properties: "No", "Property Name", "Value", "Unit"        |
//   |      | ("None", the converted constant, or "Variable"; changed ones drawn red)        |
//   | 1747 | source: "General Database", "User Database", "KELVRA Module"                  |
//   | 1137 | "&Database": fetch a material (also a double-click on an entity row)          |
//   | 1 2  | "OK" (enabled once every material is assigned), "Cancel"                      |
//
// A legacy user database (.mdb) is converted beside it into a temporary file that replaces
// the ".tdb" only when the conversion succeeded; a failed import is neither used nor kept in
// the preferences. Of the module's thermal conductivity curves (types 10-13) only the first
// chosen one is taken; one warning names those dropped.
//
// OK: contacts whose coefficient comes from the database are looked up with the new
// materials; when a lookup fails the user is asked once (61591) and such coefficients become
// the user constant 25122.002 W/m^2K, or the dialog stays open with the model untouched.
// Then the materials are written back, the cast material is handed to the set-up data, the
// contacts are rebuilt when the user accepted an HTC reset (61585), the document is marked
// modified and the shell's hook refreshes the property bar.
#pragma once

#include "kelvra/module/kelvraload.h"
#include "kelvra/module/kelvramod.h"
#include "platform/ui/dialog.h"
#include "setup/model/material/materialinfo.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CPrepEntity;

namespace tn::ui {
class ListCtrl;
}

namespace tn::setup {

// The ".tdb" path of a legacy ".mdb" database (same folder and name; letter case of the
// extension not significant); empty for any other path.
std::filesystem::path LegacyDatabaseTarget(const std::filesystem::path& path);
// Converts `oldPath` into `target` through a temporary file in the target's folder that is
// renamed over `target` only when the conversion succeeded: an existing target stays as it
// was on failure. `convert` (tests) stands in for the conversion through mdbtools.
bool ImportLegacyDatabase(const std::filesystem::path& oldPath, const std::filesystem::path& target,
                          const std::function<bool(const std::filesystem::path&, const std::filesystem::path&)>&
                              convert = {});

class CSetMaterialDlg : public tn::ui::Dialog, public IKelvraModExport {
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 144,
        IDC_TAB = 1193,
        IDC_ENTITIES = 1096,
        IDC_PROPERTIES = 1322,
        IDC_SOURCE = 1747,
        IDC_DATABASE = 1137,
    };
    static constexpr float kFallbackHtc = 25122.002f;

    explicit CSetMaterialDlg(QWidget* parent = nullptr);
    ~CSetMaterialDlg() override;

    // The host side of the property module.
    void ApplyProperties(std::vector<CMatPropData>& curves) override;
    int GetPropertyIndex(KELVRAMOD_DATATYPE type) override;

    // "&Database" for the chosen source.
    void OnDatabase();
    // A database material into the selected rows (refusals and questions as the rules say).
    void ApplyDatabaseMaterial(const CMaterialInfo& material);
    // The curve editor over property `row` of the current row's material.
    void EditProperty(int row);
    // The source combo's choice (0, 1, 2) as the user makes it.
    void SetSource(int source);

    // State, also for tests.
    std::vector<CPrepEntity*> entities;
    std::vector<CMaterialInfo> materials;
    int currentRow = -1;
    int source = 0;
    bool contactReset = false;
    CKelvraMod* Module() const { return module_.get(); }
    tn::ui::ListCtrl* EntityList();
    tn::ui::ListCtrl* PropertyList();

    // Told after OK wrote the materials back (the shell refreshes its property bar).
    static std::function<void()>& AfterApply();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::vector<int> SelectedRows();
    void FillEntityRow(int row);
    void RefreshEntityRows();
    void FitEntityColumns();
    void RefreshProperty(int index);
    void RefreshProperties();
    void CheckSource();
    void UpdateOkButton();
    void CopyToCastRows(int fromRow);
    bool IsCast(int row) const;
    std::filesystem::path ResolveDatabasePath(int source);
    bool CheckContacts();

    tn::kelvra::KelvraModPtr module_;
    // The general database's connection that the browser and the material loads borrow while
    // the dialog runs, unless the shell lends one of its own.
    std::unique_ptr<GeneralConnectionScope> general_;
    bool filling_ = false;
};

} // namespace tn::setup
