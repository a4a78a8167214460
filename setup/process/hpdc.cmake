# High-pressure die casting: machine, sleeve, shot profile and plunger, with the shot
# calculation that turns the shot profile into the inlet's inflow.
set(_hpdc ${CMAKE_CURRENT_LIST_DIR})
add_library(tn_setup_hpdc STATIC
  ${_hpdc}/hpdc.cpp
  ${_hpdc}/shotcalc.cpp
)
target_include_directories(tn_setup_hpdc PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tn_setup_hpdc PUBLIC tn_setup_gates tn_setup_simentity tn_setup_conditions tn_setup_entity tn_setup_grid
                      tn_setup_model tn_setup_records tn_common_io tn_base)

tn_add_tests(tn_setup_hpdc_tests
  SOURCES ${_hpdc}/hpdc_test.cpp ${_hpdc}/shotcalc_test.cpp
  LIBS tn_setup_hpdc)
