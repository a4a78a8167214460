/*
 * Keeps the menus and toolbars as constant tables and hands them out as spans. A menu is a flat
 * list whose first number is the depth: an entry with id 0 and a text heads the deeper entries
 * after it, and one with id 0 and no text is a separator. Macros hold the item groups that several
 * tables share. Toolbars are lists of command ids, and the tables of labels, pictures and
 * split-button menus are looked up by those same ids, so a renumbered command must change in all
 * of them. ExecTitledMenu shows a menu's items again under a title.
 */
#include "setup/app/menus.h"

#include <QMenu>

namespace tn::setup {

using tn::ui::MenuEntry;

namespace {

// Expands to bare entries with no outer braces and no trailing comma, so a table can place it
// between other entries. Depth shows in "Export": it stands at level 1 with id 0, the two level 2
// entries after it are its items, and "&Convert" at level 1 ends it. The recent-file entry starts
// grayed.
#define TN_FILE_MENU(withDocument)                                                                           \
    {0, 0, "&File"}, {1, tn::ui::ID_FILE_NEW, "&New\tCtrl+N"},                                               \
        {1, tn::ui::ID_FILE_OPEN, "&Open...\tCtrl+O"}, {1, ID_FILE_CLOSE, "&Close"},                         \
        {1, ID_FILE_SAVE, "&Save\tCtrl+S"}, {1, ID_FILE_SAVE_AS, "Save &As..."},                             \
        {1, ID_FILE_SAVE_ALL, "Save All"}, {1, 0, nullptr}, {1, ID_FILE_IMPORT, "&Import...\tCtrl+I"},       \
        {1, 0, "Export"}, {2, ID_CONDITION_TEMPLATE, "&Condition Template"},                                 \
        {2, ID_EXPORT_ASCII_PRP, "Export Ascii PRP"}, {1, ID_CONVERT, "&Convert"},                           \
        {1, ID_FILE_VERSION, "File &Version"}, {1, 0, nullptr},                                              \
        {1, tn::ui::ID_FILE_PRINT_SETUP, "P&rint Setup..."}, {1, 0, nullptr},                                \
        {1, tn::ui::ID_FILE_MRU_FILE1, "Recent File", tn::ui::MF_GRAYED}, {1, 0, nullptr}, {                 \
        1, tn::ui::ID_APP_EXIT, "E&xit"                                                                      \
    }

// Shared by kMainMenu and kDocumentMenu, so an edit here shows with and without an open project.
// The two background items are written out again in kViewContextMenu and have to be kept in step
// by hand.
#define TN_VIEW_MENU                                                                                             \
    {0, 0, "&View"}, {1, ID_PREFERENCE, "Pre&ference..."}, {1, 0, nullptr}, {1, ID_PANE_MODULES, "Module Window"}, \
        {1, ID_PANE_PROPERTY, "Property Window"}, {1, ID_PANE_VIEWPOINT, "Viewpoint Window"},                     \
        {1, ID_FULLSCREEN, "Fullscreen"}, {1, 0, "Background"}, {2, ID_BACKGROUND_COLOR, "&Color"},               \
        {2, ID_BACKGROUND_GRADIENT, "&Gradient"}, {1, ID_LANGUAGE, "La&nguage"}

// The 3-D view's commands (they reach the active project window's view).
#define TN_VIEW3D_ITEMS(l)                                                                                       \
    {l, 32801, "&Perspective\tAlt+P"}, {l, 32802, "&Isometric\tAlt+I"}, {l, 0, "View Point"},                    \
        {l + 1, 32808, "&North (+y)"}, {l + 1, 32809, "&West (-x)"}, {l + 1, 32810, "&South (-y)"},               \
        {l + 1, 32811, "&East (+x)"}, {l + 1, 32812, "&Forward (+z)"}, {l + 1, 32813, "&Backward (-z)"},          \
        {l, 32990, "Rotate &Left\tAlt+L"}, {l, 32989, "Rotate &Right\tAlt+R"}, {l, 32991, "&Axial Rotate"},      \
        {l, 0, "View Mode"}, {l + 1, 32822, "Geometry\tShift+G"}, {l + 1, 32800, "Mesh\tShift+M"},                \
        TN_RENDER_MODE_ITEMS(l),                                                                                 \
        {l, 33187, "Zoom &In\tPgDn"}, {l, 33188, "Zoom &Out\tPgUp"}, {l, 32806, "Zoom &Window\tC"},              \
        {l, 32814, "&Fit to Window\tF"}, {l, 32815, "Pre&vious View\tV"}, {l, 32816, "R&eset View\tR"},          \
        {l, 32845, "&Spining"}, {l, 32951, "Fast Moving"}

// The render-mode presets of every entity (handled by the document).
#define TN_RENDER_MODE_ITEMS(l)                                                                                  \
    {l, 0, "Re&nder Mode"}, {l + 1, 33105, "&1 Surface with Edge"}, {l + 1, 33106, "&2 Surface Only"},           \
        {l + 1, 33107, "&3 Surface with Edge All"}, {l + 1, 33108, "&4 Edge Only"}, {l + 1, 33110, "&5 Edge All"}, \
        {l + 1, 33109, "&6 Vertex Only"}
// The entity context menu's type items (handled by the document).
#define TN_ENTITY_TYPE_ITEMS(l)                                                                                  \
    {l, 0, "&Type"}, {l + 1, 0, "CAST"}, {l + 2, 33117, "&CAVITY"}, {l + 2, 33118, "&INGATE"},                   \
        {l + 2, 33119, "&RUNNER"}, {l + 2, 33120, "&SLEEVE"}, {l + 2, 33121, "&BASIN"},                            \
        {l + 2, 33122, "&OVERFLOW"}, {l + 2, 33123, "&STOPPER"}, {l + 2, 33124, "STAL&K"},                         \
        {l + 2, 33125, "&GATE"}, {l + 2, 33126, "&FILTER"}, {l + 1, 33113, "&MOLD"}, {l + 1, 33114, "&INSERTED"},  \
        {l + 1, 33115, "&ATTACHED"}, {l + 1, 33116, "C&HANNEL"}, {l + 1, 33127, "&EXOTHERMIC"},                    \
        {l + 1, 33112, "&None"}

// The entity commands the menus share.
#define TN_ENTITY_LOOK_ITEMS                                                                                     \
    {1, 0, "Render Mode"}, {2, 33086, "&Surface"}, {2, 33087, "&Edge"}, {2, 33088, "Edge &All"},                 \
        {2, 33089, "&Vertex"}, {1, 32965, "&Color"}, {1, 32973, "&Transparency"},                                \
        {1, 32966, "Toggle &Visibility"}
// `l` is the depth at which the items land: 2 inside "3D View", 1 in the entity menus of the
// property bar and the context menu.
#define TN_VISIBILITY_ITEMS(l) {l, 33152, "Show All"}, {l, 33153, "Hide All"}, {l, 33154, "Invert"}
// Used at level 2 below the "Properties" item of the document's "&Entity" pop-up, and at level 1
// where "Properties" is itself a top-level pop-up of kEntityContextMenu.
#define TN_ENTITY_INFO_ITEMS(l)                                                                                  \
    {l, 32968, "&Volume"}, {l, 32969, "&Surface Area"}, {l, 32970, "M&odulus"}, {l, 32999, "&Triangle Number"},  \
        {l, 33002, "&Mesh Number"}

// Has no level 0 head, so it continues the pop-up before it: in kDocumentMenu it follows
// TN_VIEW_MENU and lands in "&View" after the language item. A level 0 entry here would move
// "&Mesh" from position 2 to 3. With level 2 passed on, sub-pop-ups such as "View Point" put their
// items at level 3. TN_VIEW3D_ITEMS can name TN_RENDER_MODE_ITEMS ahead of its definition because
// macros are expanded only where they are used.
#define TN_VIEW3D_MENU                                                                                           \
    {1, 0, nullptr}, {1, 0, "3D View"}, TN_VIEW3D_ITEMS(2), {2, 33158, "Reset Rotation Ce&nter\tW"},              \
        {2, 61634, "&Rotation Tool"}, {2, 32821, "&Axis"}, {2, 61620, "Section &Only"}, {2, 0, nullptr},           \
        {2, 0, "Cross Section"}, {3, 32871, "&Active"}, {3, 32863, "Cross-Section &YZ"},                        \
        {3, 32864, "Cross-Section X&Z"}, {3, 32865, "Cross-Section &XY"}, {3, 32866, "&Flip"},                   \
        {3, 32867, "Section &Plane"}, {3, 32868, "Section &Grid"}, {3, 32869, "&Reset"},                         \
        {3, 32870, "&Free Mode"}, {2, 33189, "Move &Backward"}, {2, 33190, "Move &Forward"}, {2, 0, nullptr},                              \
        {2, 32940, "Measuring &Info To Clipboard"}, {2, 32819, "&Copy to Clipboard\tCtrl+C"},                      \
        {2, 32982, "To &Image..."}, {2, 57609, "Print Pre&view"}, {2, 0, nullptr}, TN_VISIBILITY_ITEMS(2)

// Opens its own level 0 pop-up and closes both kMainMenu and kDocumentMenu. Since it comes last,
// it shifts no other pop-up's position.
#define TN_HELP_MENU                                                                                             \
    {0, 0, "&Help"}, {1, ID_HELP_CONTENTS, "&Help Contents"}, {1, tn::ui::ID_APP_ABOUT, "&About tnsetup..."}

// Leaves out TN_VIEW3D_MENU, so "&View" ends at the language item here.
const MenuEntry kMainMenu[] = {TN_FILE_MENU(false), TN_VIEW_MENU, TN_HELP_MENU};

// Pop-up 2 is "&Mesh" and pop-up 3 "&Simulation" with four sub-pop-ups: the switch bar builds
// its folders from them by position.
const MenuEntry kDocumentMenu[] = {
    TN_FILE_MENU(true),
    TN_VIEW_MENU,
    TN_VIEW3D_MENU,
    {0, 0, "&Mesh"},
    {1, 32820, "Set &Entity..."},
    {1, 32823, "Set &Mold..."},
    {1, 32954, "Set &Domain..."},
    {1, 0, nullptr},
    {1, 32953, "Build &Uniform Mesh..."},
    {1, 32849, "Build &Variable Mesh..."},
    {1, ID_IMPORT_MESH, "Import &Mesh"},
    {1, ID_UNDO_MESHING, "&Undo Meshing"},
    {1, 0, nullptr},
    {1, ID_MESH_INFORMATION, "Mesh Information"},
    {1, ID_MESH_EDITOR, "Mesh E&ditor..."},
    {0, 0, "&Simulation"},
    {1, 0, "&Basic Procedure"},
    {2, 32918, "&Task Design..."},
    {2, 32882, "&Material Setting..."},
    {2, 32926, "&Initial and Domain BC..."},
    {2, 32927, "&Heat Transfer Model..."},
    {2, 32897, "&Gate Condition..."},
    {2, 33029, "&Gravity Force..."},
    {1, 0, "&Optional Modules"},
    {2, 32922, "&Fluid Flow Model..."},
    {2, 32909, "&Shrinkage Model..."},
    {2, 33069, "&Shot-Sleeve..."},
    {2, 32924, "&Microstructure Model..."},
    {2, 33082, "&Oxide/Inclusion Model..."},
    {2, 33191, "Gas Entrapmen&t"},
    {2, 32911, "&Directional Solidification..."},
    {2, 33096, "Thi&xo Model..."},
    {2, 33098, "&Back Pressure..."},
    {2, 33030, "&Gravity Tilting..."},
    {2, 33103, "&Large Casting..."},
    {2, 33150, "&Centrifugal Casting..."},
    {2, 33160, "Particle &Tracing..."},
    {2, 33172, "Mold E&rosion..."},
    {2, 33173, "&Flow Tracking..."},
    {2, 33185, "C&ast Iron..."},
    {2, 33186, "Cor&e Gas..."},
    {2, 61678, "&Misrun..."},
    {2, 33044, "Se&gregation Model..."},
    {2, 33170, "&Cold Flake..."},
    {2, 33055, "&Cyclic Casting..."},
    {2, 32916, "Entity Preset..."},
    {1, 0, "&Set Instruments"},
    {2, 32908, "&Sensor..."},
    {2, 33099, "&Vacuum/Air-Vent..."},
    {2, 33051, "&Channel..."},
    {2, 32987, "&Pouring Basin..."},
    {2, 33018, "S&topper..."},
    {2, 33027, "Stal&k..."},
    {2, 32893, "Filter..."},
    {2, 33023, "&Exothermic Sleeve..."},
    {2, 33097, "Exothermic Powder..."},
    {1, 0, "Launching Condition"},
    {2, 32888, "S&olution Method..."},
    {2, 32889, "&End/Output Condition..."},
    {2, ID_RUN, "&Run"},
    {0, 0, "&Entity"},
    TN_ENTITY_LOOK_ITEMS,
    {1, 32976, "&Reset"},
    {1, 33043, "&Smash"},
    {1, 32967, "&Delete"},
    {1, ID_EXPORT_STL, "&Export"},
    {1, ID_REPLACE_STL, "Rep&lace"},
    {1, 33073, "&Properties..."},
    {1, 32817, "&Merge Entity..."},
    {1, 33046, "&Priority..."},
    {1, 61587, "Reverse &Normal (All Entities)"},
    {1, 0, "Transform"},
    {2, 33137, "&Undo"},
    {2, 33074, "&Rotate..."},
    {2, 0, "Translate"},
    {3, 32905, "&Relative"},
    {3, 32904, "&Vector"},
    {1, 32941, "&Surface Area..."},
    {1, 32942, "&Volume..."},
    {1, 0, "Properties"},
    TN_ENTITY_INFO_ITEMS(2),
    {0, 0, "&Display"},
    {1, 33139, "&Error"},
    {1, 33045, "&World Axis"},
    {1, 32906, "Au&xiliary Axis"},
    {1, 32944, "&Logo"},
    {1, 33162, "Text"},
    {1, 0, nullptr},
    {1, 32952, "&Entity Extent"},
    {1, 32959, "&Mold Extent"},
    {1, 32960, "&Domain Extent"},
    {0, 0, "Me&asure"},
    {1, 32876, "Vertex &Coordinate"},
    {1, 32875, "&Distance between 2 Vertices"},
    {1, 32877, "&3 Vertices &Angle"},
    {1, 32878, "3 Vertices &Radius"},
    {1, 33041, "&Center of Segment"},
    {1, 33161, "Select R&otation Center\tQ"},
    {0, 0, "&Window"},
    {1, tn::ui::ID_WINDOW_TILE_VERT, "Tile &Vertical"},
    {0, 0, "Dev"},
    {1, 0, "S&plit Window"},
    {2, ID_SPLIT_4, "4"},
    {2, ID_SPLIT_2, "2"},
    {2, ID_SPLIT_1, "1"},
    {1, 33111, "Entity"},
    {1, 32828, "Ascii Mesh File"},
    {1, 32857, "Triangle Number"},
    {1, 33004, "Mesh Size(Min, Max)"},
    {1, 32943, "&Filter Position"},
    TN_HELP_MENU,
};

// The view's context menu (368, "VIEW MENU") and the entity's (201, "Entity"): their first
// popups are shown at the cursor under a bold title.
const MenuEntry kViewContextMenu[] = {
    {0, 0, "VIEW MENU"},
    TN_VIEW3D_ITEMS(1),
    {1, 0, "Background"},
    {2, ID_BACKGROUND_COLOR, "&Color"},
    {2, ID_BACKGROUND_GRADIENT, "&Gradient"},
};

// "Entity" has to stay the first pop-up; the level 0 "Properties" near the end starts a second
// one. Some ids differ from similar items of the document menu: reversing normals is 61588 here
// and 61587 for all entities, merging is 33163 here and 32817 there. Smash, Delete, Export and
// Replace use the same ids in both, so they name the same commands.
const MenuEntry kEntityContextMenu[] = {
    {0, 0, "Entity"},
    TN_ENTITY_LOOK_ITEMS,
    TN_ENTITY_TYPE_ITEMS(1),
    {1, 0, "Transform"},
    {2, 0, "Translate"},
    {3, 32905, "&Relative"},
    {3, 32904, "&Vector"},
    {2, 32976, "&Undo"},
    {2, 33074, "&Rotate..."},
    {2, 0, "Mirror"},
    {3, 33142, "&YZ Plane"},
    {3, 33143, "X&Z Plane"},
    {3, 33144, "&XY Plane"},
    {2, 61588, "Reverse &Normal"},
    {1, 33163, "&Merge"},
    {1, 33043, "&Smash"},
    {1, 32967, "&Delete"},
    {1, ID_EXPORT_STL, "&Export"},
    {1, ID_REPLACE_STL, "Rep&lace"},
    {1, 0, nullptr},
    TN_VISIBILITY_ITEMS(1),
    {1, 0, nullptr},
    {1, 33073, "&Properties..."},
    {0, 0, "Properties"},
    TN_ENTITY_INFO_ITEMS(1),
};

// Takes a subset of the single-entity menu under the same ids, without type, transform, merge or
// properties. Command 32967, for example, is therefore reached for one entity and for several.
const MenuEntry kEntitiesMenu[] = {
    {0, 0, "Entities"},
    TN_ENTITY_LOOK_ITEMS,
    {1, 32967, "&Delete"},
    {1, 0, nullptr},
    TN_VISIBILITY_ITEMS(1),
};
// Holds just the three items that need no particular entity. Its title equals that of
// kEntityContextMenu, so the two are told apart by menu id, not by text.
const MenuEntry kNoEntityMenu[] = {
    {0, 0, "Entity"}, TN_VISIBILITY_ITEMS(1)};
// Sensors have commands of their own, 33128 to 33133: "&Delete" is 33128 here, not the entities'
// 32967.
const MenuEntry kSensorMenu[] = {{0, 0, "Sensor"},       {1, 33128, "&Delete"}, {1, 33129, "Toggle &Visibility"},
                                 {1, 33130, "&Properties..."}, {1, 33131, "&Import"}, {1, 33132, "&Export"},
                                 {1, 33133, "&Add"}};
// Contact commands run from 33164 to 33168 in menu order.
const MenuEntry kContactMenu[] = {{0, 0, "Contact"},          {1, 33164, "&Show Only"}, {1, 33165, "&Contact Area"},
                                  {1, 33166, "&Stitch"},      {1, 33167, "&Verify"},    {1, 33168, "&Properties..."}};
// The ids 33176 to 33181 follow another order than the sensor block: the first is the visibility
// toggle here but "&Delete" for sensors. An offset from the first id therefore means different
// things in the two menus.
const MenuEntry kVentMenu[] = {{0, 0, "Vent"},        {1, 33176, "Toggle &Visibility"}, {1, 33177, "&Add"},
                               {1, 33178, "&Delete"}, {1, 33179, "&Import"},            {1, 33180, "&Export"},
                               {1, 33181, "&Properties..."}};

// Rows are found by menu id, so their order carries no meaning. Each row's span takes its length
// from the array, and an item added to a menu above needs no change here. The view and entity
// context menus are not listed; they have accessors of their own.
const MenuTable kPropertyBarMenus[] = {
    {361, kEntitiesMenu}, {373, kNoEntityMenu}, {363, kSensorMenu}, {377, kContactMenu}, {394, kVentMenu}};

#undef TN_VIEW3D_ITEMS
#undef TN_RENDER_MODE_ITEMS
#undef TN_ENTITY_TYPE_ITEMS
#undef TN_ENTITY_LOOK_ITEMS
#undef TN_VISIBILITY_ITEMS
#undef TN_ENTITY_INFO_ITEMS
#undef TN_VIEW3D_MENU
#undef TN_FILE_MENU
#undef TN_VIEW_MENU
#undef TN_HELP_MENU

// A 0 separates groups of buttons. The other ids must match the menu tables to get their texts,
// and some menus write the number instead of the name: ID_FILE_PRINT_PREVIEW finds its text at
// 57609 in "3D View". ID_FILE_PRINT is in no menu, so kToolBarLabels supplies its text.
const int kStandard[] = {tn::ui::ID_FILE_NEW, tn::ui::ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_ALL, 0,
                         ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, 0, ID_FILE_IMPORT, ID_EXPORT_IMAGE,
                         ID_COPY_CLIPBOARD, 0, ID_PANE_MODULES, ID_PANE_PROPERTY, ID_PANE_VIEWPOINT, ID_FULLSCREEN,
                         ID_SHOW_TEXT, 0, tn::ui::ID_APP_ABOUT};
// Apart from 32817, which is in the "&Entity" pop-up, these commands take their texts from
// "&Mesh".
const int kBuild[] = {32817, 32820, 32823, 32954, 0, 32953, 32849, ID_IMPORT_MESH, ID_UNDO_MESHING};
// Entity, mould and domain extent, world and auxiliary axis, rotation tool, the gravity, tilt
// and centrifugal glyphs.
const int kDisplay[] = {32952, 32959, 32960, 0, 32821, 32906, 61634, 0, 61668, 61669, 61670};
// One group without separators. The order differs from the "Me&asure" pop-up, where 33041 comes
// after the angle and the radius, and 33161 has no button.
const int kMeasure[] = {32876, 32875, 33041, 32877, 32878};
// IDR_VIEWPOINT_MENU, IDR_PROJECTION_MENU and 413 to 418 are split buttons rather than plain
// commands. Each needs a row in kToolBarMenus for its menu and one in kToolBarLabels for its text.
const int kView[] = {33187, 33188, 32806, 32814, 32815, 32816, 0,   32845, 32991, 32989, 32990, 0,   IDR_VIEWPOINT_MENU,
                     IDR_PROJECTION_MENU, 0, 32822, 32800, 32951, 0, 413, 414, 415, 416, 417, 418};
// The five entries after the last separator are controls, not picture buttons, and have no row in
// kToolBarIcons. Each spin entry directly follows the edit it belongs to: 32872 then 110 for the
// position, 32873 then 109 for the cell.
const int kSection[] = {32871, 33189, 33190, 0, 32863, 32864, 32865, 32867, 61620, 32868, 32866, 32869, 32870, 0,
                        ID_SECTION_POSITION, ID_SECTION_POSITION_SPIN, ID_SECTION_CELL, ID_SECTION_CELL_SPIN,
                        ID_SECTION_COUNT};

// The button spans refer to the arrays above and take their lengths from them, so a button added
// there needs no edit here. Title string ids run from 59720 to 59725 in row order, while the
// toolbar ids follow no order. A new bar needs both an id and a title.
const ToolBarSpec kToolBars[] = {
    {IDR_MAINFRAME, 59720, kStandard, false}, {126, 59721, kBuild, false},
    {187, 59722, kDisplay, false},           {185, 59723, kMeasure, false},
    {IDR_VIEW_BAR, 59724, kView, true},      {IDR_SECTION_BAR, 59725, kSection, false},
};

// The View bar's split buttons show these menus (same numbers as their buttons).
const MenuEntry kViewpointMenu[] = {{0, 0, "Viewpoint"},       {1, 32808, "&North (+y)"},   {1, 32809, "&West (-x)"},
                                    {1, 32810, "&South (-y)"},  {1, 32811, "&East (+x)"},    {1, 32812, "&Forward (+z)"},
                                    {1, 32813, "&Backward (-z)"}};
// Repeats the two projection items of TN_VIEW3D_ITEMS with the same ids and shortcut texts; a
// change to one has to be made in the other as well.
const MenuEntry kProjectionMenu[] = {
    {0, 0, "Projection Mode"}, {1, 32801, "&Perspective\tAlt+P"}, {1, 32802, "&Isometric\tAlt+I"}};
// Each kind takes three consecutive ids counted from `first`: "Cast" with 61642 gives Show 61642,
// Hide 61643 and Toggle 61644, and "Mold" starts at 61645. Starting values must be at least three
// apart, or two kinds would share a command.
#define TN_KIND_MENU(name, first)                                                                                \
    {{0, 0, name}, {1, first, "Show"}, {1, first + 1, "Hide"}, {1, first + 2, "Toggle"}}
// Rows follow the order of buttons 413 to 418, not that of the ids: "Channel" starts at 61648,
// before "Inserted" at 61651, yet is the fifth row. A seventh kind or a fifth entry needs larger
// bounds. A shorter row would be filled up with zero entries that its span would still include.
const MenuEntry kKindMenus[6][4] = {TN_KIND_MENU("Cast", 61642),     TN_KIND_MENU("Mold", 61645),
                                    TN_KIND_MENU("Inserted", 61651), TN_KIND_MENU("Attached", 61654),
                                    TN_KIND_MENU("Channel", 61648),  TN_KIND_MENU("Exothermic", 61657)};
#undef TN_KIND_MENU
// A split button and its menu share one number. For the kinds the row index is the id minus 413:
// button 416 shows kKindMenus[3], "Attached", with commands 61654 to 61656.
const MenuTable kToolBarMenus[] = {{IDR_VIEWPOINT_MENU, kViewpointMenu}, {IDR_PROJECTION_MENU, kProjectionMenu},
                                   {413, kKindMenus[0]},                 {414, kKindMenus[1]},
                                   {415, kKindMenus[2]},                 {416, kKindMenus[3]},
                                   {417, kKindMenus[4]},                 {418, kKindMenus[5]}};

// Buttons whose command has no menu item to take its text from.
const ToolBarLabel kToolBarLabels[] = {{ID_FILE_PRINT, "Print"},       {IDR_VIEWPOINT_MENU, "Viewpoint"},
                                       {IDR_PROJECTION_MENU, "Projection Mode"},
                                       {413, "Cast"},                   {414, "Mold"},
                                       {415, "Inserted"},               {416, "Attached"},
                                       {417, "Channel"},                {418, "Exothermic"},
                                       {61668, "Gravity Direction"},    {61669, "Tilt Direction"},
                                       {61670, "Centrifugal Direction"}};


// The buttons' pictures (platform/ui/commandicons.h).
const tn::ui::CommandIcon kToolBarIcons[] = {
    // Standard
    {tn::ui::ID_FILE_NEW, "document-new"},
    {tn::ui::ID_FILE_OPEN, "document-open"},
    {ID_FILE_SAVE, "document-save"},
    {ID_FILE_SAVE_ALL, "document-save-all"},
    {ID_FILE_PRINT, "document-print"},
    {ID_FILE_PRINT_PREVIEW, "document-print-preview"},
    {ID_FILE_IMPORT, "document-import"},
    {ID_EXPORT_IMAGE, "document-export"},
    {ID_COPY_CLIPBOARD, "edit-copy"},
    {ID_PANE_MODULES, "view-list-tree"},
    {ID_PANE_PROPERTY, "document-properties"},
    {ID_PANE_VIEWPOINT, "camera-photo"},
    {ID_FULLSCREEN, "view-fullscreen"},
    {ID_SHOW_TEXT, "draw-text"},
    {tn::ui::ID_APP_ABOUT, "help-about"},
    // Build: merge, entity, mould, domain; uniform and variable mesh, mesh import, undo meshing
    {32817, "merge"},
    {32820, "tn-set-entity"},
    {32823, "tn-set-mould"},
    {32954, "tn-set-domain"},
    {32953, "grid-rectangular"},
    {32849, "tn-mesh-variable"},
    {ID_IMPORT_MESH, "tn-mesh-import"},
    {ID_UNDO_MESHING, "tn-mesh-undo"},
    // Display: the three extents, world and auxiliary axis, rotation tool, the three glyphs
    {32952, "tn-extent-entity"},
    {32959, "tn-extent-mould"},
    {32960, "tn-extent-domain"},
    {32821, "tn-axis"},
    {32906, "tn-axis-auxiliary"},
    {61634, "transform-rotate"},
    {61668, "tn-gravity"},
    {61669, "tn-tilt"},
    {61670, "tn-centrifugal"},
    // Measure: vertex, distance, centre of a segment, angle, radius
    {32876, "snap-node"},
    {32875, "measure"},
    {33041, "snap-nodes-midpoint"},
    {32877, "snap-angle"},
    {32878, "draw-circle"},
    // View
    {33187, "zoom-in"},
    {33188, "zoom-out"},
    {32806, "zoom-select"},
    {32814, "zoom-fit-best"},
    {32815, "zoom-previous"},
    {32816, "zoom-original"},
    {32845, "media-playlist-repeat"},
    {32991, "tn-axial-rotate"},
    {32989, "object-rotate-right"},
    {32990, "object-rotate-left"},
    {IDR_VIEWPOINT_MENU, "tn-viewpoint"},
    {IDR_PROJECTION_MENU, "tn-projection"},
    {32822, "draw-cuboid"},
    {32800, "show-grid"},
    {32951, "media-seek-forward"},
    {413, "tn-cast"},
    {414, "tn-mould"},
    {415, "tn-inserted"},
    {416, "tn-attached"},
    {417, "tn-channel"},
    {418, "tn-exothermic"},
    // Section
    {32871, "tn-section"},
    {33189, "tn-section-backward"},
    {33190, "tn-section-forward"},
    {32863, "tn-plane-yz"},
    {32864, "tn-plane-xz"},
    {32865, "tn-plane-xy"},
    {32867, "tn-section-plane"},
    {61620, "tn-section-only"},
    {32868, "tn-section-grid"},
    {32866, "object-flip-horizontal"},
    {32869, "edit-reset"},
    {32870, "tn-section-free"},
};
} // namespace

// Like the other accessors, returns a view of a constant array that lives as long as the program,
// so callers may keep the span and free nothing.
std::span<const MenuEntry> MainMenu() {
    return kMainMenu;
}

// Callers that pick pop-ups by position depend on the order of the level 0 entries, so a new one
// belongs after "&Simulation".
std::span<const MenuEntry> DocumentMenu() {
    return kDocumentMenu;
}

// The table has a single pop-up, whose level 0 text is "VIEW MENU".
std::span<const MenuEntry> ViewContextMenu() {
    return kViewContextMenu;
}

// Returns both pop-ups of the table, so a caller has to choose the first one for the menu at the
// cursor.
std::span<const MenuEntry> EntityContextMenu() {
    return kEntityContextMenu;
}

std::span<const MenuTable> PropertyBarMenus() {
    return kPropertyBarMenus;
}

// Builds a temporary menu from a title and the actions of `source`, then waits until it closes.
// The actions are shared, not copied, so a chosen item runs whatever is connected to it in the
// frame.
void ExecTitledMenu(QMenu* source, const QString& title, bool titleEnabled, const QPoint& globalPos,
                    QWidget* parent) {
    // Without a source nothing is shown, not even the title.
    if (!source) return;
    // Lives on the stack and is destroyed on return, ahead of `parent`, which therefore never
    // deletes it a second time.
    QMenu menu(parent);
    // An empty title leaves out the separator and the default item as well, so the menu starts
    // with the first source action.
    if (!title.isEmpty()) {
        QAction* head = menu.addAction(title);
        // font() returns a copy, so the bold version has to be set back on the action.
        QFont bold = head->font();
        bold.setBold(true);
        head->setFont(bold);
        // Nothing is connected to the title here, so choosing it while enabled just closes the
        // menu.
        head->setEnabled(titleEnabled);
        menu.setDefaultAction(head);
        menu.addSeparator();
    }
    // The items are the frame's own actions: their update rules run as the source opens.
    emit source->aboutToShow();
    // Read after the signal, so that actions added or removed by its handlers are taken into
    // account. addActions takes no ownership: the source still has its items when `menu` is gone.
    // A sub-pop-up comes along as an action that carries its own menu.
    menu.addActions(source->actions());
    // Blocks in its own event loop until the menu closes. popup() would return at once and the
    // local menu would be destroyed while showing. The returned action is not needed, because a
    // chosen action emits its own signal.
    menu.exec(globalPos);
}

// The order of the rows is part of the result, since the bars are added in this order.
std::span<const ToolBarSpec> ToolBars() {
    return kToolBars;
}

// Look rows up by the split button's id; plain buttons have none.
std::span<const MenuTable> ToolBarMenus() {
    return kToolBarMenus;
}

// Covers just the ids that no menu table names, so a missing row here is normal for most buttons.
std::span<const ToolBarLabel> ToolBarLabels() {
    return kToolBarLabels;
}

// The rows are grouped by toolbar for reading only; the id is the key. The section bar's edit and
// spin controls have no row.
std::span<const tn::ui::CommandIcon> ToolBarIcons() {
    return kToolBarIcons;
}

} // namespace tn::setup
