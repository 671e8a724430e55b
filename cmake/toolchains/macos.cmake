# macOS bundles from Linux: Zig's clang with its macOS headers compiles,
# LLVM's ld64.lld links against text stubs of the host's libraries and of
# libSystem. Included by each architecture's toolchain file after it has
# set MACOS_ARCH (the linker's name) and MACOS_MIN (the deployment target).
set(CMAKE_SYSTEM_NAME Darwin)
set(ZIG_TARGET ${CMAKE_SYSTEM_PROCESSOR}-macos.${MACOS_MIN})
include("${CMAKE_CURRENT_LIST_DIR}/zig.cmake")
find_program(CMAKE_LINKER NAMES ld64.lld ld64.lld-14 REQUIRED)
set(MACOS_LIBSYSTEM "${ZIG_DIR}/lib/libc/darwin/libSystem.11.tbd")
# No Xcode here: nothing to ask for a sysroot or SDK.
set(CMAKE_OSX_SYSROOT "" CACHE PATH "")
set(CMAKE_OSX_DEPLOYMENT_TARGET "" CACHE STRING "")
