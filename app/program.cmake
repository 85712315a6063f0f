# The topage program: its flow and the lister's start, linked with the terminal backend.
add_library(app STATIC program.cpp startlister.cpp startlister_${TOPAGE_PLATFORM}.cpp)
target_link_libraries(app PUBLIC notices conversion console textbasics)

# The command line, and what it asks for carried out.
add_library(app_cmdline STATIC cmdline.cpp topagemain.cpp)
target_link_libraries(app_cmdline PUBLIC app textbasics)
target_compile_definitions(app_cmdline PUBLIC TOPAGE_VERSION="${PROJECT_VERSION}")

add_executable(topage main_${TOPAGE_PLATFORM}.cpp)
target_link_libraries(topage PRIVATE app_cmdline app console ${TOPAGE_CONSOLE_BACKEND})
target_link_options(topage PRIVATE ${TOPAGE_PROGRAM_LINK_OPTIONS})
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

if(NOT WIN32)
  topage_python_test(topage_e2e ${CMAKE_CURRENT_SOURCE_DIR}/e2e/topage_e2e_test.py ${TOPAGE_BIN_DIR} TIMEOUT 300)
  topage_python_test(handover_e2e ${CMAKE_CURRENT_SOURCE_DIR}/e2e/handover_e2e_test.py ${TOPAGE_BIN_DIR} TIMEOUT 900)
  topage_python_test(pagefile_e2e ${CMAKE_CURRENT_SOURCE_DIR}/e2e/pagefile_e2e_test.py ${TOPAGE_BIN_DIR}
                     TIMEOUT 600)
  topage_python_test(topage_cmdline_e2e ${CMAKE_CURRENT_SOURCE_DIR}/e2e/cmdline_e2e_test.py ${TOPAGE_BIN_DIR}
                     TIMEOUT 300)
endif()

if(WIN32)
  topage_test(startlister_win32_test startlister_win32_test.cpp LIBS app console console_memory)
  # Starts the program itself, found from the test program's own folder.
  topage_test(pipedanswers_win32_test pipedanswers_win32_test.cpp LIBS textbasics)
  if(TARGET pipedanswers_win32_test)
    file(RELATIVE_PATH topage_from_test ${CMAKE_CURRENT_BINARY_DIR} ${TOPAGE_BIN_DIR}/topage.exe)
    target_compile_definitions(pipedanswers_win32_test PRIVATE TOPAGE_EXE_FROM_TEST="${topage_from_test}")
    add_dependencies(pipedanswers_win32_test topage)
  endif()
endif()
if(WIN32 AND CMAKE_CROSSCOMPILING)
  topage_python_test(topage_wine_e2e ${CMAKE_CURRENT_SOURCE_DIR}/e2e/topage_wine_e2e_test.py ${TOPAGE_BIN_DIR}
                     TIMEOUT 600 LABELS terminal)
endif()
