# Cross-compiling the Windows program with MinGW-w64 (x86_64, the POSIX thread model so that
# std::thread and std::mutex work), linked statically so that nothing but the data ships.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(BEX_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BEX_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BEX_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${BEX_MINGW_PREFIX}-windres)
set(CMAKE_AR ${BEX_MINGW_PREFIX}-gcc-ar-posix CACHE FILEPATH "archiver")
set(CMAKE_RANLIB ${BEX_MINGW_PREFIX}-gcc-ranlib-posix CACHE FILEPATH "ranlib")

set(CMAKE_FIND_ROOT_PATH /usr/${BEX_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Test programs are run under Wine on the build machine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
