# GNU Octave MEX files from the same sources, bound to Octave's own mex.h.
# They go to build/octave/ in the source tree with their help files, the
# folder a user adds to Octave's path.
find_program(MKOCTFILE mkoctfile)
find_program(OCTAVE_CLI octave-cli)
if(NOT MKOCTFILE OR NOT OCTAVE_CLI)
  message(STATUS "Octave not found: the Octave modules are not built")
  return()
endif()

set(OCTAVE_OUT "${PROJECT_SOURCE_DIR}/build/octave")
# The build's one set of flags; mkoctfile takes them from CXXFLAGS.
list(JOIN MEX_CXXFLAGS " " OCTAVE_CXXFLAGS)
if(CMAKE_COMPILE_WARNING_AS_ERROR)
  string(APPEND OCTAVE_CXXFLAGS " -Werror")
endif()

# add_octave_mex(<name>): <name>.mex from the module's one list of sources.
function(add_octave_mex name)
  string(TOUPPER "${name}" upper)
  set(sources ${MEX_${upper}_SOURCES})
  file(GLOB headers "${PROJECT_SOURCE_DIR}/${name}/*.h" "${PROJECT_SOURCE_DIR}/host/*.h")
  set(includes "-I${PROJECT_SOURCE_DIR}/host" "-I${PROJECT_SOURCE_DIR}/${name}")
  set(mex "${OCTAVE_OUT}/${name}.mex")
  set(help "${PROJECT_SOURCE_DIR}/octave/${name}.m")
  add_custom_command(OUTPUT "${mex}" "${OCTAVE_OUT}/${name}.m"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${OCTAVE_OUT}"
    COMMAND "${CMAKE_COMMAND}" -E env "CXXFLAGS=${OCTAVE_CXXFLAGS}"
            "${MKOCTFILE}" --mex -DMEXHOST_OCTAVE ${includes} ${sources}
            -o "${mex}"
    COMMAND "${CMAKE_COMMAND}" -E copy "${help}" "${OCTAVE_OUT}/${name}.m"
    DEPENDS ${sources} ${headers} "${help}"
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    COMMENT "Octave MEX file ${name}.mex"
    VERBATIM)
  add_custom_target(${name}_octave ALL DEPENDS "${mex}")
endfunction()

foreach(name IN LISTS MEX_MODULE_NAMES)
  add_octave_mex(${name})
endforeach()

# The M functions beside the modules, where the main job runs the demo, and
# bootconf's private folder.
set(m_files)
file(GLOB private_m RELATIVE "${PROJECT_SOURCE_DIR}/octave" CONFIGURE_DEPENDS
     "${PROJECT_SOURCE_DIR}/octave/private/*.m")
foreach(name bootconf.m demo_bootstrap.m ${private_m})
  get_filename_component(folder "${OCTAVE_OUT}/${name}" DIRECTORY)
  add_custom_command(OUTPUT "${OCTAVE_OUT}/${name}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${folder}"
    COMMAND "${CMAKE_COMMAND}" -E copy "${PROJECT_SOURCE_DIR}/octave/${name}" "${folder}/"
    DEPENDS "${PROJECT_SOURCE_DIR}/octave/${name}"
    VERBATIM)
  list(APPEND m_files "${OCTAVE_OUT}/${name}")
endforeach()
add_custom_target(demo_octave ALL DEPENDS ${m_files})
add_dependencies(boot_octave demo_octave)

if(MEX_BUILD_TESTS)
  # The many-cores recipe (docs/parallel.md) with the parallel package.
  add_test(NAME octave_parallel_recipe
    COMMAND "${OCTAVE_CLI}" --no-gui --no-init-file --no-history --quiet
            "${PROJECT_SOURCE_DIR}/octave/parallel_recipe_test.m"
    WORKING_DIRECTORY "${OCTAVE_OUT}")
  set_tests_properties(octave_parallel_recipe PROPERTIES SKIP_RETURN_CODE 77)
  # bootconf's 'workers': the same results with 0, 1 and 2 worker processes.
  add_test(NAME octave_workers
    COMMAND "${OCTAVE_CLI}" --no-gui --no-init-file --no-history --quiet
            "${PROJECT_SOURCE_DIR}/octave/workers_test.m"
    WORKING_DIRECTORY "${OCTAVE_OUT}")
  set_tests_properties(octave_workers PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)
  # The cluster recipe (docs/parallel.md): one server of the parallel
  # package on this machine, the blocks run over it from a client.
  add_test(NAME octave_cluster_recipe
    COMMAND "${PYTHON3}" "${PROJECT_SOURCE_DIR}/tests/octave_cluster_test.py" "${OCTAVE_OUT}")
  set_tests_properties(octave_cluster_recipe PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300
                       RUN_SERIAL ON)
  # Ctrl-C in an interactive Octave stops a long quorvane or boot call.
  add_test(NAME octave_interrupt
    COMMAND "${PYTHON3}" "${PROJECT_SOURCE_DIR}/tests/octave_interrupt_test.py" "${OCTAVE_OUT}")
  set_tests_properties(octave_interrupt PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
  # The %! tests in the help files, run inside Octave.
  add_test(NAME octave_tests
    COMMAND "${OCTAVE_CLI}" --no-gui --no-init-file --no-history --quiet
            "${PROJECT_SOURCE_DIR}/octave/run_tests.m"
    WORKING_DIRECTORY "${OCTAVE_OUT}")
endif()
