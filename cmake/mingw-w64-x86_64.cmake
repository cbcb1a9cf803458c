# Cross-build for 64-bit Windows with Debian's MinGW-w64 (POSIX thread model, so
# that std::thread and std::mutex are available). Everything is linked statically,
# so the executables run alone, without the MinGW runtime DLLs beside them.
#
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DCMAKE_FIND_ROOT_PATH=/path/to/windows/dependencies
#
# Tests run under Wine through scripts/wine-run.sh, the cross-compiling emulator.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TAKTWERK_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TAKTWERK_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TAKTWERK_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TAKTWERK_MINGW_TRIPLET}-windres)

# The MinGW system root and any folders given on the command line (the prefix of
# the dependencies built for Windows); host libraries are never searched.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${TAKTWERK_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# An 8 MiB stack for the main thread and every thread started without a size, as
# on Linux; the Windows default of 1-2 MiB overflows on inputs that Linux handles
# (the JSON parser recurses once per nesting level).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--stack,8388608")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
