# Pin vents, and the body-force conditions: gravity, gravity tilting and centrifugal casting.
set(_vents ${CMAKE_CURRENT_LIST_DIR})
add_library(tn_setup_vents STATIC
  ${_vents}/pinvent.cpp
  ${_vents}/gravity.cpp
  ${_vents}/tilting.cpp
  ${_vents}/centrifugal.cpp
)
target_include_directories(tn_setup_vents PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tn_setup_vents PUBLIC tn_setup_conditions tn_setup_model tn_setup_records
                      tn_common_io tn_base PRIVATE tn_gl)

tn_add_tests(tn_setup_vents_tests
  SOURCES ${_vents}/pinvent_test.cpp ${_vents}/gravity_test.cpp ${_vents}/tilting_test.cpp
          ${_vents}/centrifugal_test.cpp
  LIBS tn_setup_vents tn_gl)
