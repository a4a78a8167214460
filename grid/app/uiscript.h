// The script that drives the running tngrid for its process tests (TN_UI_SCRIPT, as every
// program's script: platform/ui/windowscript.h, whose commands it keeps). Cells are given as
// (h, v) of the current section; the view's events are sent as a user's would come.
//
//   view click <h> <v> [shift|ctrl]   a left press and release in the middle of the cell
//   view drag <h0> <v0> <h1> <v1>     a left press at one cell, moves, the release at the other
//   view polygon <h> <v> <h> <v> ...  a polygon through the cells' middles: the left press at the
//                                     first, a drag released at each further one, the right press
//                                     at the last (which closes it)
//   view at <x> <y> press|move|hover|release|rpress|rrelease|mpress|mrelease [shift]
//                                     one mouse event at a window pixel
//   view key <name> [ctrl|shift]      left, right, up, down, space, escape, a, z
//   view wheel <delta>
//   view grab <file>                  the picture the view shows, as PNG
//   view cellat <h> <v>               logs "cellat <h> <v> <x> <y>": the cell's middle pixel
//   view state                        logs "view dir= rot= current=i,j,k count=nx,ny,nz
//                                     selection= mode= paint= undo= modified= layer="
//   view selection                    logs "selection h,v h,v ..."
//   view menu <h> <v>                 logs "menu <title>" of the context menu on the cell
//   view status                       logs "status <text>" of the status line
//   view size                         logs "size <w> <h>" of the view's client area
//   view clipboard <file>             writes the clipboard's "image/bmp" bytes ("clipboard empty"
//                                     when it has none)
//   cell <i> <j> <k>                  logs "cell i j k <entity number>"
//   entities                          logs "entity <n> <name> colour=<0xBBGGRR> visible= locked="
//   paint <number>                    chooses the paint entity in the entity bar's combo box
//   tree <number>                     selects the entity's item in the entity bar's tree
//   prop <id> <value>                 a user's edit of a property-bar item
//   props                             logs "prop <id> <caption> <value>" of the shown entity
//   layer <text>                      types a layer number into the layer box and Enter
//   spin <delta>                      a click of the layer spin
//   colour <0xBBGGRR>                 the answer to the next colour dialog (none: Cancel)
//   printer <file.pdf>                the page set-up prints to this PDF file (the print
//                                     commands then print without a dialog)
//   preview pages|print|close         on the print preview: logs "preview pages=N current=C",
//                                     its Print button, its Close button
//   modal title|close|grab <file>|<id>  on a modal window that is not a dialog of the program
//                                     (the about box), waiting for one: logs "modal title <t>",
//                                     closes it, saves its picture, logs "modal <id> <text>" of
//                                     its label <id> ("none" without one)
#pragma once

#include "platform/ui/windowscript.h"

#include <deque>

namespace tn::grid {

class GridScript : public tn::ui::WindowScript {
public:
    bool ChooseColor(QWidget* parent, uint32_t& color) override;

protected:
    bool Run(const std::string& command, const std::string& rest) override;

private:
    bool RunView(std::istringstream& args);
    bool RunModal(std::istringstream& args);
    std::deque<uint32_t> colours_;
};

} // namespace tn::grid
