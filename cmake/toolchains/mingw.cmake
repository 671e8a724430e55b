# Windows modules from Linux with MinGW-w64: included by the toolchain file
# of each architecture after it has set MINGW_TRIPLE.
set(CMAKE_SYSTEM_NAME Windows)
# The win32 thread model: the modules need no threads, and so import
# nothing beyond the system's DLLs and the host's two.
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-win32)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)
set(CMAKE_DLLTOOL ${MINGW_TRIPLE}-dlltool)
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The C++ runtime is linked into every module and program: they need no
# MinGW DLL beside them. No default system libraries: a module imports
# only what it calls.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -static)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -static)
set(CMAKE_CXX_STANDARD_LIBRARIES "" CACHE STRING "")
# Cross-built test programs run under Wine: tests/wine/run.sh skips when
# Wine cannot run this architecture's programs.
set(CMAKE_CROSSCOMPILING_EMULATOR bash "${CMAKE_CURRENT_LIST_DIR}/../../tests/wine/run.sh")
