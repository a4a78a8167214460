# Process conditions: the keyed condition base, the table of condition kinds and the
# conditions built on it.
add_library(tn_setup_conditions STATIC
  condition.cpp
  conditionset.cpp
  conditionsection.cpp
  switchconds.cpp
  dirsolid.cpp
  coregas.cpp
  endcond.cpp
  solverconfig.cpp
  outputcond.cpp
)
target_include_directories(tn_setup_conditions PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tn_setup_conditions PUBLIC tn_setup_model tn_setup_records)

tn_add_tests(tn_setup_conditions_tests
  SOURCES condition_test.cpp switchconds_test.cpp dirsolid_test.cpp coregas_test.cpp
          endcond_test.cpp solverconfig_test.cpp outputcond_test.cpp
  LIBS tn_setup_conditions)
