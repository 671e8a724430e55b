# The release: the Octave package quorvane-<version>.tar.gz and one MATLAB
# archive per platform, quorvane-<version>-<platform>.zip, all in
# build/<preset>/dist/. What each holds is listed here, once; release.py only
# packs a staged folder, reproducibly.
#
# Included twice (packaging/CMakeLists.txt): RELEASE_SET "" makes the
# delivered files in dist/ from the modules of this build and the target
# builds; RELEASE_SET "-again" makes them in dist-again/, staged in a folder
# of their own, from the modules of the second builds (cmake/Targets.cmake).
string(REPLACE "-" "_" SET_SUFFIX "${RELEASE_SET}")
set(DIST "${CMAKE_BINARY_DIR}/dist${RELEASE_SET}")
set(RELEASE_PY "${CMAKE_CURRENT_SOURCE_DIR}/release.py")
set(RELEASE_WORK "${CMAKE_CURRENT_BINARY_DIR}/release${RELEASE_SET}")
# The release files, by name, and the targets that make them; SHA256SUMS
# lists them.
set(RELEASE_FILES)
set(RELEASE_TARGETS)
set(TOP "quorvane-${PROJECT_VERSION}")

# release_archive(<target> <file> <zip|tar.gz> <dest> <source>...): stages
# each source as <top folder>/<dest> and packs the folder into dist/<file>.
function(release_archive target file format)
  set(stage "${RELEASE_WORK}/${file}.stage")
  set(commands COMMAND "${CMAKE_COMMAND}" -E rm -rf "${stage}")
  set(depends)
  set(pairs ${ARGN})
  list(LENGTH pairs count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET pairs ${i} dest)
    list(GET pairs ${j} source)
    get_filename_component(dir "${stage}/${TOP}/${dest}" DIRECTORY)
    list(APPEND commands
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${dir}"
      COMMAND "${CMAKE_COMMAND}" -E copy "${source}" "${stage}/${TOP}/${dest}")
    list(APPEND depends "${source}")
  endforeach()
  add_custom_command(OUTPUT "${DIST}/${file}"
    ${commands}
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${DIST}"
    COMMAND "${PYTHON3}" "${RELEASE_PY}" pack ${format} "${stage}"
            "${DIST}/${file}" "${QUORVANE_RELEASE_DATE}"
    DEPENDS ${depends} "${RELEASE_PY}"
    COMMENT "Packing ${file}"
    VERBATIM)
  add_custom_target(${target}${SET_SUFFIX} ALL DEPENDS "${DIST}/${file}")
  set(RELEASE_FILES ${RELEASE_FILES} ${file} PARENT_SCOPE)
  set(RELEASE_TARGETS ${RELEASE_TARGETS} ${target}${SET_SUFFIX} PARENT_SCOPE)
endfunction()

# ---- Octave package ----------------------------------------------------------
configure_file(octave/DESCRIPTION.in "${RELEASE_WORK}/DESCRIPTION" @ONLY)
set(octave_files
  DESCRIPTION "${RELEASE_WORK}/DESCRIPTION"
  COPYING "${SRC}/LICENSE"
  INDEX "${CMAKE_CURRENT_SOURCE_DIR}/octave/INDEX"
  NEWS "${SRC}/NEWS"
  CITATION "${SRC}/CITATION"
  build_quorvane.m "${SRC}/build_quorvane.m"
  src/Makefile "${CMAKE_CURRENT_SOURCE_DIR}/octave/Makefile"
  src/modules.mk "${MEX_SOURCES_FILE}")
foreach(name quorvane boot bootconf demo_bootstrap)
  list(APPEND octave_files inst/${name}.m "${SRC}/octave/${name}.m")
endforeach()
# bootconf's parts, found by bootconf alone (MATLAB and Octave both look in
# a function's private folder).
file(GLOB bootconf_private RELATIVE "${SRC}/octave" CONFIGURE_DEPENDS "${SRC}/octave/private/*.m")
foreach(file IN LISTS bootconf_private)
  list(APPEND octave_files inst/${file} "${SRC}/octave/${file}")
