#include "macho_image.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace macho {

std::uint8_t Reader::u8() {
  if (at >= bytes.size()) throw Error("read past the end of the file");
  return bytes[at++];
}

std::uint32_t Reader::u32() {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= std::uint32_t{u8()} << (8 * i);
  return v;
}

std::uint64_t Reader::u64() {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= std::uint64_t{u8()} << (8 * i);
  return v;
}

std::uint64_t Reader::uleb() {
  std::uint64_t v = 0;
  for (int shift = 0;; shift += 7) {
    const std::uint8_t b = u8();
    if (shift < 64) v |= std::uint64_t{b & 0x7fu} << shift;
    if (!(b & 0x80)) return v;
  }
}

std::int64_t Reader::sleb() {
  std::uint64_t v = 0;
  int shift = 0;
  std::uint8_t b;
  do {
    b = u8();
    if (shift < 64) v |= std::uint64_t{b & 0x7fu} << shift;
    shift += 7;
  } while (b & 0x80);
  if (shift < 64 && (b & 0x40)) v |= ~std::uint64_t{0} << shift;
  return static_cast<std::int64_t>(v);
}

std::string Reader::cstring() {
  std::string s;
  for (char c; (c = static_cast<char>(u8())) != '\0';) s += c;
  return s;
}

std::string Reader::fixedString(std::size_t width) {
  std::string s;
  for (std::size_t k = 0; k < width; ++k) {
    const char c = static_cast<char>(u8());
    if (c != '\0') s += c;
  }
  return s;
}

namespace {

std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t at) {
  if (at + 4 > b.size()) throw Error("read past the end of the file");
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
         (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

}  // namespace

Image readImage(const std::vector<std::uint8_t>& bytes) {
  constexpr std::uint32_t kSegment64 = 0x19, kSymtab = 0x2,
                          kCodeSignature = 0x1d, kDyldInfoOnly = 0x80000022,
                          kChainedFixups = 0x80000034;
  Image image;
  image.bytes = bytes;
  Reader h{image.bytes, 0};
  if (h.u32() != 0xfeedfacf) throw Error("not a 64-bit Mach-O file");
  image.cpuType = h.u32();
  h.u32();  // CPU subtype
  image.fileType = h.u32();
  const std::uint32_t ncmds = h.u32();
  h.u32();  // size of the commands
  h.u32();  // flags
  h.u32();  // reserved
  std::uint64_t at = 32;
  for (std::uint32_t i = 0; i < ncmds; ++i) {
    Reader c{image.bytes, at};
    const std::uint32_t cmd = c.u32();
    const std::uint32_t size = c.u32();
    if (cmd == kSegment64) {
      Segment seg;
      seg.name = c.fixedString(16);
      seg.vmaddr = c.u64();
      seg.vmsize = c.u64();
      seg.fileoff = c.u64();
      seg.filesize = c.u64();
      c.u32();  // maximum protection
      c.u32();  // initial protection
      const std::uint32_t nsects = c.u32();
      c.u32();  // flags
      for (std::uint32_t s = 0; s < nsects; ++s) {
        Section sec;
        sec.name = c.fixedString(16);
        c.fixedString(16);  // the segment's name again
        c.u64();            // address
        sec.size = c.u64();
        sec.offset = c.u32();
        c.at += 28;  // alignment, relocations, flags, reserved
        seg.sections.push_back(sec);
      }
      image.segments.push_back(seg);
    } else if (cmd == kDyldInfoOnly) {
      image.hasDyldInfo = true;
      DyldInfo& d = image.dyldInfo;
      d.rebaseOff = c.u32();
      d.rebaseSize = c.u32();
      d.bindOff = c.u32();
      d.bindSize = c.u32();
      d.weakBindOff = c.u32();
      d.weakBindSize = c.u32();
      d.lazyOff = c.u32();
      d.lazySize = c.u32();
    } else if (cmd == kSymtab) {
      image.symOff = c.u32();
      image.nsyms = c.u32();
      image.strOff = c.u32();
    } else if (cmd == kCodeSignature) {
      image.signatureOff = c.u32();
    } else if (cmd == kChainedFixups) {
      image.hasChainedFixups = true;
    }
    at += size;
  }
  return image;
}

Image readImageFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error("cannot read " + path);
  return readImage({std::istreambuf_iterator<char>(in), {}});
}

std::uint32_t machOCpuType(const std::string& path) {
  std::vector<std::uint8_t> header(8);
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(header.data()), 8);
  if (!in) return 0;
  Reader r{header, 0};
  return r.u32() == 0xfeedfacf ? r.u32() : 0;
}

std::vector<std::uint8_t> Image::sectionBytes(
    const std::string& segment, const std::string& section) const {
  for (const Segment& seg : segments) {
    if (seg.name != segment) continue;
    for (const Section& sec : seg.sections) {
      if (sec.name == section && sec.offset + sec.size <= bytes.size())
        return {bytes.begin() + sec.offset,
                bytes.begin() + sec.offset + static_cast<long>(sec.size)};
    }
  }
  return {};
}

std::string Image::signatureIdentifier() const {
  // A big-endian SuperBlob whose CodeDirectory names the identifier.
  if (signatureOff == 0 || be32(bytes, signatureOff) != 0xfade0cc0) return "";
  const std::uint32_t n = be32(bytes, signatureOff + 8);
  for (std::uint32_t k = 0; k < n; ++k) {
    const std::size_t dir =
        signatureOff + be32(bytes, signatureOff + 16 + k * 8);
    if (be32(bytes, dir) == 0xfade0c02) {
      Reader r{bytes, dir + be32(bytes, dir + 20)};
      return r.cstring();
    }
  }
  return "";
}

