// The post-processor's side of the automatic report pool (tndossier): seeding it when a
// result project opens, and adding one RESULT entry per picture, plot or animation.
#pragma once

#include <string>
#include "view/results/resultsfwd.h"

namespace tn::view {
class CProperty;
}
using tn::view::CProperty;


// Resets the pool and fills it from a result project's entities and properties: the root
// path from the project file, one entity record per entity (ids 1..N), a "CONDITION" item (GATE_VELOCITY
// 0.1, MELTING_TEMPERATURE, MOLD_TEMPERATURE) and an "ANALYSIS" item (TYPE "Flow",
// FILLING_END_TIME, SOLIDIFICATION_END_TIME); absent values are 0. The pool is not saved
// here. Returns 1.
int BuildReportItems(const std::string& projectPath, const CEntitySet* entities, const CProperty* properties);

// Adds a RESULT entry and saves the pool. kind 0: an ANIMATION whose input is `source`;
// kind 1: an IMAGE, kind 2: a PLOT, whose input is the picture's own file name. imagePath
// receives "<report folder>/image%03d.jpg" numbered after the RESULT entries present, where
// the caller writes the picture. Returns 1.
int AddReportResult(const std::string& name, float time, float filling, float solid, int kind,
                    const std::string* source, std::string& imagePath);
