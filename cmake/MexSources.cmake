# Reads cmake/modules.mk, the one list of each module's sources and the one
# set of compile flags, into MEX_CXXFLAGS, MEX_<NAME>_SOURCES (full paths,
# gateway first), MEX_<NAME>_ROUTINES (the rest) and MEX_MODULE_NAMES.
set(MEX_SOURCES_FILE "${CMAKE_CURRENT_LIST_DIR}/modules.mk")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${MEX_SOURCES_FILE}")
file(STRINGS "${MEX_SOURCES_FILE}" mex_lines REGEX "^[A-Z_]+ = ")
set(MEX_MODULE_NAMES)
foreach(line IN LISTS mex_lines)
  string(REGEX MATCH "^([A-Z_]+) = (.*)$" _ "${line}")
  set(key "${CMAKE_MATCH_1}")
  separate_arguments(words UNIX_COMMAND "${CMAKE_MATCH_2}")
  if(key STREQUAL "MEX_CXXFLAGS")
    set(MEX_CXXFLAGS ${words})
  elseif(key MATCHES "^([A-Z]+)_SOURCES$")
    string(TOLOWER "${CMAKE_MATCH_1}" name)
    list(APPEND MEX_MODULE_NAMES ${name})
    list(TRANSFORM words PREPEND "${PROJECT_SOURCE_DIR}/")
    set(MEX_${CMAKE_MATCH_1}_SOURCES ${words})
    set(routines ${words})
    list(POP_FRONT routines)
    set(MEX_${CMAKE_MATCH_1}_ROUTINES ${routines})
  endif()
endforeach()
if(NOT MEX_CXXFLAGS OR NOT MEX_MODULE_NAMES)
  message(FATAL_ERROR "${MEX_SOURCES_FILE}: no MEX_CXXFLAGS or no module sources")
endif()

# The language standard goes through CMake's own setting (the same -std
# flag); every other flag applies to every target of the build.
set(MEX_COMPILE_OPTIONS ${MEX_CXXFLAGS})
list(FILTER MEX_COMPILE_OPTIONS EXCLUDE REGEX "^-std=")
string(REGEX MATCH "-std=c\\+\\+([0-9]+)" _ "${MEX_CXXFLAGS}")
set(MEX_CXX_STANDARD "${CMAKE_MATCH_1}")
