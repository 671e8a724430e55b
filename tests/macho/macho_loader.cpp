// Loads a bundle into the emulator as dyld would: the segments mapped at a
// slide, the rebase and bind opcodes of LC_DYLD_INFO_ONLY applied (lazy
// pointers bound at load), the exports found in the symbol table.
#include <string>

#include "macho_state.h"

namespace macho {

void load(Bundle::State& s, const Image& image) {
  requireLoadableBundle(image, kCpuArm64);
  const std::vector<std::uint8_t>& file = image.bytes;
  s.segments = image.segments;
  for (const Segment& seg : s.segments) {
    if (seg.name == "__TEXT") {
      s.textBegin = kImage + seg.vmaddr;
      s.textEnd = kImage + seg.vmaddr + seg.vmsize;
    }
  }

  // Map the segments and copy their bytes.
  for (const Segment& seg : s.segments) {
    const std::uint64_t size = (seg.vmsize + 0xfff) & ~0xfffull;
    check(uc_mem_map(s.uc, kImage + seg.vmaddr, size, UC_PROT_ALL),
          "mapping a segment");
    if (seg.filesize > 0) {
      if (seg.fileoff + seg.filesize > file.size())
        fail("segment past the file");
      s.write(kImage + seg.vmaddr, file.data() + seg.fileoff, seg.filesize);
    }
  }
  auto slot = [&](const Fixup& f) {
    return kImage + s.segments[f.segment].vmaddr + f.offset;
  };

  // Rebases: every pointer the linker wrote moves by the slide.
  for (const Fixup& f : image.rebases()) {
    const std::uint64_t moved = s.read64(slot(f)) + kImage;
    s.write(slot(f), &moved, 8);
  }

  // The stub page: a `ret` per slot; and the data page.
  check(uc_mem_map(s.uc, kStubs, kStubSize, UC_PROT_ALL), "mapping the stubs");
  check(uc_mem_map(s.uc, kData, kDataSize, UC_PROT_READ | UC_PROT_WRITE),
        "mapping the data page");
  for (std::uint64_t a = kStubs; a < kStubs + kStubSize; a += 16)
    s.write(a, &kRet, 4);
  std::map<std::string, std::uint64_t> bound;
  std::uint64_t nextData = kData;
  auto resolve = [&](const std::string& name) -> std::uint64_t {
    auto it = bound.find(name);
    if (it != bound.end()) return it->second;
    auto served = servedImports().find(name);
    if (served == servedImports().end())
      fail("the bundle imports " + name + ", which the runner does not serve");
    std::uint64_t address;
    if (served->second == Import::data) {
      address = nextData;
      nextData += 64;
      if (nextData > kData + kDataSize) fail("too many data imports");
    } else {
      address = kStubs + 16 * s.stubImports.size();
      if (address >= kReturn) fail("too many imports");
      s.stubImports.push_back(served->second);
      s.stubNames.push_back(name);
    }
    bound[name] = address;
    return address;
  };

  // Binds, the lazy ones included: every import is bound at load.
  for (const Fixup& f : image.binds()) {
    const std::uint64_t target =
        resolve(f.symbol) + static_cast<std::uint64_t>(f.addend);
    s.write(slot(f), &target, 8);
  }

  // Exports: the external symbols defined in a section.
  for (const auto& [name, address] : image.exports())
    s.exports[name] = kImage + address;
}

}  // namespace macho
