// Loads a bundle into the emulator as dyld would: the segments mapped at a
// slide, the rebase and bind opcodes of LC_DYLD_INFO_ONLY applied (lazy
// pointers bound at load), the exports found in the symbol table.
#include <string>

#include "macho_state.h"

namespace macho {

void load(Bundle::State& s, const Image& image) {
  if (image.cpuType != kCpuArm64) fail("not an arm64 file");
  if (image.fileType != kBundle) fail("not a bundle (MH_BUNDLE)");
  if (image.hasChainedFixups)
    fail("chained fixups, which the runner does not read");
  if (!image.hasDyldInfo) fail("no LC_DYLD_INFO_ONLY");
  // Weak binds: none for a bundle without weak imports.
  if (image.dyldInfo.weakBindSize != 0)
    fail("weak binds, which the runner does not serve");
  const std::vector<std::uint8_t>& file = image.bytes;
  const DyldInfo& d = image.dyldInfo;
  const std::uint32_t rebaseOff = d.rebaseOff, rebaseSize = d.rebaseSize,
                      bindOff = d.bindOff, bindSize = d.bindSize,
                      lazyOff = d.lazyOff, lazySize = d.lazySize;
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
  auto segmentAddress = [&](std::uint64_t index, std::uint64_t offset) {
    if (index >= s.segments.size()) fail("a fixup names a missing segment");
    return kImage + s.segments[index].vmaddr + offset;
  };

  // Rebases: every pointer the linker wrote moves by the slide.
  {
    Reader r{file, rebaseOff};
    std::uint64_t address = 0;
    auto rebase = [&] {
      const std::uint64_t moved = s.read64(address) + kImage;
      s.write(address, &moved, 8);
    };
    while (r.at < std::uint64_t{rebaseOff} + rebaseSize) {
      const std::uint8_t byte = r.u8();
      const std::uint8_t op = byte & 0xf0, imm = byte & 0x0f;
      if (op == 0x00) break;     // DONE
      if (op == 0x10) continue;  // SET_TYPE_IMM: pointers only
      if (op == 0x20) {          // SET_SEGMENT_AND_OFFSET_ULEB
        address = segmentAddress(imm, r.uleb());
      } else if (op == 0x30) {  // ADD_ADDR_ULEB
        address += r.uleb();
      } else if (op == 0x40) {  // ADD_ADDR_IMM_SCALED
        address += imm * 8u;
      } else if (op == 0x50 || op == 0x60) {  // DO_REBASE_IMM/ULEB_TIMES
        const std::uint64_t times = op == 0x50 ? imm : r.uleb();
        for (std::uint64_t k = 0; k < times; ++k, address += 8) rebase();
      } else if (op == 0x70) {  // DO_REBASE_ADD_ADDR_ULEB
        rebase();
        address += 8 + r.uleb();
      } else if (op == 0x80) {  // DO_REBASE_ULEB_TIMES_SKIPPING_ULEB
        const std::uint64_t times = r.uleb(), skip = r.uleb();
        for (std::uint64_t k = 0; k < times; ++k, address += 8 + skip) rebase();
      } else {
        fail("an unknown rebase opcode");
      }
    }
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
  auto binds = [&](std::uint32_t off, std::uint32_t size, bool lazy) {
    Reader r{file, off};
    std::uint64_t address = 0;
    std::int64_t addend = 0;
    std::string symbol;
    auto bind = [&] {
      const std::uint64_t target =
          resolve(symbol) + static_cast<std::uint64_t>(addend);
      s.write(address, &target, 8);
    };
    while (r.at < std::uint64_t{off} + size) {
      const std::uint8_t byte = r.u8();
      const std::uint8_t op = byte & 0xf0, imm = byte & 0x0f;
      if (op == 0x00) {  // DONE: ends an entry of the lazy stream
        if (!lazy) break;
        continue;
      }
      if (op == 0x10 || op == 0x30 || op == 0x50) continue;  // ordinal, type
      if (op == 0x20) {
        r.uleb();  // SET_DYLIB_ORDINAL_ULEB
      } else if (op == 0x40) {
        symbol = r.cstring();  // SET_SYMBOL_TRAILING_FLAGS_IMM
      } else if (op == 0x60) {
        addend = r.sleb();
      } else if (op == 0x70) {
        address = segmentAddress(imm, r.uleb());
      } else if (op == 0x80) {
        address += r.uleb();
      } else if (op == 0x90) {
        bind();
        address += 8;
      } else if (op == 0xA0) {
        bind();
        address += 8 + r.uleb();
      } else if (op == 0xB0) {
        bind();
        address += 8 + imm * 8u;
      } else if (op == 0xC0) {
        const std::uint64_t times = r.uleb(), skip = r.uleb();
        for (std::uint64_t k = 0; k < times; ++k, address += 8 + skip) bind();
      } else {
        fail("an unknown bind opcode");
      }
    }
  };
  binds(bindOff, bindSize, false);
  binds(lazyOff, lazySize, true);

  // Exports: the external symbols defined in a section.
  for (const auto& [name, address] : image.exports())
    s.exports[name] = kImage + address;
}

}  // namespace macho
