# A macOS target build's tests: its bundles run in the arm64 emulator by the
# superbuild's Mach-O runner programs (tests/macho/), against the Linux
# modules. Beside the delivered bundles: quorvane with the plain pair-sum loop
# and a probe bundle with the plain and the NEON pair sums behind C entry
# points, compared bit for bit on the bundles' own code.
add_library(pair_sums_probe MODULE macho/pair_sums_probe.cpp
  "${PROJECT_SOURCE_DIR}/quorvane/pair_sums.cpp"
  "${PROJECT_SOURCE_DIR}/quorvane/pair_sums_neon.cpp")
set_target_properties(pair_sums_probe PROPERTIES PREFIX "" SUFFIX ".bundle")
target_include_directories(pair_sums_probe PRIVATE "${PROJECT_SOURCE_DIR}/quorvane"
                           "${CMAKE_CURRENT_SOURCE_DIR}")
target_link_libraries(pair_sums_probe PRIVATE mexhost "${MACOS_LIBSYSTEM}")
target_link_options(pair_sums_probe PRIVATE
  "SHELL:-exported_symbol _pairSumsPlainProbe"
  "SHELL:-exported_symbol _pairSumsNeonProbe")

set(tools "${MEX_HOST_BUILD}/tools")
add_conformance_tests(${T}conformance COMMAND "${tools}/conformance_macho"
  MODULES $<TARGET_FILE:quorvane> $<TARGET_FILE:boot>)
add_test(NAME ${T}checks
  COMMAND "${tools}/macho_checks" $<TARGET_FILE:quorvane> $<TARGET_FILE:boot>
          $<TARGET_FILE:quorvane_plain> $<TARGET_FILE:pair_sums_probe>)
# The same random calls through the bundle and through the Linux module, in
# one process; boot draws with the same C library rand (the emulator serves
# the bundle's rand with the process's). A NaN that an operation makes is
# positive on arm64 and negative on x86, so there any NaN matches a NaN.
# quorvane's reference is its libc++ build; how many calls differ from the
# libstdc++ build is reported, not judged.
add_test(NAME ${T}differential_quorvane
  COMMAND "${tools}/differential_macho" quorvane $<TARGET_FILE:quorvane>
          ${DIFFERENTIAL_CALLS} ${DIFFERENTIAL_SEED} --any-nan
          --against "${MEX_HOST_BUILD}/targets/libcxx-reference/quorvane.mexa64"
          --count-against "${MEX_HOST_BUILD}/quorvane.mexa64")
add_test(NAME ${T}differential_boot
  COMMAND "${tools}/differential_macho" boot $<TARGET_FILE:boot>
          ${DIFFERENTIAL_CALLS} ${DIFFERENTIAL_SEED} --any-nan
          --against "${MEX_HOST_BUILD}/boot.mexa64")
