# Shared dialog controls: numeric edits, editable lists, slider and spin, the x-y graph, and
# the data exchange with units (Qt widgets over platform/ui; units from the model's CUnit).
find_package(Qt6 COMPONENTS Widgets Test REQUIRED)

add_library(tn_common_controls STATIC
  ${CMAKE_CURRENT_LIST_DIR}/numedit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tnedit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sliderctrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spinctrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/listctrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/graphctrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ddxunits.cpp
)
set_target_properties(tn_common_controls PROPERTIES AUTOMOC ON)
target_include_directories(tn_common_controls PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tn_common_controls PUBLIC tn_ui tn_base Qt6::Widgets tn_setup_model)

tn_add_tests(tn_common_controls_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/numedit_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/smallctrls_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/listctrl_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/graphctrl_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ddxunits_test.cpp
          ${PROJECT_SOURCE_DIR}/platform/ui/uitest_main.cpp
  LIBS tn_common_controls Qt6::Test)
set_target_properties(tn_common_controls_tests PROPERTIES AUTOMOC ON)
