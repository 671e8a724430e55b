# The builds of the other targets: each configured from this same tree with
# its toolchain file (cmake/toolchains/), built as part of this build, its
# tests run with this build's tests (CTest reads its folder). Their modules
# land in targets/<name>/.
include(ExternalProject)
set(MEX_TARGETS_DIR "${CMAKE_BINARY_DIR}/targets")
set(MEX_TARGET_TESTS "${MEX_TARGETS_DIR}/CTestTargets.cmake")
file(WRITE "${MEX_TARGET_TESTS}" "# The target builds' tests.\n")
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY
  TEST_INCLUDE_FILES "${MEX_TARGET_TESTS}")
set(MEX_TARGETS_WITH_TESTS)
# The delivered modules' extensions (a target named by its extension), and
# those built a second time (<extension>-again) to compare the bytes.
set(MEX_TARGET_EXTENSIONS)
set(MEX_REBUILT_EXTENSIONS)

# mex_target(<name> <toolchain> <extension> [MODULE <one>] [DEFINITION <d>]
#            [NO_TESTS])
function(mex_target name toolchain ext)
  cmake_parse_arguments(ARG "NO_TESTS" "MODULE;DEFINITION" "" ${ARGN})
  set(modules ${MEX_MODULE_NAMES})
  if(ARG_MODULE)
    set(modules ${ARG_MODULE})
  endif()
  # On the command line, so that a change reaches an existing build too.
  list(JOIN modules "|" module_list)
  set(args "-DMEX_MODULES=${module_list}"
           "-DMEX_MODULE_DEFINITIONS=${ARG_DEFINITION}")
  set(tests ON)
  if(ARG_NO_TESTS)
    set(tests OFF)
  endif()
  set(dir "${MEX_TARGETS_DIR}/${name}")
  set(files ${modules})
  list(TRANSFORM files PREPEND "${dir}/")
  list(TRANSFORM files APPEND ".${ext}")
  ExternalProject_Add(target_${name}
    SOURCE_DIR "${PROJECT_SOURCE_DIR}"
    BINARY_DIR "${dir}"
    LIST_SEPARATOR |
    CMAKE_ARGS "-DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchains/${toolchain}.cmake"
      ${args}
    CMAKE_CACHE_ARGS
      "-DMEX_BUILD_TESTS:BOOL=${tests}"
      "-DMEX_BUILD_OCTAVE:BOOL=OFF"
      "-DMEX_HOST_BUILD:PATH=${CMAKE_BINARY_DIR}"
      "-DMEX_TARGET_NAME:STRING=${name}"
      "-DCMAKE_COMPILE_WARNING_AS_ERROR:BOOL=${CMAKE_COMPILE_WARNING_AS_ERROR}"
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${files}
    INSTALL_COMMAND "")
  # The bundles' manifests are made by this build's tools (packaging/).
  add_dependencies(target_${name} manifests)
  if(tests)
    file(APPEND "${MEX_TARGET_TESTS}" "subdirs(\"${dir}\")\n")
    set(MEX_TARGETS_WITH_TESTS ${MEX_TARGETS_WITH_TESTS} ${name} PARENT_SCOPE)
  endif()
  if(name STREQUAL ext)
    set(MEX_TARGET_EXTENSIONS ${MEX_TARGET_EXTENSIONS} ${ext} PARENT_SCOPE)
  elseif(name STREQUAL "${ext}-again")
    set(MEX_REBUILT_EXTENSIONS ${MEX_REBUILT_EXTENSIONS} ${ext} PARENT_SCOPE)
  endif()
endfunction()

mex_target(mexw32 mingw-i686 mexw32)
mex_target(mexw64 mingw-x86_64 mexw64)
mex_target(mexmaca64 macos-arm64 mexmaca64)
mex_target(mexmaci64 macos-x86_64 mexmaci64)
# Built a second time from scratch, in their own folders: the same bytes.
mex_target(mexmaca64-again macos-arm64 mexmaca64 NO_TESTS)
mex_target(mexmaci64-again macos-x86_64 mexmaci64 NO_TESTS)
# quorvane's selection step is the standard library's, and libc++ leaves the
# values in another order than libstdc++, so the sums of some slices differ
# in their last bits: the bundles' reference is quorvane for Linux built with
# the libc++ the bundles are built with, with the plain pair-sum loop (the
# same bits as the vector paths).
mex_target(libcxx-reference linux-libcxx mexa64 MODULE quorvane
  DEFINITION QUORVANE_PLAIN_PAIR_SUMS NO_TESTS)
