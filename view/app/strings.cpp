#include "view/app/strings.h"

namespace tn::view {

const tn::ui::StringTable& TnviewStrings() {
    static const tn::ui::StringTable table{
        {IDS_APP_NAME, "tnview"},
        {IDS_CAPTURE_STOP_ASK, "The Motion Capture is stopped by user. \nAre you sure to stop it?"},
        {IDS_ENTER_VIEWPOINT_NAME, "Please enter a viewpoint name."},
        {IDS_OK, "OK"},
        {IDS_CANCEL, "Cancel"},
        {IDS_BAR_REALSHAPE, "RealShape"},
        {IDS_BAR_STANDARD, "Standard"},
        {IDS_BAR_SECTION, "Section"},
        {IDS_BAR_ANIMATION, "Animation"},
        {IDS_BAR_VIEW, "View"},
        {IDS_BAR_ANALYSIS, "Analysis"},
        {IDS_NO_HELP_FILE, "No help file was found. Install Tarnovalis again."},
        {IDS_NO_PDF_READER, "No PDF reader was found. Install PDF reader."},
        {IDS_PREFERENCE, "Preference"},
        {IDS_SET_DEFAULT, "Set Default"},
        {IDS_RESULT_PATH_INVALID, "The result file path is invalid"},
        {IDS_BAR_EJECT_PIN, "Eject Pin"},
        {IDS_EDIT_VIEWPORT_NAME, "Edit User Viewport Name"},
        {IDS_GSCX_OPEN_IN_TNSETUP,
         "'.gscx' file is already open in tnsetup. \nFirst, please close the tnsetup."},
    };
    return table;
}

} // namespace tn::view
