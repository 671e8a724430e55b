#pragma once

#include <map>
#include <string>

namespace macho {

// What a bundle may import, by name, and what each is: the host
// operations, the few system and C++ library functions the bundles use, and
// data (type info, vtables) that is only read on the way to a throw, which
// ends the call. Both runners serve exactly these: the emulator with a stub
// whose hook does the work, the native runner with this process's
// functions. An import not listed fails the load with its name.
enum class Import {
  mxIsClass,
  mxIsComplex,
  mxIsEmpty,
  mxIsSparse,
  mxGetNumberOfElements,
  mxGetPr,
  mxGetData,
  mxGetLogicals,
  mxIsFinite,
  mxIsNaN,
  mxGetDimensions_730,
  mxCreateDoubleMatrix_730,
  mxCreateNumericArray_730,
  mexErrMsgTxt,
  mexPrintf,
  operatorNew,
  operatorDelete,
  memsetPattern16,
  bzero,
  floor,
  rand,
  srand,
  noOp,
  cxaThrow,
  mustNotRun,
  data,
};

const std::map<std::string, Import>& servedImports();

}  // namespace macho
