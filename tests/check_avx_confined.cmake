# cmake -DMODULE=<file> -DFUNCTION=<regex> -P check_avx_confined.cmake
# Fails unless every AVX instruction (VEX-encoded: its mnemonic starts with
# v) in MODULE lies in a function whose name matches FUNCTION, and some do.
# The module runs on processors without AVX: only the function chosen after
# the processor test may hold such code.
find_program(OBJDUMP NAMES objdump llvm-objdump REQUIRED)
execute_process(COMMAND "${OBJDUMP}" -d --no-show-raw-insn -C "${MODULE}"
  OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(function "")
set(inside 0)
set(stray "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-f]+ <(.*)>:$")
    set(function "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^ *[0-9a-f]+:[ \t]+v[a-z0-9]+ ")
    if(function MATCHES "${FUNCTION}")
      math(EXPR inside "${inside} + 1")
    elseif(NOT stray)
      set(stray "${function}: ${line}")
    endif()
  endif()
endforeach()
if(stray)
  message(FATAL_ERROR "AVX code outside ${FUNCTION}, first: ${stray}")
endif()
if(inside EQUAL 0)
  message(FATAL_ERROR "no AVX code in ${FUNCTION}: has it been renamed?")
endif()
message(STATUS "${MODULE}: ${inside} AVX instructions, all in ${FUNCTION}")
