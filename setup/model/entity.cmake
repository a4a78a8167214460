# Entities of the casting model, their shapes, material records and the entity pool.
add_library(tn_setup_entity STATIC
  ${CMAKE_CURRENT_LIST_DIR}/shape.cpp
  ${CMAKE_CURRENT_LIST_DIR}/entitymaterial.cpp
  ${CMAKE_CURRENT_LIST_DIR}/entity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/entitypool.cpp
)
target_include_directories(tn_setup_entity PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tn_setup_entity PUBLIC tn_setup_model tn_setup_process tn_setup_mesh tn_common_io
                      tn_common_math tn_base)

tn_add_tests(tn_setup_entity_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/shape_test.cpp ${CMAKE_CURRENT_LIST_DIR}/entity_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/entitypool_test.cpp
  LIBS tn_setup_entity)
