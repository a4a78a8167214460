// The forward declaration of the result entity set, which lives in tn::view and is named
// unqualified (the set-up has a CEntity of its own, so a program that links both keeps them
// apart). The property table is declared where it is used: a set-up source that includes a
// header of this folder may name the set-up's own CProperty.
#pragma once

namespace tn::view {
class CEntitySet;
}

using tn::view::CEntitySet;
