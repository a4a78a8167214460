# Helpers shared by every folder's CMakeLists.txt.
include(GoogleTest)

# Every test runs with a home of its own inside the build tree, never the user's: settings,
# documents, caches and runtime files of the programs and tools the tests start land there.
# CTest runs this script when it reads the test lists (the top folder's and each test
# executable's), and the tests inherit CTest's environment.
set(TN_TEST_HOME ${CMAKE_BINARY_DIR}/test-home)
set(TN_TEST_HOME_SCRIPT ${CMAKE_BINARY_DIR}/TestHome.cmake)
file(WRITE ${TN_TEST_HOME_SCRIPT} "set(_home [==[${TN_TEST_HOME}]==])
foreach(_dir .config .local/share .local/state .cache Documents run)
  file(MAKE_DIRECTORY \"\${_home}/\${_dir}\")
endforeach()
# The runtime folder must be the user's alone.
file(CHMOD \"\${_home}/run\" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(ENV{HOME} \"\${_home}\")
set(ENV{XDG_CONFIG_HOME} \"\${_home}/.config\")
set(ENV{XDG_DATA_HOME} \"\${_home}/.local/share\")
set(ENV{XDG_STATE_HOME} \"\${_home}/.local/state\")
set(ENV{XDG_CACHE_HOME} \"\${_home}/.cache\")
set(ENV{XDG_RUNTIME_DIR} \"\${_home}/run\")
# The documents folder (crash dumps, the post-processor's exports) is ~/Documents unless the
# user-dirs file names another: the one of the test home names none.
")
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES ${TN_TEST_HOME_SCRIPT})

# tn_add_tests(<name> SOURCES a_test.cpp ... LIBS lib ... [ENV VAR=value ...])
# Builds one test executable per library and registers its cases with CTest, one test per
# case under its own name ("Suite.Case"). ENV values may hold generator expressions.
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
  # the discovery's PROPERTIES loses all but its first item. The script is written once every
  # folder has been read, so that tn_test_cases may add to it from anywhere.
  set(envfile ${CMAKE_CURRENT_BINARY_DIR}/${name}_env.cmake)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${envfile})
  set_property(GLOBAL APPEND PROPERTY TN_TEST_EXECUTABLES ${name})
  set_property(GLOBAL PROPERTY TN_TESTS_ENVFILE_${name} ${envfile})
  set_property(GLOBAL PROPERTY TN_TESTS_ENV_${name} "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;${T_ENV}")
endfunction()

# tn_test_cases(<test executable> <regex> [ENV VAR=value ...] [FIXTURES_REQUIRED fixture ...]
#               [TIMEOUT seconds])
# Settings of the cases of a tn_add_tests executable whose "Suite.Case" name matches <regex>,
# on top of the executable's own: cases that need what another test makes (a solver run's
# folder, the path of a program) are registered once, under their own names, and run after it.
# May be called from any folder.
function(tn_test_cases name regex)
  cmake_parse_arguments(C "" "TIMEOUT" "ENV;FIXTURES_REQUIRED" ${ARGN})
  get_property(count GLOBAL PROPERTY TN_TEST_CASES_${name})
  if(NOT count)
    set(count 0)
  endif()
  math(EXPR count "${count} + 1")
  set_property(GLOBAL PROPERTY TN_TEST_CASES_${name} ${count})
  set_property(GLOBAL PROPERTY TN_TEST_CASES_${name}_${count}_REGEX "${regex}")
  set_property(GLOBAL PROPERTY TN_TEST_CASES_${name}_${count}_ENV "${C_ENV}")
  set_property(GLOBAL PROPERTY TN_TEST_CASES_${name}_${count}_FIXTURES "${C_FIXTURES_REQUIRED}")
  set_property(GLOBAL PROPERTY TN_TEST_CASES_${name}_${count}_TIMEOUT "${C_TIMEOUT}")
endfunction()

# Writes each test executable's environment script (deferred to the end of the top folder).
function(_tn_write_test_envs)
  get_property(names GLOBAL PROPERTY TN_TEST_EXECUTABLES)
  foreach(name IN LISTS names)
    get_property(envfile GLOBAL PROPERTY TN_TESTS_ENVFILE_${name})
    get_property(env GLOBAL PROPERTY TN_TESTS_ENV_${name})
    list(REMOVE_ITEM env "")
    set(text "include([==[${TN_TEST_HOME_SCRIPT}]==])\nif(${name}_TESTS)\n")
    string(APPEND text "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT [==[${env}]==])\n")
    get_property(count GLOBAL PROPERTY TN_TEST_CASES_${name})
    if(count)
      string(APPEND text "  foreach(test IN LISTS ${name}_TESTS)\n")
      foreach(i RANGE 1 ${count})
        get_property(regex GLOBAL PROPERTY TN_TEST_CASES_${name}_${i}_REGEX)
        get_property(groupenv GLOBAL PROPERTY TN_TEST_CASES_${name}_${i}_ENV)
        get_property(fixtures GLOBAL PROPERTY TN_TEST_CASES_${name}_${i}_FIXTURES)
        get_property(timeout GLOBAL PROPERTY TN_TEST_CASES_${name}_${i}_TIMEOUT)
        # Lists go into the script as bracket arguments: one argument, items kept apart.
        set(props "ENVIRONMENT [==[${env};${groupenv}]==]")
        if(fixtures)
          string(APPEND props " FIXTURES_REQUIRED [==[${fixtures}]==]")
        endif()
        if(timeout)
          string(APPEND props " TIMEOUT ${timeout}")
        endif()
        string(APPEND text "    if(test MATCHES [==[${regex}]==])\n"
                           "      set_tests_properties(\"\${test}\" PROPERTIES ${props})\n    endif()\n")
      endforeach()
      string(APPEND text "  endforeach()\n")
    endif()
    string(APPEND text "endif()\n")
    file(GENERATE OUTPUT ${envfile} CONTENT "${text}")
  endforeach()
endfunction()

# Once every folder has been read: the environment scripts of the test programs.
function(_tn_finish_tests)
  _tn_write_test_envs()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _tn_finish_tests)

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
