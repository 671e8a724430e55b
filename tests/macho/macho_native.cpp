#include "macho_native.h"

#include <strings.h>
#include <sys/mman.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <stdexcept>

#include "macho_image.h"
#include "macho_imports.h"
#include "standin.h"

namespace macho {

namespace {

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error("Mach-O native runner: " + what);
}

// The bundle's own storage from operator new, so that what a call leaves
// live counts as left behind (as the emulator counts it).
std::set<void*>& liveBlocks() {
  static std::set<void*> blocks;
  return blocks;
}
std::string& fault() {
  static std::string what;
  return what;
}

// A fault inside the bundle ends the call through the host's error exit
// (a jump) and is reported by call() as the runner's failure.
[[noreturn]] void endCall(const std::string& why) {
  fault() = why;
  mexErrMsgTxt(why.c_str());
  std::abort();  // mexErrMsgTxt does not return
}

void* bundleNew(std::size_t bytes) {
  void* p = std::malloc(bytes == 0 ? 1 : bytes);
  if (p == nullptr) endCall("operator new: out of memory");
  liveBlocks().insert(p);
  return p;
}

void bundleDelete(void* p) {
  if (p == nullptr) return;
  if (liveBlocks().erase(p) == 0)
    endCall("operator delete of storage it did not give");
  std::free(p);
}

// macOS's memset_pattern16: the 16-byte pattern repeated over n bytes.
void memsetPattern16(void* out, const void* pattern, std::size_t n) {
  auto* o = static_cast<unsigned char*>(out);
  const auto* p = static_cast<const unsigned char*>(pattern);
  for (std::size_t i = 0; i < n; ++i) o[i] = p[i % 16];
}

void cxaThrow(void*, void*, void*) {
  endCall("the bundle threw a C++ exception");
}

void mustNotRun() {
  endCall("the bundle called a function that must never run here");
}

// Constructors and destructors of the exceptions a throw would build: they
// only run on the way to a throw, which ends the call.
void noOp() {}

alignas(16) unsigned char gZeros[4096];

template <typename F>
std::uint64_t address(F* f) {
  return reinterpret_cast<std::uint64_t>(reinterpret_cast<void*>(f));
}

// This process's function or data for each import the runners serve.
std::uint64_t served(Import what) {
  switch (what) {
    case Import::mxIsClass:
      return address(&mxIsClass);
    case Import::mxIsComplex:
      return address(&mxIsComplex);
    case Import::mxIsEmpty:
      return address(&mxIsEmpty);
    case Import::mxIsSparse:
      return address(&mxIsSparse);
    case Import::mxGetNumberOfElements:
      return address(&mxGetNumberOfElements);
    case Import::mxGetPr:
      return address(&mxGetPr);
    case Import::mxGetData:
      return address(&mxGetData);
    case Import::mxGetLogicals:
      return address(&mxGetLogicals);
    case Import::mxIsFinite:
      return address(&mxIsFinite);
    case Import::mxIsNaN:
      return address(&mxIsNaN);
    case Import::mxGetDimensions_730:
      return address(&mxGetDimensions_730);
    case Import::mxCreateDoubleMatrix_730:
      return address(&mxCreateDoubleMatrix_730);
    case Import::mxCreateNumericArray_730:
      return address(&mxCreateNumericArray_730);
    case Import::mexErrMsgTxt:
      return address(&mexErrMsgTxt);
    case Import::mexPrintf:  // the same variadic convention on both systems
      return address(&mexPrintf);
    case Import::operatorNew:
      return address(&bundleNew);
    case Import::operatorDelete:
      return address(&bundleDelete);
    case Import::memsetPattern16:
      return address(&memsetPattern16);
    case Import::bzero:
      return address(&::bzero);
    case Import::floor:
      return address(static_cast<double (*)(double)>(&std::floor));
    // The process's own C library generator, as the Linux module uses.
    case Import::rand:
      return address(&::rand);
    case Import::srand:
      return address(&::srand);
    case Import::noOp:
      return address(&noOp);
    case Import::cxaThrow:
      return address(&cxaThrow);
    case Import::mustNotRun:
      return address(&mustNotRun);
    case Import::data:
      return address(gZeros);
  }
  return 0;
}

std::uint64_t read64(std::uint64_t at) {
  std::uint64_t v;
  std::memcpy(&v, reinterpret_cast<const void*>(at), 8);
  return v;
}

void write64(std::uint64_t at, std::uint64_t v) {
  std::memcpy(reinterpret_cast<void*>(at), &v, 8);
}

}  // namespace

