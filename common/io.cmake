# Compressed container, XML element tree and model summary tree.
find_package(ZLIB REQUIRED)
find_package(pugixml REQUIRED)

set(_io ${CMAKE_CURRENT_LIST_DIR})
add_library(tn_common_io STATIC ${_io}/file.cpp ${_io}/filezif.cpp ${_io}/xmlelem.cpp ${_io}/textxml.cpp)
target_include_directories(tn_common_io PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tn_common_io PUBLIC tn_base PRIVATE ZLIB::ZLIB pugixml::pugixml)

tn_add_tests(tn_common_io_tests
  SOURCES ${_io}/file_test.cpp ${_io}/filezif_test.cpp ${_io}/xmlelem_test.cpp ${_io}/textxml_test.cpp
  LIBS tn_common_io ZLIB::ZLIB)

# Throughput of the container on field-like data; built, not run as a test.
find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(tn_zif_bench ${_io}/zif_bench.cpp)
  target_link_libraries(tn_zif_bench PRIVATE tn_common_io ZLIB::ZLIB benchmark::benchmark)
endif()
