# The topage program: its flow and the lister's start, linked with the terminal backend.
add_library(app STATIC program.cpp startlister.cpp startlister_${TOPAGE_PLATFORM}.cpp)
target_link_libraries(app PUBLIC notices conversion console textbasics)

# The command line, and what it asks for carried out.
add_library(app_cmdline STATIC cmdline.cpp topagemain.cpp)
target_link_libraries(app_cmdline PUBLIC app textbasics)
target_compile_definitions(app_cmdline PUBLIC TOPAGE_VERSION="${PROJECT_VERSION}")

add_executable(topage main_${TOPAGE_PLATFORM}.cpp)
target_link_libraries(topage PRIVATE app_cmdline app console ${TOPAGE_CONSOLE_BACKEND})
set_target_properties(topage PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TOPAGE_BIN_DIR})
if(WIN32)
  # The main thread reserves 32,000,000 bytes of stack.
  target_link_options(topage PRIVATE -Wl,--stack,32000000)
endif()

topage_test(startlister_test startlister_test.cpp LIBS app console console_memory)
topage_test(program_test program_test.cpp LIBS app console console_memory)
if(TARGET program_test)
  # The texts are checked against the Hungarian of the README.
  target_compile_definitions(program_test PRIVATE TOPAGE_README="${PROJECT_SOURCE_DIR}/README.md")
endif()
topage_test(topage_cmdline_test cmdline_test.cpp LIBS app_cmdline console_memory)

if(TOPAGE_TESTS AND NOT WIN32)
  add_test(NAME topage_e2e
           COMMAND ${TOPAGE_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/topage_e2e_test.py ${TOPAGE_BIN_DIR})
  set_tests_properties(topage_e2e PROPERTIES TIMEOUT 300)
  add_test(NAME handover_e2e
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/e2e/handover_e2e_test.py ${TOPAGE_BIN_DIR})
  set_tests_properties(handover_e2e PROPERTIES TIMEOUT 900)
  add_test(NAME topage_cmdline_e2e
           COMMAND ${TOPAGE_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/cmdline_e2e_test.py ${TOPAGE_BIN_DIR})
  set_tests_properties(topage_cmdline_e2e PROPERTIES TIMEOUT 300)
endif()

if(WIN32)
  topage_test(startlister_win32_test startlister_win32_test.cpp LIBS app console console_memory)
endif()
if(TOPAGE_TESTS AND WIN32 AND CMAKE_CROSSCOMPILING)
  add_test(NAME topage_wine_e2e
           COMMAND ${TOPAGE_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/topage_wine_e2e_test.py ${TOPAGE_BIN_DIR})
  set_tests_properties(topage_wine_e2e PROPERTIES LABELS terminal TIMEOUT 600)
endif()
