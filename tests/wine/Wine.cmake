# A Windows target build's tests: the conformance table and the differential
# driver (add_drivers) as Windows programs, run under Wine (the toolchain's
# emulator) beside the stand-in host's libmx.dll and libmex.dll, where the
# modules find them.
# The emulator asks Wine with this whether it runs this architecture at all.
add_executable(wine_probe wine/wine_probe.cpp)
add_dependencies(conformance wine_probe)

set(modules)
foreach(m IN LISTS MEX_MODULES)
  list(APPEND modules $<TARGET_FILE:${m}>)
endforeach()
set(sizes)
if(MEX_HOST_SIZES STREQUAL "700")
  set(sizes --sizes700)
endif()
if(NOT "quorvane" IN_LIST MEX_MODULES)
  list(PREPEND modules -)
endif()
add_conformance_tests(${T}conformance COMMAND conformance ${sizes}
  MODULES ${modules})
set(wine_tests ${CONFORMANCE_TESTS})
# The same random calls as the Linux module's transcript, line for line.
foreach(m IN LISTS MEX_MODULES)
  add_test(NAME ${T}differential_${m}
    COMMAND differential ${m} $<TARGET_FILE:${m}> ${DIFFERENTIAL_CALLS}
            ${DIFFERENTIAL_SEED} --against "${MEX_HOST_BUILD}/transcripts/${m}.txt")
  list(APPEND wine_tests ${T}differential_${m})
endforeach()
set_tests_properties(${wine_tests} PROPERTIES
  ENVIRONMENT "WINEPREFIX=${MEX_HOST_BUILD}/wineprefix;WINEDEBUG=-all"
  SKIP_RETURN_CODE 77 RESOURCE_LOCK wine)
