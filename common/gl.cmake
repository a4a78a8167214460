# OpenGL helpers of the 3-D views and image files: trackball, zoom rectangle, axis triad,
# overlay text, measuring tool, capture to BMP/JPEG, TGA reader. tn_common_gl stays Qt-free
# so model and batch code can draw with it; the texture font and the label-font builder
# rasterise glyphs with Qt's font engine and live in tn_common_gltext.
find_package(JPEG REQUIRED)
find_package(Qt6 COMPONENTS Gui REQUIRED)

add_library(tn_common_gl STATIC
  trackball.cpp zoomrect.cpp axistriad.cpp overlaytext.cpp measure.cpp capture.cpp tgareader.cpp)
target_include_directories(tn_common_gl PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tn_common_gl PUBLIC tn_gl tn_common_math tn_base PRIVATE JPEG::JPEG)

add_library(tn_common_gltext STATIC texfont.cpp)
target_include_directories(tn_common_gltext PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tn_common_gltext PUBLIC tn_common_gl PRIVATE Qt6::Gui)

# The suppression file covers fontconfig's caches, which Qt keeps until the process ends.
tn_add_tests(tn_common_gl_tests
  SOURCES trackball_test.cpp zoomrect_test.cpp axistriad_test.cpp texfont_test.cpp
          overlaytext_test.cpp measure_test.cpp capture_test.cpp tgareader_test.cpp
  LIBS tn_common_gl tn_common_gltext Qt6::Gui
  ENV LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/testdata/gl/lsan.supp)
