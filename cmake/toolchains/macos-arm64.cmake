# The mexmaca64 bundles: macOS 11 (the first release on Apple silicon).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(MACOS_ARCH arm64)
set(MACOS_MIN 11.0)
include("${CMAKE_CURRENT_LIST_DIR}/macos.cmake")
