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

# The second builds work from a copy of the source tree in a folder of its
# own, made afresh at every build: nothing delivered may depend on where the
# tree or the build lies. Zig is not copied: a link to the tree's.
# (Made at configure time too: the second builds are configured from it.)
set(MEX_AGAIN_SOURCE "${CMAKE_BINARY_DIR}/again-source")
set(copy_source "${CMAKE_COMMAND}" "-DFROM=${PROJECT_SOURCE_DIR}" "-DTO=${MEX_AGAIN_SOURCE}"
    -P "${PROJECT_SOURCE_DIR}/cmake/CopySource.cmake")
execute_process(COMMAND ${copy_source} COMMAND_ERROR_IS_FATAL ANY)
add_custom_target(again_source COMMAND ${copy_source} VERBATIM)

# mex_target(<name> <toolchain or NATIVE> <extension> [MODULE <one>]
#            [DEFINITION <d>] [NO_TESTS] [AGAIN])
# AGAIN: a second build, from the copy of the tree.
function(mex_target name toolchain ext)
  cmake_parse_arguments(ARG "NO_TESTS;AGAIN" "MODULE;DEFINITION" "" ${ARGN})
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
  set(source "${PROJECT_SOURCE_DIR}")
  if(ARG_AGAIN)
    set(source "${MEX_AGAIN_SOURCE}")
  endif()
  if(toolchain STREQUAL "NATIVE")
    # This build's own compiler, as for its own modules.
    list(APPEND args "-DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}")
  else()
    list(APPEND args "-DCMAKE_TOOLCHAIN_FILE=${source}/cmake/toolchains/${toolchain}.cmake")
  endif()
  ExternalProject_Add(target_${name}
    SOURCE_DIR "${source}"
    BINARY_DIR "${dir}"
    LIST_SEPARATOR |
    CMAKE_ARGS ${args}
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
  if(ARG_AGAIN)
    add_dependencies(target_${name} again_source)
  endif()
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
# Every delivered module built a second time from scratch, from the copy of
# the tree, in folders of their own: the same bytes (packaging/ compares
# them, and the release files made from them).
mex_target(mexw32-again mingw-i686 mexw32 NO_TESTS AGAIN)
mex_target(mexw64-again mingw-x86_64 mexw64 NO_TESTS AGAIN)
mex_target(mexa64-again NATIVE mexa64 NO_TESTS AGAIN)
mex_target(mexmaca64-again macos-arm64 mexmaca64 NO_TESTS AGAIN)
mex_target(mexmaci64-again macos-x86_64 mexmaci64 NO_TESTS AGAIN)
# quorvane's selection step is the standard library's, and libc++ leaves the
# values in another order than libstdc++, so the sums of some slices differ
# in their last bits: the bundles' reference is quorvane for Linux built with
# the libc++ the bundles are built with, with the plain pair-sum loop (the
# same bits as the vector paths).
mex_target(libcxx-reference linux-libcxx mexa64 MODULE quorvane
  DEFINITION QUORVANE_PLAIN_PAIR_SUMS NO_TESTS)
