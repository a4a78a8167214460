# Simulation entities of the set-up (the twins of the model entities with the air last), the
# floating exothermic powder that follows them, and the sensors bound to the mesh cells.
set(_simentity ${CMAKE_CURRENT_LIST_DIR})
add_library(tn_setup_simentity STATIC
  ${_simentity}/prepentity.cpp
  ${_simentity}/prepdata.cpp
  ${_simentity}/simentity.cpp
  ${_simentity}/floatexo.cpp
  ${_simentity}/sensor.cpp
)
target_include_directories(tn_setup_simentity PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tn_setup_simentity PUBLIC tn_setup_gates tn_setup_devices tn_setup_entity tn_setup_conditions
                      tn_setup_mesh tn_setup_model tn_setup_records tn_common_io tn_base)

# The sensors' OpenGL drawing (Qt-free).
add_library(tn_setup_sensordraw STATIC ${_simentity}/sensordraw.cpp)
target_include_directories(tn_setup_sensordraw PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tn_setup_sensordraw PUBLIC tn_setup_simentity tn_gl)

tn_add_tests(tn_setup_simentity_tests
  SOURCES ${_simentity}/simentity_test.cpp ${_simentity}/floatexo_test.cpp
          ${_simentity}/sensor_test.cpp
  LIBS tn_setup_simentity tn_setup_sensordraw)
# Exports the test's leak suppressions to the sanitizer runtime.
set_target_properties(tn_setup_simentity_tests PROPERTIES ENABLE_EXPORTS ON)
