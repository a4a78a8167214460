# Vectors and the OpenGL-order matrix (Float3, Float2, TMatrix).
add_library(tn_common_math STATIC vecmath.cpp)
target_include_directories(tn_common_math PUBLIC ${PROJECT_SOURCE_DIR})

tn_add_tests(tn_common_math_tests SOURCES vecmath_test.cpp LIBS tn_common_math)