std::map<std::string, std::uint64_t> Image::exports() const {
  std::map<std::string, std::uint64_t> out;
  for (std::uint32_t i = 0; i < nsyms; ++i) {
    Reader r{bytes, std::uint64_t{symOff} + 16u * i};
    const std::uint32_t strx = r.u32();
    const std::uint8_t type = r.u8();
    r.u8();  // section
    r.u8();  // description
    r.u8();
    const std::uint64_t value = r.u64();
    // N_SECT and N_EXT, no stab
    if ((type & 0xe0) == 0 && (type & 0x0e) == 0x0e && (type & 0x01)) {
      Reader name{bytes, std::uint64_t{strOff} + strx};
      out[name.cstring()] = value;
    }
  }
  return out;
}

void requireLoadableBundle(const Image& image, std::uint32_t cpuType) {
  if (image.cpuType != cpuType)
    throw Error(cpuType == kCpuArm64 ? "not an arm64 file"
                                     : "not an x86-64 file");
  if (image.fileType != kBundle) throw Error("not a bundle (MH_BUNDLE)");
  if (image.hasChainedFixups)
    throw Error("chained fixups, which the loaders do not read");
  if (!image.hasDyldInfo) throw Error("no LC_DYLD_INFO_ONLY");
  if (image.dyldInfo.weakBindSize != 0)
    throw Error("weak binds, which the loaders do not serve");
}

namespace {

// Decodes the slots' positions as the opcodes move them.
struct Cursor {
  const Image& image;
  std::size_t segment = 0;
  std::uint64_t offset = 0;
  void set(std::uint64_t index, std::uint64_t to) {
    if (index >= image.segments.size())
      throw Error("a fixup names a missing segment");
    segment = static_cast<std::size_t>(index);
    offset = to;
  }
  void emit(std::vector<Fixup>& out, const std::string& symbol,
            std::int64_t addend) const {
    if (segment >= image.segments.size() ||
        offset + 8 > image.segments[segment].vmsize)
      throw Error("a fixup outside its segment");
    out.push_back({segment, offset, symbol, addend});
  }
};

}  // namespace

std::vector<Fixup> Image::rebases() const {
  std::vector<Fixup> out;
  Reader r{bytes, dyldInfo.rebaseOff};
  Cursor at{*this};
  while (r.at < std::uint64_t{dyldInfo.rebaseOff} + dyldInfo.rebaseSize) {
    const std::uint8_t byte = r.u8();
    const std::uint8_t op = byte & 0xf0, imm = byte & 0x0f;
    if (op == 0x00) break;     // DONE
    if (op == 0x10) continue;  // SET_TYPE_IMM: pointers only
    if (op == 0x20) {          // SET_SEGMENT_AND_OFFSET_ULEB
      at.set(imm, r.uleb());
    } else if (op == 0x30) {  // ADD_ADDR_ULEB
      at.offset += r.uleb();
    } else if (op == 0x40) {  // ADD_ADDR_IMM_SCALED
      at.offset += imm * 8u;
    } else if (op == 0x50 || op == 0x60) {  // DO_REBASE_IMM/ULEB_TIMES
      const std::uint64_t times = op == 0x50 ? imm : r.uleb();
      for (std::uint64_t k = 0; k < times; ++k, at.offset += 8)
        at.emit(out, "", 0);
    } else if (op == 0x70) {  // DO_REBASE_ADD_ADDR_ULEB
      at.emit(out, "", 0);
      at.offset += 8 + r.uleb();
    } else if (op == 0x80) {  // DO_REBASE_ULEB_TIMES_SKIPPING_ULEB
      const std::uint64_t times = r.uleb(), skip = r.uleb();
      for (std::uint64_t k = 0; k < times; ++k, at.offset += 8 + skip)
        at.emit(out, "", 0);
    } else {
      throw Error("an unknown rebase opcode");
    }
  }
  return out;
}

std::vector<Fixup> Image::binds() const {
  std::vector<Fixup> out;
  auto stream = [&](std::uint32_t off, std::uint32_t size, bool lazy) {
    Reader r{bytes, off};
    Cursor at{*this};
    std::int64_t addend = 0;
    std::string symbol;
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
        addend = r.sleb();  // SET_ADDEND_SLEB
      } else if (op == 0x70) {
        at.set(imm, r.uleb());  // SET_SEGMENT_AND_OFFSET_ULEB
      } else if (op == 0x80) {
        at.offset += r.uleb();  // ADD_ADDR_ULEB
      } else if (op == 0x90) {  // DO_BIND
        at.emit(out, symbol, addend);
        at.offset += 8;
      } else if (op == 0xA0) {  // DO_BIND_ADD_ADDR_ULEB
        at.emit(out, symbol, addend);
        at.offset += 8 + r.uleb();
      } else if (op == 0xB0) {  // DO_BIND_ADD_ADDR_IMM_SCALED
        at.emit(out, symbol, addend);
        at.offset += 8 + imm * 8u;
      } else if (op == 0xC0) {  // DO_BIND_ULEB_TIMES_SKIPPING_ULEB
        const std::uint64_t times = r.uleb(), skip = r.uleb();
        for (std::uint64_t k = 0; k < times; ++k, at.offset += 8 + skip)
          at.emit(out, symbol, addend);
      } else {
        throw Error("an unknown bind opcode");
      }
    }
  };
  stream(dyldInfo.bindOff, dyldInfo.bindSize, false);
  stream(dyldInfo.lazyOff, dyldInfo.lazySize, true);
  return out;
}

}  // namespace macho
