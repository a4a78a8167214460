// The OpenGL 1.1 (compatibility profile) and GLU declarations every GL helper uses.
// Include this instead of <GL/gl.h> directly so all code sees the same prototypes.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>
