# Cross-compiles the Windows build with Debian's mingw-w64 (the -posix compilers,
# which GoogleTest and std::thread need) and runs its programs under Wine.
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TOPAGE_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TOPAGE_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOPAGE_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TOPAGE_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TOPAGE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program carries its runtime: Wine finds no mingw DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# ctest and CMake run the built programs through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
