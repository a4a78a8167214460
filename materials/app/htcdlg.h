// The heat-transfer dialog "HTC" (template 143): the heat-transfer records of the one or two
// materials picked in the material list's picker bar, each row naming both materials under
// the naming standards chosen in 1034 (first) and 1035 (second); "Edit" (1030) or a
// double click opens the record in the property dialog. It only reads the database itself.
#pragma once

#include "materials/core/session.h"
#include "platform/ui/dialog.h"

#include <vector>

namespace tnmat {

class CJSListCtrl;
class CNSComboBox;

struct tagHTCITEM {
    int HTC_ID = 0;
    int first = 0;  // MAT_ID of the row's first material
    int second = 0; // MAT_ID of its second
};

class CHTCDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    explicit CHTCDlg(CMaterialSession* doc, QWidget* parent = nullptr);
    // The two picked materials (MAT_ID 0: every material).
    void SetMaterials(const tagMATPICKITEM& first, const tagMATPICKITEM& second);
    void LoadList();
    const std::vector<tagHTCITEM>& Records() const { return records_; }
    CJSListCtrl* List() const { return list_; }

protected:
    bool OnInitDialog() override;

private:
    void InitColumns();
    void OnEdit();

    CMaterialSession* doc_;
    CJSListCtrl* list_;
    CNSComboBox* names1_;
    CNSComboBox* names2_;
    std::vector<tagHTCITEM> records_;
    tagMATPICKITEM mats_[2];
};

} // namespace tnmat
