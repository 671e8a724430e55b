# The mexmaci64 bundles: macOS on Intel processors, from 11.0 (see README:
# the oldest macOS whose headers Zig 0.11 carries; no MATLAB release that
# loads these bundles runs on an older one).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MACOS_ARCH x86_64)
set(MACOS_MIN 11.0)
# ld64.lld signs arm64 output ad hoc by itself, x86-64 output only if asked.
set(MACOS_LINK_FLAGS -adhoc_codesign)
include("${CMAKE_CURRENT_LIST_DIR}/macos.cmake")
