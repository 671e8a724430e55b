# A macOS target build's tests: its bundles run by the superbuild's Mach-O
# runner programs (tests/macho/): arm64 bundles in the arm64 emulator,
# x86-64 bundles natively. Against the Linux modules: quorvane's reference is
# its libc++ build (the bundles use libc++, whose selection step leaves
# another order than libstdc++'s; how many calls differ from the libstdc++
# build is reported, not judged); boot draws with this process's C library
# rand, served to the bundle, as the Linux module does. A NaN that an
# operation makes is positive on arm64 and negative on x86, so there any NaN
# matches a NaN.
set(tools "${MEX_HOST_BUILD}/tools")
add_conformance_tests(${T}conformance COMMAND "${tools}/conformance_macho"
  MODULES $<TARGET_FILE:quorvane> $<TARGET_FILE:boot>)

# add_bundle_differential(<suffix> <quorvane target> <boot target>): the same
# random calls through the bundle and through the Linux module, in one
# process.
function(add_bundle_differential suffix quorvane boot)
  add_test(NAME ${T}differential_quorvane${suffix}
    COMMAND "${tools}/differential_macho" quorvane $<TARGET_FILE:${quorvane}>
            ${DIFFERENTIAL_CALLS} ${DIFFERENTIAL_SEED} --any-nan
            --against "${MEX_HOST_BUILD}/targets/libcxx-reference/quorvane.mexa64"
            --count-against "${MEX_HOST_BUILD}/quorvane.mexa64")
  add_test(NAME ${T}differential_boot${suffix}
    COMMAND "${tools}/differential_macho" boot $<TARGET_FILE:${boot}>
            ${DIFFERENTIAL_CALLS} ${DIFFERENTIAL_SEED} --any-nan
            --against "${MEX_HOST_BUILD}/boot.mexa64")
endfunction()
add_bundle_differential("" quorvane boot)

if(MEX_EXT STREQUAL "mexmaci64")
  # The delivered bundles take the AVX2 pair sums and count tree where the
  # processor has AVX2; these take the SSE2 ones on any processor.
  add_bundle_differential(_sse2 quorvane_sse2 boot_sse2)
  add_test(NAME ${T}checks
    COMMAND "${tools}/macho_checks" $<TARGET_FILE:quorvane> $<TARGET_FILE:boot>)
  set_tests_properties(${T}checks PROPERTIES SKIP_RETURN_CODE 77)
  return()
endif()

# arm64: beside the delivered bundles, quorvane with the plain pair-sum loop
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
add_test(NAME ${T}checks
  COMMAND "${tools}/macho_checks" $<TARGET_FILE:quorvane> $<TARGET_FILE:boot>
          $<TARGET_FILE:quorvane_plain> $<TARGET_FILE:pair_sums_probe>)
