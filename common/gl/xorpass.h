// Window space for overlays, and the set-up shared by outlines drawn with the colour logic
// operation XOR (rubber bands, the zoom window, the legend's tracker, the section picker's
// lines): drawing the same outline twice gives the picture back.
#pragma once

// Pushes the projection and model-view matrices and makes one unit one pixel of a view of
// width x height, y upwards (a pixel ortho and the identity).
void PushWindowSpace(int width, int height);
// Pops both and leaves the model-view matrix current.
void PopWindowSpace();

// Depth test and lighting off, window space (PushWindowSpace), logic operation XOR on and
// polygons as lines.
void BeginXorPass(int width, int height);
// glFlush and PopWindowSpace. The logic operation and polygon mode stay as the pass set them:
// the caller restores them (or pops its attributes).
void EndXorPass();
