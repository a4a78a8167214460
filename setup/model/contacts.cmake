# Contacts between simulation entities: heat-transfer coefficients with coating and air gap,
# their lookup in the materials database, contact detection on the orthogonal mesh and the
# logic of the contact property page.
set(_contacts ${CMAKE_CURRENT_LIST_DIR})
add_library(tn_setup_contacts STATIC
  ${_contacts}/heattrans.cpp
  ${_contacts}/boundary.cpp
  ${_contacts}/contactpool.cpp
  ${_contacts}/contactpage.cpp
)
target_include_directories(tn_setup_contacts PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tn_setup_contacts PUBLIC tn_setup_simentity tn_setup_fluid tn_setup_entity tn_setup_mesh
                      tn_setup_model tn_setup_records tn_common_db tn_common_io tn_base)

tn_add_tests(tn_setup_contacts_tests
  SOURCES ${_contacts}/heattrans_test.cpp ${_contacts}/boundary_test.cpp
          ${_contacts}/contactpool_test.cpp ${_contacts}/contactpage_test.cpp
  LIBS tn_setup_contacts)
# The real schema of the materials database, for the lookup tests' database files.
target_compile_definitions(tn_setup_contacts_tests PRIVATE
  TN_DB_TEMPLATE="${PROJECT_SOURCE_DIR}/common/testdata/db/template.sql")
