# Pouring and alloy conditions: additional pouring, the segregation model with its solute
# species, and cast iron.
set(_pouring ${CMAKE_CURRENT_LIST_DIR})
add_library(tn_setup_pouring STATIC
  ${_pouring}/addpouring.cpp
  ${_pouring}/segregation.cpp
  ${_pouring}/castiron.cpp
)
target_include_directories(tn_setup_pouring PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tn_setup_pouring PUBLIC tn_setup_conditions tn_setup_fluid tn_setup_model
                      tn_setup_records tn_common_io tn_base)

tn_add_tests(tn_setup_pouring_tests
  SOURCES ${_pouring}/addpouring_test.cpp ${_pouring}/segregation_test.cpp ${_pouring}/castiron_test.cpp
  LIBS tn_setup_pouring)
