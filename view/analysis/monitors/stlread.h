// STL shapes (machined parts, analysis regions) read into the triangle records the surface
// mesher takes, through the STL reader the pre-processor shares (common/io/stl.h), with words
// and numbers as fscanf reads them.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "libs/tntessel/mesher.h" // TRIANGLE_DATA, the record the mesher takes

// Appends the facets of `file` (opened for binary reading; closed here) to `list`, which is
// never cleared. Binary when the size is exactly 84 + 50 * count (whatever the header says,
// "solid" included), else when a byte of the 128 after offset 84 is above 127; ASCII
// otherwise. ASCII reading stops at "endsolid"/"end" (any case), at the end of the file, or at
// the first facet that does not follow the facet/normal/outer loop/vertex x3/endloop/endfacet
// layout (that facet is dropped). A corner that is no finite number refuses the file's facets
// whole. The facets read are oriented as a solid (common/io/stlsolid.h): duplicates dropped,
// turned to agree and to enclose their volume, normals from the vertex order. `warning`, when
// given, receives a line for each thing found (where reading stopped, a count the file does not
// hold, what was turned or dropped). Returns 2.
int ReadStlTriangles(std::vector<TRIANGLE_DATA>& list, std::FILE* file, std::string* warning = nullptr);
