# Gates: boundary and inside gates with their records and blocks, the boundary gate finder
# of the orthogonal mesh, and the devices attached to cast parts.
set(_gates ${CMAKE_CURRENT_LIST_DIR})
add_library(tn_setup_gates STATIC
  ${_gates}/gate.cpp
  ${_gates}/gaterecord.cpp
  ${_gates}/gatedraw.cpp
  ${_gates}/gatefinder.cpp
  ${_gates}/castdevice.cpp
)
target_include_directories(tn_setup_gates PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tn_setup_gates PUBLIC tn_setup_devices tn_setup_entity tn_setup_mesh tn_setup_model
                      tn_setup_records tn_common_gl tn_common_io tn_common_math tn_base)

tn_add_tests(tn_setup_gates_tests
  SOURCES ${_gates}/gate_test.cpp ${_gates}/gaterecord_test.cpp ${_gates}/castdevice_test.cpp
  LIBS tn_setup_gates)
# Exports the test's leak suppressions (Mesa's driver) to the sanitizer runtime.
set_target_properties(tn_setup_gates_tests PROPERTIES ENABLE_EXPORTS ON)