endforeach()
file(GLOB package_sources RELATIVE "${SRC}"
     "${SRC}/host/*.h" "${SRC}/host/*.cpp" "${SRC}/quorvane/*.h" "${SRC}/quorvane/*.cpp"
     "${SRC}/boot/*.h" "${SRC}/boot/*.cpp")
foreach(source IN LISTS package_sources)
  list(APPEND octave_files src/${source} "${SRC}/${source}")
endforeach()
release_archive(release_octave "${TOP}.tar.gz" tar.gz ${octave_files})

# ---- MATLAB archives ---------------------------------------------------------
# MATLAB shows a .m file's first comment block as the help of the module
# beside it: the help files without their Octave test blocks; bootconf.m,
# M code, likewise without its tests.
set(matlab_help)
foreach(name quorvane boot bootconf)
  set(help "${RELEASE_WORK}/matlab/${name}.m")
  add_custom_command(OUTPUT "${help}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${RELEASE_WORK}/matlab"
    COMMAND "${PYTHON3}" "${RELEASE_PY}" matlab-help "${SRC}/octave/${name}.m"
            "${help}"
    DEPENDS "${SRC}/octave/${name}.m" "${RELEASE_PY}"
    VERBATIM)
  list(APPEND matlab_help "${help}")
endforeach()
# One target makes them, so that the archives do not race to.
add_custom_target(release_matlab_help${SET_SUFFIX} DEPENDS ${matlab_help})

string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" _ "${QUORVANE_RELEASE_DATE}")
set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
math(EXPR month_index "${CMAKE_MATCH_2} - 1")
list(GET month_names ${month_index} month_name)
set(CONTENTS_DATE "${CMAKE_MATCH_3}-${month_name}-${CMAKE_MATCH_1}")

# readme_line(<var> <file> <text>): one line of README.txt's list of files.
function(readme_line var file text)
  string(LENGTH "${file}" length)
  math(EXPR pad "21 - ${length}")
  string(REPEAT " " ${pad} spaces)
  set(${var} "${${var}}  ${file}${spaces}${text}\n" PARENT_SCOPE)
endfunction()

# matlab_archive(<platform> <text> <note> EXTENSIONS <ext>...): both
# functions for each extension, their help, the demo (in the syntax MATLAB
# and Octave share), Contents.m, README.txt, LICENSE.
function(matlab_archive platform text note)
  cmake_parse_arguments(ARG "" "" "EXTENSIONS" ${ARGN})
  set(MATLAB_PLATFORM "${platform}")
  set(PLATFORM_TEXT "${text}")
  set(PLATFORM_NOTE "${note}")
  set(CONTENTS_FUNCTIONS "")
  set(README_FILES "")
  set(files)
  set(builds)
  foreach(name IN LISTS MEX_MODULE_NAMES)
    if(name STREQUAL "quorvane")
      set(line "Smoothed median of each column or row of a matrix.")
    else()
      set(line "Balanced bootstrap resamples.")
    endif()
    string(APPEND CONTENTS_FUNCTIONS "%   ${name} - ${line}\n")
    foreach(ext IN LISTS ARG_EXTENSIONS)
      readme_line(README_FILES ${name}.${ext} "the compiled function ${name}")
      # This build's own modules, or a target build's (cmake/Targets.cmake);
      # for the second set, the second builds'.
      if(RELEASE_SET)
        list(APPEND files ${name}.${ext}
             "${MEX_TARGETS_DIR}/${ext}${RELEASE_SET}/${name}.${ext}")
        list(APPEND builds target_${ext}${RELEASE_SET})
      elseif(ext STREQUAL MEX_EXT)
        list(APPEND files ${name}.${ext} "${CMAKE_BINARY_DIR}/${name}.${ext}")
        list(APPEND builds ${name})
      else()
        list(APPEND files ${name}.${ext} "${MEX_TARGETS_DIR}/${ext}/${name}.${ext}")
        list(APPEND builds target_${ext})
      endif()
    endforeach()
    readme_line(README_FILES ${name}.m "its help text (help ${name})")
    list(APPEND files ${name}.m "${RELEASE_WORK}/matlab/${name}.m")
  endforeach()
  string(APPEND CONTENTS_FUNCTIONS
    "%   bootconf - Bootstrap confidence intervals, one per value of a statistic or a simultaneous band.\n")
  readme_line(README_FILES bootconf.m "bootstrap confidence intervals (help bootconf)")
  list(APPEND files bootconf.m "${RELEASE_WORK}/matlab/bootconf.m")
  readme_line(README_FILES private/ "bootconf's parts (keep the folder beside it)")
  foreach(file IN LISTS bootconf_private)
    list(APPEND files ${file} "${SRC}/octave/${file}")
  endforeach()
  readme_line(README_FILES demo_bootstrap.m "the bootstrap demo (run demo_bootstrap)")
  list(APPEND files demo_bootstrap.m "${SRC}/octave/demo_bootstrap.m")
  set(out "${RELEASE_WORK}/matlab-${platform}")
  configure_file(matlab/Contents.m.in "${out}/Contents.m" @ONLY)
  configure_file(matlab/README.txt.in "${out}/README.txt" @ONLY)
  release_archive(release_${platform} "${TOP}-${platform}.zip" zip ${files}
    Contents.m "${out}/Contents.m"
    README.txt "${out}/README.txt"
    LICENSE "${SRC}/LICENSE")
  list(REMOVE_DUPLICATES builds)
  add_dependencies(release_${platform}${SET_SUFFIX} release_matlab_help${SET_SUFFIX} ${builds})
  set(RELEASE_FILES ${RELEASE_FILES} PARENT_SCOPE)
  set(RELEASE_TARGETS ${RELEASE_TARGETS} PARENT_SCOPE)