NativeBundle::NativeBundle(const std::string& path) {
  const Image image = readImageFile(path);
  requireLoadableBundle(image, kCpuX86_64);

  // One mapping for the whole image, at the slide the system picks.
  std::uint64_t end = 0;
  for (const Segment& seg : image.segments)
    end = std::max(end, seg.vmaddr + seg.vmsize);
  size_ = (end + 0xfff) & ~std::uint64_t{0xfff};
  base_ = mmap(nullptr, size_, PROT_READ | PROT_WRITE,
               MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base_ == MAP_FAILED) {
    base_ = nullptr;
    fail("cannot map the image");
  }
  const auto slide = reinterpret_cast<std::uint64_t>(base_);
  for (const Segment& seg : image.segments) {
    if (seg.filesize == 0) continue;
    if (seg.fileoff + seg.filesize > image.bytes.size())
      fail("segment past the file");
    std::memcpy(static_cast<unsigned char*>(base_) + seg.vmaddr,
                image.bytes.data() + seg.fileoff, seg.filesize);
  }
  auto slot = [&](const Fixup& f) {
    return slide + image.segments[f.segment].vmaddr + f.offset;
  };
  // Rebases: every pointer the linker wrote moves by the slide.
  for (const Fixup& f : image.rebases())
    write64(slot(f), read64(slot(f)) + slide);
  // Binds, the lazy ones included: every import is bound now.
  for (const Fixup& f : image.binds()) {
    auto import = servedImports().find(f.symbol);
    if (import == servedImports().end())
      fail("the bundle imports " + f.symbol +
           ", which the runner does not serve");
    write64(slot(f),
            served(import->second) + static_cast<std::uint64_t>(f.addend));
  }

  // Code runs, data does not: each segment gets its own protections.
  for (const Segment& seg : image.segments) {
    if (seg.vmsize == 0) continue;
    const int prot = seg.name == "__TEXT"       ? PROT_READ | PROT_EXEC
                     : seg.name == "__LINKEDIT" ? PROT_READ
                                                : PROT_READ | PROT_WRITE;
    const std::uint64_t from = seg.vmaddr & ~std::uint64_t{0xfff};
    const std::uint64_t to = (seg.vmaddr + seg.vmsize + 0xfff) & ~0xfffull;
    if (mprotect(static_cast<unsigned char*>(base_) + from, to - from, prot) !=
        0)
      fail("cannot protect segment " + seg.name);
  }

  const auto exports = image.exports();
  auto entry = [&](const std::string& name) {
    auto it = exports.find(name);
    return it == exports.end() ? 0 : slide + it->second;
  };
  mexFunction_ = entry("_mexFunction");
  requiredApiVersion_ = entry("_mexfilerequiredapiversion");
  if (mexFunction_ == 0) fail("the bundle does not export mexFunction");
}

NativeBundle::~NativeBundle() {
  if (base_ != nullptr) munmap(base_, size_);
}

harness::CallResult NativeBundle::call(
    const std::vector<const mxArray*>& inputs, int nlhs) const {
  standin::MexEntry entry;
  std::memcpy(&entry, &mexFunction_, sizeof entry);
  const standin::ErrorExit before = standin::errorExit();
  standin::setErrorExit(standin::ErrorExit::kJump);
  liveBlocks().clear();
  fault().clear();
  harness::CallResult result = harness::callMexFunction(entry, inputs, nlhs);
  standin::setErrorExit(before);
  if (!fault().empty()) fail(fault());
  // Storage of the bundle's own still live counts as left behind too.
  result.leaked += static_cast<long>(liveBlocks().size());
  for (void* p : liveBlocks()) std::free(p);
  liveBlocks().clear();
  return result;
}

void NativeBundle::requiredApiVersion(std::uint32_t fill,
                                      std::uint32_t& release,
                                      std::uint32_t& api) const {
  if (requiredApiVersion_ == 0)
    fail("the bundle does not export mexfilerequiredapiversion");
  void (*f)(std::uint32_t*, std::uint32_t*);
  std::memcpy(&f, &requiredApiVersion_, sizeof f);
  release = fill;
  api = fill;
  f(&release, &api);
}

}  // namespace macho
