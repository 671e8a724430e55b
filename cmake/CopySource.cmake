# cmake -DFROM=<tree> -DTO=<folder> -P CopySource.cmake
# Copies the source tree for the second builds (cmake/Targets.cmake): what
# the builds read, not the build folders, the repository or Zig, which is
# linked instead.
file(COPY "${FROM}/" DESTINATION "${TO}"
  PATTERN ".git" EXCLUDE
  PATTERN "build" EXCLUDE
  PATTERN "node_modules" EXCLUDE)
if(NOT EXISTS "${TO}/tools/zig/node_modules" AND EXISTS "${FROM}/tools/zig/node_modules")
  file(CREATE_LINK "${FROM}/tools/zig/node_modules" "${TO}/tools/zig/node_modules" SYMBOLIC)
endif()