endfunction()

set(note_mac [[

  The modules are signed ad hoc, not by a registered developer. If macOS
  refuses to load a module that came through a web browser, clear the
  download mark in a terminal, in the folder:
       xattr -d com.apple.quarantine *.mexmac*
]])
set(note_linux [[

  The modules need glibc 2.14 or later, as every Linux that MATLAB
  supports has.
]])
set(note_all [[

  MATLAB loads the module for its own platform by the file extension:
  mexw32 and mexw64 Windows (32- and 64-bit), mexa64 Linux on x86-64,
  mexmaci64 macOS 11 or later on Intel, mexmaca64 macOS 11 or later on
  Apple silicon. One folder serves every machine of a mixed lab.
]])
string(APPEND note_all "${note_mac}")
matlab_archive(maca64 "macOS 11 or later on Apple silicon" "${note_mac}"
  EXTENSIONS mexmaca64)
matlab_archive(maci64 "macOS 11 or later on Intel processors" "${note_mac}"
  EXTENSIONS mexmaci64)
matlab_archive(win32 "Windows, 32-bit MATLAB" "" EXTENSIONS mexw32)
matlab_archive(win64 "Windows, 64-bit MATLAB" "" EXTENSIONS mexw64)
matlab_archive(glnxa64 "Linux on x86-64" "${note_linux}" EXTENSIONS mexa64)
matlab_archive(all "every platform" "${note_all}"
  EXTENSIONS mexw32 mexw64 mexa64 mexmaci64 mexmaca64)

# SHA256SUMS: the checksum of every release file, as sha256sum writes and
# checks them. Written at every build, after the targets that make the files
# (a dependency on the files themselves would let two targets run their
# rules at once in a parallel build).
list(TRANSFORM RELEASE_FILES PREPEND "${DIST}/" OUTPUT_VARIABLE release_paths)
add_custom_target(release_sums${SET_SUFFIX} ALL
  COMMAND "${PYTHON3}" "${RELEASE_PY}" sums "${DIST}/SHA256SUMS" ${release_paths}
  BYPRODUCTS "${DIST}/SHA256SUMS"
  COMMENT "Checksums of the release files"
  VERBATIM)
add_dependencies(release_sums${SET_SUFFIX} ${RELEASE_TARGETS})
