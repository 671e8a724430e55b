// Calls into a loaded bundle: mexFunction with the inputs copied into
// emulated memory and the output copied back, and the other entry points
// the checks call.
#include "macho_runner.h"

#include <cstdio>
#include <string>

#include "macho_state.h"

namespace macho {

void Bundle::State::countDivider(std::uint64_t address) {
  std::uint32_t insn;
  read(address, &insn, 4);
  if ((insn & 0xFFE0FC00) == 0x1E601800 ||  // fdiv d, d, d
      (insn & 0xFFFFFC00) == 0x1E61C000)    // fsqrt d, d
    ++counts.scalar;
  else if ((insn & 0xFFE0FC00) == 0x6E60FC00 ||  // fdiv v.2d
           (insn & 0xFFFFFC00) == 0x6EE1F800)    // fsqrt v.2d
    ++counts.vector;
}

// Runs the function at entry with the integer arguments in x0.. and the
// first double argument in d0, until it returns.
void Bundle::State::run(std::uint64_t entry,
                        const std::vector<std::uint64_t>& args, double d0) {
  for (std::size_t i = 0; i < args.size(); ++i)
    setReg(UC_ARM64_REG_X0 + static_cast<int>(i), args[i]);
  uc_reg_write(uc, UC_ARM64_REG_D0, &d0);
  setReg(UC_ARM64_REG_SP, kStack + kStackSize - 64);
  setReg(UC_ARM64_REG_LR, kReturn);
  const uc_err err = uc_emu_start(uc, entry, kReturn, 0, 0);
  if (err != UC_ERR_OK)
    fail(std::string("the emulated call stopped: ") + uc_strerror(err) +
         " at pc 0x" + [&] {
           char b[32];
           std::snprintf(b, sizeof b, "%llx",
                         static_cast<unsigned long long>(reg(UC_ARM64_REG_PC)));
           return std::string(b);
         }());
  if (!fault.empty()) fail(fault);
}

namespace {

void stubHook(uc_engine*, std::uint64_t address, std::uint32_t, void* user) {
  auto* s = static_cast<Bundle::State*>(user);
  if (address == kReturn) return;
  try {
    s->serve(static_cast<std::size_t>((address - kStubs) / 16));
  } catch (const std::exception& e) {
    s->endCall(e.what());
  }
}

void dividerHook(uc_engine*, std::uint64_t address, std::uint32_t, void* user) {
  static_cast<Bundle::State*>(user)->countDivider(address);
}

}  // namespace

Bundle::Bundle(const std::string& path) : state_(std::make_unique<State>()) {
  const Image image = readImageFile(path);
  State& s = *state_;
  check(uc_open(UC_ARCH_ARM64, UC_MODE_ARM, &s.uc), "uc_open");
  check(uc_ctl_set_cpu_model(s.uc, UC_CPU_ARM64_MAX), "the processor model");
  // Floating point and SIMD on, as the operating system has them.
  s.setReg(UC_ARM64_REG_CPACR_EL1, 3u << 20);
  check(uc_mem_map(s.uc, kStack, kStackSize, UC_PROT_READ | UC_PROT_WRITE),
        "mapping the stack");
  check(uc_mem_map(s.uc, kHeap, kHeapSize, UC_PROT_READ | UC_PROT_WRITE),
        "mapping the heap");
  load(s, image);
  check(uc_hook_add(s.uc, &s.stubHook, UC_HOOK_CODE,
                    reinterpret_cast<void*>(&stubHook), &s, kStubs,
                    kStubs + kStubSize - 1),
        "the stub hook");
}

Bundle::~Bundle() = default;

harness::CallResult Bundle::call(const std::vector<const mxArray*>& inputs,
                                 int nlhs) const {
  State& s = *state_;
  s.startCall();
  harness::CallResult result;
  const std::size_t slots = static_cast<std::size_t>(std::max(nlhs, 1));
  std::vector<std::uint64_t> handles;
  for (const mxArray* in : inputs) {
    const std::uint64_t h = s.addArray(const_cast<mxArray*>(in), false);
    if (h == 0) fail("the inputs do not fit the emulated heap");
    handles.push_back(h);
  }
  const std::uint64_t prhs =
      s.allocate(8 * std::max<std::size_t>(handles.size(), 1));
  const std::uint64_t plhs = s.allocate(8 * slots);
  if (!handles.empty()) s.write(prhs, handles.data(), 8 * handles.size());
  s.run(s.exported("mexFunction"),
        {static_cast<std::uint64_t>(static_cast<std::uint32_t>(nlhs)), plhs,
         static_cast<std::uint64_t>(inputs.size()), prhs});
  result.failed = s.errorExit;
  result.message = s.message;
  result.printed = s.printed;
  for (std::size_t i = 1; i < slots; ++i) {
    if (s.read64(plhs + 8 * i) != 0)
      throw std::logic_error("module wrote an output slot beyond the first");
  }
  const std::uint64_t out = s.read64(plhs);
  // Every array the call created goes back to the host: the first slot's as
  // the result, any other counts as left behind.
  for (auto& [handle, a] : s.arrays) {
    if (!a.created) continue;
    if (handle == out) {
      const std::size_t bytes =
          standin::storedElements(a.shadow) *
          standin::elementSize(standin::classOf(a.shadow));
      if (a.data != 0) s.read(a.data, standin::realData(a.shadow), bytes);
      result.out.reset(a.shadow);
    } else {
      standin::destroyArray(a.shadow);
      ++result.leaked;
    }
  }
  if (out != 0 && !result.out) fail("the output slot holds no created array");
  // Storage of the bundle's own still live counts as left behind too.
  result.leaked += static_cast<long>(s.liveBlocks.size());
  return result;
}

void Bundle::requiredApiVersion(std::uint32_t fill, std::uint32_t& release,
                                std::uint32_t& api) const {
  State& s = *state_;
  s.startCall();
  const std::uint64_t slots = s.allocate(8);
  const std::uint32_t both[2] = {fill, fill};
  s.write(slots, both, 8);
  s.run(s.exported("mexfilerequiredapiversion"), {slots, slots + 4});
  std::uint32_t got[2];
  s.read(slots, got, 8);
  release = got[0];
  api = got[1];
}

void Bundle::callPairSums(const std::string& name, const std::vector<double>& x,
                          double m, double& gradient, double& curvature) const {
  State& s = *state_;
  s.startCall();
  const std::uint64_t data = s.allocate(8 * std::max<std::size_t>(x.size(), 1));
  const std::uint64_t sums = s.allocate(16);
  if (!x.empty()) s.write(data, x.data(), 8 * x.size());
  s.run(s.exported(name),
        {data, static_cast<std::uint32_t>(x.size()), sums, sums + 8}, m);
  s.read(sums, &gradient, 8);
  s.read(sums + 8, &curvature, 8);
}

void Bundle::countDividers(bool on) const {
  State& s = *state_;
  if (on && s.dividerHook == 0) {
    s.counts = {};
    check(uc_hook_add(s.uc, &s.dividerHook, UC_HOOK_CODE,
                      reinterpret_cast<void*>(&dividerHook), &s, s.textBegin,
                      s.textEnd - 1),
          "the divider hook");
  } else if (!on && s.dividerHook != 0) {
    uc_hook_del(s.uc, s.dividerHook);
    s.dividerHook = 0;
  }
}

DividerCounts Bundle::dividers() const { return state_->counts; }

}  // namespace macho
