// The streamline seeds of a result document: cells of the grid where streamlines start,
// kept in insertion order and saved beside the result project so that they come back when
// the project is opened again.
//
// Seed file: the result project's path with the extension "sts", an XML file
//   <TARNOVALIS>                           root, name compared case-blind
//   	<StreamlineSeeds>                    compared exactly
//   		<index3 x="3" y="4" z="0"/>      one per seed, in list order (32-bit integers)
//   	</StreamlineSeeds>
//   </TARNOVALIS>
// It exists only while there are seeds: saving an empty list deletes it. A child lacking x, y
// or z is skipped; a seed outside the grid or in a cell that is not cast is dropped on reading
// (the drawing and tracing index the grid with it).
#pragma once

#include <string>

namespace tn::view {

class CPostDocCore;

// Seeds on the contact of two entities: the cast cells of `fromEntity` with a face neighbour
// in `toEntity` (contactCount), thinned on the projection plane that holds most of them
// (kind 1: every skip-th column on both plane axes; kind 2: every contact cell; seedCount
// the result). Unless countOnly, the result replaces the seeds or, with append, is added
// without repeats, and the seed file is written. A count-only preview changes nothing and
// writes nothing. Returns 1.
int AddStreamlineSeeds(CPostDocCore& doc, int& contactCount, int& seedCount, int fromEntity, int toEntity,
                       int kind, int skip, int countOnly, int append);
// A picked cell: added when it is not a seed, removed when it is; nothing for a cell outside
// the grid, of a non-cast entity or of a hidden one. The file is saved and the streamlines
// traced again.
void ToggleStreamlineSeed(CPostDocCore& doc, int i, int j, int k);
// "Clear Streamline Seeds": no seeds, no streamlines and no seed file; the views redraw.
void ClearStreamlineSeeds(CPostDocCore& doc);
// Writes the seed file (or deletes it when there is no seed). 1 when the file is as the
// list says.
int SaveStreamlineSeeds(const CPostDocCore& doc);
// Reads the seed file: 1 when seeds were read (the streamlines are traced again and the views
// redraw); 0, with the seeds unchanged, when there is no file or it is not a seed file.
int LoadStreamlineSeeds(CPostDocCore& doc);
// The seed file's path for the open result project (empty without one).
std::string StreamlineSeedPath();

} // namespace tn::view
