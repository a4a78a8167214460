// Forward declarations of the result tables that live in tn::view and are named unqualified
// (the set-up has classes of the same names, so a program that links both keeps them apart).
#pragma once

namespace tn::view {
class CEntitySet;
class CProperty;
} // namespace tn::view

using tn::view::CEntitySet;
using tn::view::CProperty;
