# Crash handler: Qt-free, linked into every main program (and the solver).
add_library(tn_common_crash STATIC crashhandler.cpp)
target_include_directories(tn_common_crash PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(tn_common_crash PRIVATE TN_VERSION="${PROJECT_VERSION}")
target_link_libraries(tn_common_crash PUBLIC Threads::Threads)

# The crashing child and the stand-ins for the mailer and the message-box helper live in a
# folder of their own, so the stand-ins can bear the real programs' names beside the child.
set(TN_CRASH_TEST_DIR ${CMAKE_BINARY_DIR}/bin/crashtest)
add_executable(tn_crash_child crashhandler_child.cpp)
target_link_libraries(tn_crash_child PRIVATE tn_common_crash)
add_executable(tn_crash_fake_mailer crashhandler_fakeprogram.cpp)
target_compile_definitions(tn_crash_fake_mailer PRIVATE TN_FAKE_LOG_VAR="TN_FAKE_MAILER_LOG")
add_executable(tn_crash_fake_box crashhandler_fakeprogram.cpp)
target_compile_definitions(tn_crash_fake_box PRIVATE TN_FAKE_LOG_VAR="TN_FAKE_BOX_LOG")
set_target_properties(tn_crash_child tn_crash_fake_mailer tn_crash_fake_box
                      PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TN_CRASH_TEST_DIR})
set_target_properties(tn_crash_fake_mailer PROPERTIES OUTPUT_NAME tnmailer)
set_target_properties(tn_crash_fake_box PROPERTIES OUTPUT_NAME tncrashbox)

tn_add_tests(tn_common_crash_tests SOURCES crashhandler_test.cpp LIBS tn_common_crash)
target_compile_definitions(tn_common_crash_tests PRIVATE TN_CRASH_TEST_DIR="${TN_CRASH_TEST_DIR}")
add_dependencies(tn_common_crash_tests tn_crash_child tn_crash_fake_mailer tn_crash_fake_box)
