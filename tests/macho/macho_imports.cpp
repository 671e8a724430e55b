#include "macho_imports.h"

namespace macho {

const std::map<std::string, Import>& servedImports() {
  static const std::map<std::string, Import> served = {
      {"_mxIsClass", Import::mxIsClass},
      {"_mxIsComplex", Import::mxIsComplex},
      {"_mxIsEmpty", Import::mxIsEmpty},
      {"_mxIsSparse", Import::mxIsSparse},
      {"_mxGetNumberOfElements", Import::mxGetNumberOfElements},
      {"_mxGetPr", Import::mxGetPr},
      {"_mxGetData", Import::mxGetData},
      {"_mxGetLogicals", Import::mxGetLogicals},
      {"_mxIsFinite", Import::mxIsFinite},
      {"_mxIsNaN", Import::mxIsNaN},
      {"_mxGetDimensions_730", Import::mxGetDimensions_730},
      {"_mxCreateDoubleMatrix_730", Import::mxCreateDoubleMatrix_730},
      {"_mxCreateNumericArray_730", Import::mxCreateNumericArray_730},
      {"_mexErrMsgTxt", Import::mexErrMsgTxt},
      {"_mexPrintf", Import::mexPrintf},
      {"__Znwm", Import::operatorNew},
      {"__ZdlPv", Import::operatorDelete},
      {"_memset_pattern16", Import::memsetPattern16},
      {"_bzero", Import::bzero},
      {"___bzero", Import::bzero},
      {"_floor", Import::floor},
      {"_rand", Import::rand},
      {"_srand", Import::srand},
      // The C++ runtime's throw path: building the exception object is
      // harmless, the throw itself ends the call as a failure.
      {"___cxa_allocate_exception", Import::operatorNew},
      {"___cxa_free_exception", Import::operatorDelete},
      {"__ZNSt11logic_errorC2EPKc", Import::noOp},
      {"__ZNSt12length_errorD1Ev", Import::noOp},
      {"__ZNSt20bad_array_new_lengthC1Ev", Import::noOp},
      {"__ZNSt20bad_array_new_lengthD1Ev", Import::noOp},
      {"___cxa_throw", Import::cxaThrow},
      // Unwinding and lazy binding never happen here.
      {"__Unwind_Resume", Import::mustNotRun},
      {"___gxx_personality_v0", Import::mustNotRun},
      {"dyld_stub_binder", Import::mustNotRun},
      {"__ZTISt12length_error", Import::data},
      {"__ZTVSt12length_error", Import::data},
      {"__ZTISt20bad_array_new_length", Import::data},
  };
  return served;
}

}  // namespace macho
