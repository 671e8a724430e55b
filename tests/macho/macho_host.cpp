// How the emulator serves the imports (macho_imports.h): the host operations
// answered by the stand-in host's arrays with their data copied into
// emulated memory, and the few system and C++ library functions.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "macho_state.h"

namespace macho {

std::uint64_t Bundle::State::addArray(mxArray* shadow, bool created) {
  const std::uint64_t handle = allocate(16);
  EmuArray a{shadow, created, 0, 0, 0};
  const std::size_t bytes = standin::storedElements(shadow) *
                            standin::elementSize(standin::classOf(shadow));
  const std::vector<std::size_t> dims = harness::dimsOf(shadow);
  a.dims = allocate(dims.size() * 8);
  if (handle == 0 || a.dims == 0) return 0;
  for (std::size_t i = 0; i < dims.size(); ++i) {
    const std::uint64_t d = dims[i];
    write(a.dims + 8 * i, &d, 8);
  }
  if (standin::realData(shadow) != nullptr) {
    if ((a.data = allocate(bytes)) == 0) return 0;
    write(a.data, standin::realData(shadow), bytes);
  }
  if (standin::imagData(shadow) != nullptr) {
    if ((a.imag = allocate(bytes)) == 0) return 0;
    write(a.imag, standin::imagData(shadow), bytes);
  }
  arrays[handle] = a;
  return handle;
}

EmuArray& Bundle::State::arrayAt(std::uint64_t handle) {
  auto it = arrays.find(handle);
  if (it == arrays.end()) fail("the bundle passed a handle that is no array");
  return it->second;
}

// A new output: the stand-in creates it (and may refuse it, as a host
// short of memory does), the emulator holds its data.
void Bundle::State::created(const std::function<mxArray*()>& create) {
  mxArray* shadow = nullptr;
  try {
    shadow = create();
  } catch (const standin::HostError& e) {
    return errorExitWith(e.what());
  }
  const std::uint64_t handle = addArray(shadow, true);
  if (handle == 0) {
    standin::destroyArray(shadow);
    return errorExitWith("Out of memory.");
  }
  setReg(UC_ARM64_REG_X0, handle);
}

std::string Bundle::State::format(const std::string& f) {
  // Apple's arm64 convention: the variadic arguments are on the stack, one
  // 8-byte slot each.
  std::uint64_t slot = reg(UC_ARM64_REG_SP);
  std::string out;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] != '%') {
      out += f[i];
      continue;
    }
    const char conversion = i + 1 < f.size() ? f[++i] : '\0';
    char buffer[32];
    if (conversion == '%') {
      out += '%';
      continue;
    }
    const std::uint64_t arg = read64(slot);
    slot += 8;
    if (conversion == 'd' || conversion == 'i') {
      std::snprintf(buffer, sizeof buffer, "%d",
                    static_cast<int>(static_cast<std::uint32_t>(arg)));
      out += buffer;
    } else if (conversion == 's') {
      out += readString(arg);
    } else {
      endCall(std::string("mexPrintf with a format the runner does not "
                          "serve: %") +
              conversion);
      return out;
    }
  }
  return out;
}

void Bundle::State::serve(std::size_t slot) {
  const Import what = stubImports[slot];
  const std::uint64_t x0 = reg(UC_ARM64_REG_X0);
  auto result = [&](std::uint64_t v) { setReg(UC_ARM64_REG_X0, v); };
  switch (what) {
    case Import::mxIsClass:
      return result(mxIsClass(arrayAt(x0).shadow,
                              readString(reg(UC_ARM64_REG_X1)).c_str()));
    case Import::mxIsComplex:
      return result(mxIsComplex(arrayAt(x0).shadow));
    case Import::mxIsEmpty:
      return result(mxIsEmpty(arrayAt(x0).shadow));
    case Import::mxIsSparse:
      return result(mxIsSparse(arrayAt(x0).shadow));
    case Import::mxGetNumberOfElements:
      return result(mxGetNumberOfElements(arrayAt(x0).shadow));
    case Import::mxGetPr:
    case Import::mxGetData:
    case Import::mxGetLogicals:
      return result(arrayAt(x0).data);
    case Import::mxIsFinite:
      return result(mxIsFinite(fpArg()));
    case Import::mxIsNaN:
      return result(mxIsNaN(fpArg()));
    case Import::mxGetDimensions_730:
      return result(arrayAt(x0).dims);
    case Import::mxCreateDoubleMatrix_730: {
      const std::uint64_t columns = reg(UC_ARM64_REG_X1);
      const auto complexity =
          static_cast<mxComplexity>(reg(UC_ARM64_REG_X2) & 0xffffffff);
      return created(
          [&] { return mxCreateDoubleMatrix_730(x0, columns, complexity); });
    }
    case Import::mxCreateNumericArray_730: {
      std::vector<std::size_t> dims(std::min<std::uint64_t>(x0, 64));
      for (std::size_t i = 0; i < dims.size(); ++i)
        dims[i] = read64(reg(UC_ARM64_REG_X1) + 8 * i);
      const auto classId =
          static_cast<mxClassID>(reg(UC_ARM64_REG_X2) & 0xffffffff);
      const auto complexity =
          static_cast<mxComplexity>(reg(UC_ARM64_REG_X3) & 0xffffffff);
      return created([&] {
        return mxCreateNumericArray_730(dims.size(), dims.data(), classId,
                                        complexity);
      });
    }
    case Import::mexErrMsgTxt:
      return errorExitWith(readString(x0));
    case Import::mexPrintf: {
      const std::string text = format(readString(x0));
      printed += text;
      return result(text.size());
    }
    case Import::operatorNew: {
      const std::uint64_t at = allocate(x0);
      if (at == 0) return endCall("operator new: the emulated heap is full");
      liveBlocks[at] = x0;
      return result(at);
    }
    case Import::operatorDelete:
      if (x0 != 0 && liveBlocks.erase(x0) == 0)
        return endCall("operator delete of storage it did not give");
      return;
    case Import::memsetPattern16: {
      std::uint8_t pattern[16];
      read(reg(UC_ARM64_REG_X1), pattern, 16);
      const std::uint64_t n = reg(UC_ARM64_REG_X2);
      std::vector<std::uint8_t> fill(n);
      for (std::uint64_t i = 0; i < n; ++i) fill[i] = pattern[i % 16];
      write(x0, fill.data(), n);
      return;
    }
    case Import::bzero: {
      const std::vector<std::uint8_t> zeros(reg(UC_ARM64_REG_X1));
      write(x0, zeros.data(), zeros.size());
      return;
    }
    case Import::floor: {
      const double rounded = std::floor(fpArg());
      uc_reg_write(uc, UC_ARM64_REG_D0, &rounded);
      return;
    }
    case Import::rand:
      // The process's own C library generator, as the Linux module uses.
      return result(static_cast<std::uint32_t>(std::rand()));
    case Import::srand:
      std::srand(static_cast<unsigned>(x0 & 0xffffffff));
      return;
    case Import::noOp:
      return;
    case Import::cxaThrow:
      return endCall("a C++ exception was thrown (" + stubNames[slot] + ")");
    case Import::mustNotRun:
    case Import::data:
      return endCall("the bundle called " + stubNames[slot] +
                     ", which must never run here");
  }
}

}  // namespace macho
