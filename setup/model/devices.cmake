# Devices and tracing: exothermic sleeves, particle tracing, and the initial distribution
# from an earlier result with its result-header probe.
set(_devices ${CMAKE_CURRENT_LIST_DIR})
add_library(tn_setup_devices STATIC
  ${_devices}/sleeve.cpp
  ${_devices}/particletrace.cpp
  ${_devices}/resultprobe.cpp
  ${_devices}/initdist.cpp
)
target_include_directories(tn_setup_devices PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tn_setup_devices PUBLIC tn_setup_conditions tn_setup_model tn_setup_records
                      tn_common_io tn_base)

tn_add_tests(tn_setup_devices_tests
  SOURCES ${_devices}/sleeve_test.cpp ${_devices}/particletrace_test.cpp
          ${_devices}/resultprobe_test.cpp ${_devices}/initdist_test.cpp
  LIBS tn_setup_devices)
