// The project document's commands that open the dialogs over its entities as a whole:
//   | id    | command              | enabled                          | after IDOK                     |
//   | 33111 | Dev "Entity"         | always                           | views redrawn                  |
//   | 33046 | "&Priority..."       | without a mesh                   | pool sorted and renumbered,    |
//   |       |                      |                                  | property bar refilled          |
//   | 32817 | "&Merge Entity..."   | two entities or more, no mesh    | modified, lists refilled,      |
//   |       |                      |                                  | redrawn                        |
//   | 33074 | "&Rotate..."         | without a mesh                   | the selected entities rotated, |
//   |       |                      |                                  | bounds, modified, re-centred   |
#pragma once

namespace tn::setup {

class CGeomDocument;

void RegisterEntityListCommands(CGeomDocument& doc);

} // namespace tn::setup
