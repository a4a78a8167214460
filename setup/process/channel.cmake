# Cooling channels with their switches, the switch list and the coolant media, and the
# channel export file.
add_library(tn_setup_channel STATIC
  ${CMAKE_CURRENT_LIST_DIR}/channel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chlexport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chmedium.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chswitch.cpp
)
target_include_directories(tn_setup_channel PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tn_setup_channel PUBLIC tn_setup_entity tn_setup_model tn_setup_records tn_common_io
                      tn_common_math tn_base)

tn_add_tests(tn_setup_channel_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/chmedium_test.cpp ${CMAKE_CURRENT_LIST_DIR}/chswitch_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/channel_test.cpp ${CMAKE_CURRENT_LIST_DIR}/chlexport_test.cpp
  LIBS tn_setup_channel)
