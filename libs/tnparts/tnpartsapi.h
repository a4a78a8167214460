// Export marker of the tnparts shared library. The build hides every symbol by default;
// only what carries TNPARTS_API is visible to the solver and the post-processor.
#pragma once

#define TNPARTS_API __attribute__((visibility("default")))
