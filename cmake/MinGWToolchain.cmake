# Cross-compiles for Windows x86-64 with Debian's MinGW-w64 compilers (the posix-threads
# variant: the framework needs std::thread and std::mutex). Used by scripts/windows.sh for
# the third-party libraries and for Torvel itself.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_mingw}-windres)

# Libraries and headers come only from the MinGW root; programs only from the build machine.
# Packages may come from both: the framework's CMake package is a build-machine package.
set(CMAKE_FIND_ROOT_PATH /usr/${_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# CTest runs the Windows programs through Wine (by a script that starts a program again
# when Wine failed to start it).
find_program(TORVEL_WINE wine)
if(TORVEL_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh")
endif()

# The compiler's runtime is linked in, so the modules need none of its DLLs
# (libgcc_s_seh-1.dll, libstdc++-6.dll, libwinpthread-1.dll) at run time.
set(_static "-static-libgcc -static-libstdc++ -static")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_static}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_static}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${_static}")
unset(_static)
unset(_mingw)
