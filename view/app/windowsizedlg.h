// "Change Window Size" (258): picks the 3-D view's size for report captures from the user's
// presets (reportfit.rff), or from the width and height typed in, 128 to 2048 pixels each.
// "Add" stores the typed size as a preset named "%d x %d"; "Delete" drops the selected one;
// both rewrite the preset file at once. After OK, m_size is the size to give the view.
#pragma once

#include "platform/ui/dialog.h"
#include "view/analysis/report/reportfit.h"

#include <memory>
#include <string>

namespace tn::view {

class CChangeWindowSizeDialog : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int { IDC_PRESETS = 1005, IDC_WIDTH = 1257, IDC_HEIGHT = 1258, ID_ADD = 32982, ID_DELETE = 32986 };
    // `presetPath` empty: GetReportFitPath().
    explicit CChangeWindowSizeDialog(QWidget* parent = nullptr, std::string presetPath = {});

    CSize m_size{0, 0}; // the chosen size after OK
    int m_nWidth = 0;   // the edits' values
    int m_nHeight = 0;

    const CReportFitDoc* GetDocument() const { return m_doc.get(); }
    void OnAdd();
    void OnDelete();
    void ShowSelectedSize();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    void FillPresetCombo();
    void SavePresets();
    // The edits' size, each clamped to 128..2048, named "%d x %d".
    void MakeSizeFromEdits(CReportFitSize& preset) const;
    // True when another entry than `except` has the preset's name, ignoring case.
    bool IsDuplicateSizeName(const CReportFitSize& preset, int except);
    std::string m_path;
    std::unique_ptr<CReportFitDoc> m_doc;
};

} // namespace tn::view
