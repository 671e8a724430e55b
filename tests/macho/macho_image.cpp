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

bool isMachO(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char magic[4] = {};
  in.read(reinterpret_cast<char*>(magic), 4);
  return in && magic[0] == 0xcf && magic[1] == 0xfa && magic[2] == 0xed &&
         magic[3] == 0xfe;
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

}  // namespace macho
