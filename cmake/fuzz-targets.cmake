# topage_fuzz_target(name source... LIBS lib...): a libFuzzer program, built
# only with TOPAGE_FUZZ (clang); tools/fuzz.sh builds and runs every one.
function(topage_fuzz_target name)
  cmake_parse_arguments(F "" "" "LIBS" ${ARGN})
  if(NOT TOPAGE_FUZZ)
    return()
  endif()
  add_executable(${name} ${F_UNPARSED_ARGUMENTS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
endfunction()
