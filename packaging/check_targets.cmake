# cmake -DTARGETS=<names> -DDIR=<targets folder> -P check_targets.cmake
# Fails unless every target build has been configured and so has tests that
# CTest runs (a missing folder would silently drop them).
foreach(name IN LISTS TARGETS)
  if(NOT EXISTS "${DIR}/${name}/CTestTestfile.cmake")
    message(FATAL_ERROR "the ${name} build has no tests: ${DIR}/${name}")
  endif()
  message(STATUS "${name}: configured, its tests included")
endforeach()
