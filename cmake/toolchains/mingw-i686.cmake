# quorvane.mexw32: 32-bit Windows, the 32-bit-size host operations.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(MINGW_TRIPLE i686-w64-mingw32)
include("${CMAKE_CURRENT_LIST_DIR}/mingw.cmake")
# SSE2 arithmetic, so that results match the other builds bit for bit
# instead of following the x87 unit's wider exponent range.
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
set(MEX_HOST_SIZES 700)
