# Materials database access: page cipher (a VFS under the stock engine), database key,
# access layer and legacy conversion.
find_package(SQLite3 REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_package(OpenMP COMPONENTS CXX)

add_library(tn_common_db STATIC
  archive.cpp
  archivesettings.cpp
  aracrypt.cpp
  dbcodec.cpp
  dbconvert.cpp
)
target_include_directories(tn_common_db PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tn_common_db PUBLIC tn_base SQLite::SQLite3 OpenSSL::Crypto)
if(OpenMP_CXX_FOUND)
  target_link_libraries(tn_common_db PRIVATE OpenMP::OpenMP_CXX)
endif()

# The installation data ships beside the programs, where they look for it.
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/tnmatdb.conf ${CMAKE_BINARY_DIR}/bin/tnmatdb.conf COPYONLY)

tn_add_tests(tn_common_db_tests
  SOURCES aracrypt_test.cpp dbcodec_test.cpp archive_test.cpp dbconvert_test.cpp
  LIBS tn_common_db)
