// The texts of tnsetup, by string number (strings.cpp holds the table).
#pragma once

#include "platform/ui/stringtable.h"

namespace tn::setup {

enum : unsigned {
    IDS_APP_NAME = 57344,
    IDS_READY = 57345,
    IDS_PLAIN_DOC_STRING = 61607,
    IDS_NO_HELP_FILE = 61581,
    IDS_NO_PDF_READER = 61582,
    IDS_PREFERENCE = 61583,
    IDS_FAILED_NEW = 61700,
    IDS_PANE_MODULES = 59796,
    IDS_PANE_PROPERTY = 59699,
    IDS_PANE_VIEWPOINT = 59797,
    IDS_MENU_BAR = 59798,
    IDS_BAR_STANDARD = 59720,
    IDS_BAR_BUILD = 59721,
    IDS_BAR_DISPLAY = 59722,
    IDS_BAR_MEASURE = 59723,
    IDS_BAR_VIEW = 59724,
    IDS_BAR_SECTION = 59725,
    IDS_TAB_ENTITY = 59680,
    IDS_TAB_GATE = 59787,
    IDS_TAB_SENSOR = 59665,
    IDS_TAB_CONTACT = 59812,
    IDS_TAB_VENT = 59751,
    IDS_MM = 59629,
    IDS_INCH = 59630,
    IDS_SIZE = 33028,
    IDS_SURFACE_AREA = 33031,
    IDS_VOLUME = 33009,
    IDS_WEIGHT = 59786,
    IDS_MESH_VOLUME = 59785,
    IDS_AREA = 59756,
    IDS_HTC = 59823,
    IDS_VELOCITY = 59784,
    IDS_PRESSURE = 59712,
    IDS_VARIABLE = 59771,
    IDS_TEMPERATURE = 59713,
    IDS_NORMAL = 59733,
    IDS_ADIABATIC = 59726,
    IDS_HEAT_FLUX = 59783,
    IDS_FOLDER_MESH = 33010,
    IDS_FOLDER_BASIC = 33011,
    IDS_FOLDER_OPTIONAL = 33012,
    IDS_FOLDER_INSTRUMENTS = 33013,
    IDS_FOLDER_LAUNCH = 33014,
    IDS_TEMP_LETTER_C = 32797,
    IDS_TEMP_LETTER_F = 32798,
    IDS_UNIT_MKS = 61538,
    IDS_UNIT_BTU = 61540,
    IDS_UNIT_MM = 61541,
    IDS_UNIT_INCH = 61542,
    IDS_SPEC_FIRST = 61512,
    IDS_SPEC_LAST = 61527,
    IDS_NOT_USER_DATABASE = 59463,
    IDS_BAD_DATABASE = 59464,
};

const tn::ui::StringTable& TnsetupStrings();

// The Open and Save As filter: both project kinds first, then each, then all files.
QString ProjectFileFilter();

} // namespace tn::setup
