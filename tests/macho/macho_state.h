// The emulator's state for one loaded bundle, shared by the runner's three
// parts: the loader (macho_loader.cpp), the host operations it serves
// (macho_host.cpp) and the calls (macho_runner.cpp).
#pragma once

#include <unicorn/unicorn.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "macho_image.h"
#include "macho_imports.h"
#include "macho_runner.h"
#include "standin.h"

namespace macho {

// Where things live in the emulated address space. The bundle is linked at
// address 0 and slid to kImage.
inline constexpr std::uint64_t kImage = 0x100000000;
inline constexpr std::uint64_t kStubs =
    0x200000000;  // one `ret` per served import
inline constexpr std::uint64_t kStubSize = 0x10000;
inline constexpr std::uint64_t kReturn =
    kStubs + kStubSize - 16;                         // where calls end
inline constexpr std::uint64_t kData = 0x210000000;  // type info and vtables
inline constexpr std::uint64_t kDataSize = 0x10000;
inline constexpr std::uint64_t kStack = 0x300000000;
inline constexpr std::uint64_t kStackSize = 8u << 20;
inline constexpr std::uint64_t kHeap = 0x400000000;
inline constexpr std::uint64_t kHeapSize = 256u << 20;
inline constexpr std::uint32_t kRet = 0xd65f03c0;

[[noreturn]] inline void fail(const std::string& what) {
  throw std::runtime_error("Mach-O runner: " + what);
}

inline void check(uc_err err, const char* what) {
  if (err != UC_ERR_OK) fail(std::string(what) + ": " + uc_strerror(err));
}

// An array as the bundle sees it: the stand-in array behind it answers the
// queries; its data, imaginary part and sizes are copies in emulated memory.
struct EmuArray {
  mxArray* shadow;
  bool created;  // by the call (else an input, owned by the caller)
  std::uint64_t data, imag, dims;
};

struct Bundle::State {
  uc_engine* uc = nullptr;
  std::vector<Segment> segments;
  std::map<std::string, std::uint64_t> exports;
  std::vector<Import> stubImports;  // by stub slot
  std::vector<std::string> stubNames;
  uc_hook stubHook = 0;
  uc_hook dividerHook = 0;
  DividerCounts counts;
  std::uint64_t textBegin = 0, textEnd = 0;

  // One call's state.
  std::uint64_t heapTop = kHeap;
  std::map<std::uint64_t, std::uint64_t> liveBlocks;  // operator new
  std::map<std::uint64_t, EmuArray> arrays;           // by handle
  std::string printed;
  bool errorExit = false;
  std::string message;
  std::string fault;  // what went wrong inside the emulation

  ~State() {
    if (uc != nullptr) uc_close(uc);
  }

  std::uint64_t reg(int id) {
    std::uint64_t v = 0;
    uc_reg_read(uc, id, &v);
    return v;
  }
  void setReg(int id, std::uint64_t v) { uc_reg_write(uc, id, &v); }
  double fpArg() {
    double d = 0;
    uc_reg_read(uc, UC_ARM64_REG_D0, &d);
    return d;
  }
  void read(std::uint64_t at, void* out, std::size_t n) {
    check(uc_mem_read(uc, at, out, n), "read of emulated memory");
  }
  void write(std::uint64_t at, const void* in, std::size_t n) {
    check(uc_mem_write(uc, at, in, n), "write of emulated memory");
  }
  std::uint64_t read64(std::uint64_t at) {
    std::uint64_t v;
    read(at, &v, 8);
    return v;
  }
  std::string readString(std::uint64_t at) {
    std::string s;
    for (char c; read(at++, &c, 1), c != '\0';) s += c;
    return s;
  }

  // Emulated storage for this call; 0 when the heap is full.
  std::uint64_t allocate(std::uint64_t bytes) {
    const std::uint64_t size =
        (std::max<std::uint64_t>(bytes, 1) + 15) & ~15ull;
    if (heapTop + size > kHeap + kHeapSize) return 0;
    const std::uint64_t at = heapTop;
    heapTop += size;
    std::vector<std::uint8_t> zeros(size, 0);
    write(at, zeros.data(), size);
    return at;
  }

  std::uint64_t addArray(mxArray* shadow, bool created);
  EmuArray& arrayAt(std::uint64_t handle);

  void endCall(const std::string& why) {
    fault = why;
    uc_emu_stop(uc);
  }

  void errorExitWith(const std::string& text) {
    errorExit = true;
    message = text;
    uc_emu_stop(uc);
  }

  // macho_host.cpp: the host operations and C library functions served.
  void created(const std::function<mxArray*()>& create);
  std::string format(const std::string& f);
  void serve(std::size_t slot);

  // macho_runner.cpp
  void countDivider(std::uint64_t address);
  // Runs the function at entry with the integer arguments in x0.. and the
  // first double argument in d0, until it returns.
  void run(std::uint64_t entry, const std::vector<std::uint64_t>& args,
           double d0 = 0);

  void startCall() {
    heapTop = kHeap;
    liveBlocks.clear();
    arrays.clear();
    printed.clear();
    errorExit = false;
    message.clear();
    fault.clear();
  }

  std::uint64_t exported(const std::string& name) {
    auto it = exports.find("_" + name);
    if (it == exports.end()) fail("the bundle does not export " + name);
    return it->second;
  }
};

// Maps the image's segments, applies its rebase and bind opcodes (every
// import bound now, to a served stub or data block) and finds its exports.
void load(Bundle::State& s, const Image& image);

}  // namespace macho
