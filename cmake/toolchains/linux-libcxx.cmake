# Linux x86-64 modules built with Zig's clang and libc++ (glibc 2.17): the
# reference the macOS bundles, which use libc++ too, are compared with.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZIG_TARGET x86_64-linux-gnu.2.17)
include("${CMAKE_CURRENT_LIST_DIR}/zig.cmake")
# Zig's linker takes no version script (nor -z defs): this module, never
# delivered, exports all it defines.
set(MEX_LINKER_TAKES_NO_VERSION_SCRIPT ON)
