// Runs a macOS x86-64 bundle's own bytes natively in this Linux process: it
// is x86-64 code with the calling convention Linux uses, so a loader of our
// own maps its segments, applies the rebase and bind opcodes of
// LC_DYLD_INFO_ONLY (every import bound at load to a function or data of
// this process) and calls mexFunction directly, with the stand-in host and
// its jump error exit (no C++ exception can unwind through the bundle's
// frames here). It runs at full speed on this processor, so the bundle's
// AVX2 paths run too. An import it does not serve fails the load, naming
// it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "harness.h"

namespace macho {

class NativeBundle : public harness::Runner {
 public:
  explicit NativeBundle(const std::string& path);
  ~NativeBundle() override;
  NativeBundle(const NativeBundle&) = delete;
  NativeBundle& operator=(const NativeBundle&) = delete;

  harness::CallResult call(const std::vector<const mxArray*>& inputs,
                           int nlhs = 1) const override;

  // Calls mexfilerequiredapiversion with both slots holding `fill` first.
  void requiredApiVersion(std::uint32_t fill, std::uint32_t& release,
                          std::uint32_t& api) const;

 private:
  void* base_ = nullptr;
  std::size_t size_ = 0;
  std::uint64_t mexFunction_ = 0, requiredApiVersion_ = 0;
};

}  // namespace macho
