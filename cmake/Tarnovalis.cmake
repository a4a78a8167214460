# Helpers shared by every folder's CMakeLists.txt.
include(GoogleTest)

# tn_add_tests(<name> SOURCES a_test.cpp ... LIBS lib ... [ENV VAR=value ...])
# Builds one test executable per library and registers its cases with CTest.
function(tn_add_tests name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE TN_TESTDATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/testdata")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES TIMEOUT 300)
  # The environment is set by a script CTest runs after discovery: a list passed through
  # the discovery's PROPERTIES loses all but its first item.
  set(env "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
  foreach(e IN LISTS T_ENV)
    string(APPEND env ";${e}")
  endforeach()
  set(envfile ${CMAKE_CURRENT_BINARY_DIR}/${name}_env.cmake)
  file(WRITE ${envfile}
    "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${env}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${envfile})
endfunction()

# tn_find_python_sci(<var>): a Python 3 interpreter with numpy and scipy (the Debian packages
# python3-numpy and python3-scipy, which scripts/bootstrap installs), for tests that check
# against them. A python3 earlier on PATH (a pyenv, a venv) may lack them; the system one is
# tried next.
function(tn_find_python_sci var)
  if(DEFINED CACHE{TN_PYTHON_SCI})
    set(${var} ${TN_PYTHON_SCI} PARENT_SCOPE)
    return()
  endif()
  find_package(Python3 COMPONENTS Interpreter REQUIRED)
  set(found "")
  foreach(candidate ${Python3_EXECUTABLE} /usr/bin/python3)
    execute_process(COMMAND ${candidate} -c "import numpy, scipy.ndimage" RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
    if(rc EQUAL 0)
      set(found ${candidate})
      break()
    endif()
  endforeach()
  if(NOT found)
    message(WARNING "No python3 with numpy and scipy (scripts/bootstrap installs them); their tests will fail")
    set(found ${Python3_EXECUTABLE})
  endif()
  set(TN_PYTHON_SCI ${found} CACHE FILEPATH "Python 3 with numpy and scipy, for tests")
  set(${var} ${found} PARENT_SCOPE)
endfunction()
