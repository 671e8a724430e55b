# add_mex_module(<target> OUTPUT_NAME <name> [OUTPUT_DIRECTORY <dir>]
#                [DEFINITIONS <defs>...] SOURCES <src>... [LIBRARIES <lib>...])
#
# A loadable module <name>.<MEX_EXT> that exports only the host's entry
# points and binds the host operations by name from libmx and libmex, as
# each platform's host expects:
#   Linux    a version script; the libraries are the stand-in's
#   Windows  a .def file with mexFunction as ordinal 1, the DLL entry, import
#            libraries made from our definitions of the host's libraries
#   macOS    an exported-symbols list, the API version entry point, the
#            versioning manifest in __TEXT,us_resources, text stubs of the
#            host's and the system's libraries, signed ad hoc by the linker
set(MEX_SOURCE_ROOT "${CMAKE_CURRENT_LIST_DIR}/..")
get_filename_component(MEX_SOURCE_ROOT "${MEX_SOURCE_ROOT}" ABSOLUTE)
set(MEX_EXPORTS_MAP "${CMAKE_CURRENT_LIST_DIR}/mexFunction.map")
set(MEX_WINDOWS_DIR "${MEX_SOURCE_ROOT}/packaging/windows")
set(MEX_MACOS_DIR "${MEX_SOURCE_ROOT}/packaging/macos")
if(MEX_HOST_SIZES STREQUAL "700")
  set(MEX_SIZES_DEFINITION MEXHOST_SIZES_700)
endif()

if(APPLE)
  # ld64.lld itself links (the compiler driver would add an SDK's files);
  # it signs the bundle ad hoc, with the output's file name as identifier.
  set(CMAKE_CXX_CREATE_SHARED_MODULE
    "<CMAKE_LINKER> -arch ${MACOS_ARCH} -bundle -platform_version macos ${MACOS_MIN} ${MACOS_MIN} ${MACOS_LINK_FLAGS} <LINK_FLAGS> -o <TARGET> <OBJECTS> <LINK_LIBRARIES>")
  set(MEX_MACOS_LIBRARIES "${MEX_MACOS_DIR}/libc++.tbd" "${MACOS_LIBSYSTEM}")
endif()

if(WIN32)
  # Objects go to the MinGW linker as they are, not through the temporary
  # archive CMake's Makefiles otherwise use (for old linkers' command-line
  # limits): so the linker takes them in their order, and --exclude-libs
  # (which would count that archive) applies to the runtime libraries only.
  foreach(rule CREATE_SHARED_MODULE CREATE_SHARED_LIBRARY LINK_EXECUTABLE)
    set(commands "${CMAKE_CXX_${rule}}")
    list(FILTER commands EXCLUDE REGEX "objects\\.a( <OBJECTS>)?$")
    string(REPLACE "-Wl,--whole-archive <OBJECT_DIR>/objects.a -Wl,--no-whole-archive"
           "<OBJECTS>" commands "${commands}")
    set(CMAKE_CXX_${rule} "${commands}")
  endforeach()
  # Import libraries for libmx.dll and libmex.dll from our definition files.
  file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/host-imports")
  foreach(lib mx mex)
    set(implib "${CMAKE_BINARY_DIR}/host-imports/lib${lib}.a")
    add_custom_command(OUTPUT "${implib}"
      COMMAND "${CMAKE_DLLTOOL}" -d "${MEX_WINDOWS_DIR}/lib${lib}.def"
              -l "${implib}" -D lib${lib}.dll
      DEPENDS "${MEX_WINDOWS_DIR}/lib${lib}.def"
      VERBATIM)
    add_custom_target(host_import_${lib} DEPENDS "${implib}")
    add_library(host_${lib} INTERFACE)
    target_link_libraries(host_${lib} INTERFACE "${implib}")
    add_dependencies(host_${lib} host_import_${lib})
  endforeach()
endif()

function(add_mex_module target)
  cmake_parse_arguments(ARG "" "OUTPUT_NAME;OUTPUT_DIRECTORY"
                        "DEFINITIONS;SOURCES;LIBRARIES" ${ARGN})
  if(NOT ARG_OUTPUT_DIRECTORY)
    set(ARG_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
  endif()
  set(name "${ARG_OUTPUT_NAME}")
  set(sources ${ARG_SOURCES})
  if(WIN32)
    set(def "${CMAKE_BINARY_DIR}/exports/${name}.${MEX_EXT}.def")
    file(WRITE "${def}" "LIBRARY ${name}.${MEX_EXT}\nEXPORTS\n  mexFunction @1\n")
    list(APPEND sources "${MEX_SOURCE_ROOT}/host/dll_entry.cpp" "${def}")
  elseif(APPLE)
    list(APPEND sources "${MEX_SOURCE_ROOT}/host/api_version.cpp")
  endif()
  add_library(${target} MODULE ${sources})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME "${name}"
    PREFIX ""
    SUFFIX ".${MEX_EXT}"
    LIBRARY_OUTPUT_DIRECTORY "${ARG_OUTPUT_DIRECTORY}"
    # The host process provides libmx and libmex; the module carries no
    # search path of its own.
    SKIP_BUILD_RPATH ON
    # No <target>_EXPORTS definition: nothing in the sources uses one.
    DEFINE_SYMBOL "")
  target_compile_definitions(${target} PRIVATE ${ARG_DEFINITIONS}
                             ${MEX_SIZES_DEFINITION} ${MEX_MODULE_DEFINITIONS})
  target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES} mexhost)
  if(WIN32)
    target_link_libraries(${target} PRIVATE host_mx host_mex)
    # Stripped, and no link time in the headers: the same sources give the
    # same bytes.
    target_link_options(${target} PRIVATE -s "LINKER:--no-insert-timestamp")
  elseif(APPLE)
    set(zip "${MEX_HOST_BUILD}/manifests/${name}.${MEX_EXT}.zip")
    target_link_options(${target} PRIVATE
      "SHELL:-exported_symbols_list \"${MEX_MACOS_DIR}/exports.txt\""
      "SHELL:-sectcreate __TEXT us_resources \"${zip}\"")
    target_link_libraries(${target} PRIVATE "${MEX_MACOS_DIR}/libmx.tbd"
                          "${MEX_MACOS_DIR}/libmex.tbd" ${MEX_MACOS_LIBRARIES})
    set_target_properties(${target} PROPERTIES
      LINK_DEPENDS "${zip};${MEX_MACOS_DIR}/exports.txt")
  else()
    target_link_libraries(${target} PRIVATE mx mex)
    if(NOT MEX_LINKER_TAKES_NO_VERSION_SCRIPT)
      set_target_properties(${target} PROPERTIES LINK_DEPENDS "${MEX_EXPORTS_MAP}")
      target_link_options(${target} PRIVATE
        "LINKER:--version-script=${MEX_EXPORTS_MAP}")
    endif()
    if(NOT MEX_SANITIZE AND NOT MEX_LINKER_TAKES_NO_VERSION_SCRIPT)
      # Every symbol must resolve against the libraries named here. (The
      # sanitizer runtimes resolve against the executable, so not with them.)
      target_link_options(${target} PRIVATE "LINKER:-z,defs")
    endif()
  endif()
endfunction()
