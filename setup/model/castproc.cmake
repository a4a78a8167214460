# Casting-process records and models: low-pressure casting with back flow, back pressure and
# induction heating, the fluid model set and flow tracing, shrinkage and oxide inclusions,
# large casting and the microstructure models.
set(_castproc ${CMAKE_CURRENT_LIST_DIR})
add_library(tn_setup_castproc STATIC
  ${_castproc}/lowpressure.cpp
  ${_castproc}/fluidset.cpp
  ${_castproc}/shrinkage.cpp
  ${_castproc}/largecasting.cpp
  ${_castproc}/microstructure.cpp
)
target_include_directories(tn_setup_castproc PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tn_setup_castproc PUBLIC tn_setup_conditions tn_setup_fluid tn_setup_model
                      tn_setup_records)

tn_add_tests(tn_setup_castproc_tests
  SOURCES ${_castproc}/lowpressure_test.cpp ${_castproc}/fluidset_test.cpp
          ${_castproc}/shrinkage_test.cpp ${_castproc}/largecasting_test.cpp
          ${_castproc}/microstructure_test.cpp
  LIBS tn_setup_castproc)
