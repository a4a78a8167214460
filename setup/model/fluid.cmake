# Fluid sub-models, domain face conditions, the default heat-transfer table and the
# named-value pool.
set(_fluid ${CMAKE_CURRENT_LIST_DIR})
add_library(tn_setup_fluid STATIC
  ${_fluid}/fluidmodel.cpp
  ${_fluid}/domainface.cpp
  ${_fluid}/defaulthtc.cpp
  ${_fluid}/namedvalue.cpp
)
target_include_directories(tn_setup_fluid PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tn_setup_fluid PUBLIC tn_setup_model tn_setup_records)

tn_add_tests(tn_setup_fluid_tests
  SOURCES ${_fluid}/fluidmodel_test.cpp ${_fluid}/domainface_test.cpp
          ${_fluid}/defaulthtc_test.cpp ${_fluid}/namedvalue_test.cpp
  LIBS tn_setup_fluid)
