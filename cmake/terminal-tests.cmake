# topage_terminal_test(name source... LIBS lib...): a GoogleTest binary that
# needs a real console. In a cross build its programs run under Wine, whose
# console works only inside a pseudo-terminal, so the test runs inside a
# detached tmux session of 80 x 25 (tools/in_tmux.sh). Labelled "terminal".
function(topage_terminal_test name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  if(NOT TOPAGE_TESTS)
    return()
  endif()
  add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest)
  if(CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR)
    add_test(NAME ${name}
             COMMAND ${PROJECT_SOURCE_DIR}/tools/in_tmux.sh -t 120 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set_tests_properties(${name} PROPERTIES LABELS terminal TIMEOUT 200)
endfunction()

# topage_python_test(name script [argument...] TIMEOUT seconds [LABELS label...]):
# an end-to-end test in Python, run by TOPAGE_PYTHON, which imports the shared
# terminal harness (testing/ptyharness) through PYTHONPATH. Labelled "e2e"
# (tools/test_installed.sh runs these again with the package installed).
function(topage_python_test name script)
  cmake_parse_arguments(T "" "TIMEOUT" "LABELS" ${ARGN})
  if(NOT TOPAGE_TESTS)
    return()
  endif()
  add_test(NAME ${name} COMMAND ${TOPAGE_PYTHON} ${script} ${T_UNPARSED_ARGUMENTS})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "e2e;${T_LABELS}"
                       ENVIRONMENT "PYTHONPATH=${PROJECT_SOURCE_DIR}/testing")
endfunction()
