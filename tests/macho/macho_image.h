// A 64-bit Mach-O file as its load commands describe it: segments and their
// sections, where the dyld opcodes, the symbol table and the code signature
// lie. Read by the emulator's loader and by the module verifier; it only
// reads, it maps nothing.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace macho {

struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Little-endian reads from a file's bytes, and the LEB128 numbers of the
// dyld opcodes; reading past the end throws.
struct Reader {
  const std::vector<std::uint8_t>& bytes;
  std::uint64_t at;
  std::uint8_t u8();
  std::uint32_t u32();
  std::uint64_t u64();
  std::uint64_t uleb();
  std::int64_t sleb();
  std::string cstring();
  std::string fixedString(std::size_t width);  // NUL-padded, as names are
};

struct Section {
  std::string name;
  std::uint64_t size;
  std::uint32_t offset;  // in the file
};

struct Segment {
  std::string name;
  std::uint64_t vmaddr, vmsize, fileoff, filesize;
  std::vector<Section> sections;
};

// Where LC_DYLD_INFO_ONLY puts each opcode stream (offset, size).
struct DyldInfo {
  std::uint32_t rebaseOff = 0, rebaseSize = 0, bindOff = 0, bindSize = 0,
                weakBindOff = 0, weakBindSize = 0, lazyOff = 0, lazySize = 0;
};

// A pointer slot the dyld opcodes name: where (a segment and an offset in
// it) and, for a bind, the symbol and addend; a rebase has no symbol.
struct Fixup {
  std::size_t segment;
  std::uint64_t offset;
  std::string symbol;
  std::int64_t addend;
};

struct Image {
  std::vector<std::uint8_t> bytes;
  std::uint32_t cpuType = 0, fileType = 0;
  std::vector<Segment> segments;
  bool hasDyldInfo = false;
  DyldInfo dyldInfo;
  bool hasChainedFixups = false;
  std::uint32_t symOff = 0, nsyms = 0, strOff = 0;
  std::uint32_t signatureOff = 0;  // LC_CODE_SIGNATURE's blob; 0 when none

  // The bytes of a section; empty when there is no such section.
  std::vector<std::uint8_t> sectionBytes(const std::string& segment,
                                         const std::string& section) const;
  // The identifier in the ad hoc signature's CodeDirectory; "" when none.
  std::string signatureIdentifier() const;
  // The external symbols defined in a section, by name, at their addresses.
  std::map<std::string, std::uint64_t> exports() const;
  // The opcodes of LC_DYLD_INFO_ONLY, decoded: the pointers that move with
  // the image, and the imports, the lazy ones included. Throws Error on an
  // opcode it does not know or a slot outside its segment.
  std::vector<Fixup> rebases() const;
  std::vector<Fixup> binds() const;
};

constexpr std::uint32_t kCpuArm64 = 0x0100000c;
constexpr std::uint32_t kCpuX86_64 = 0x01000007;
constexpr std::uint32_t kBundle = 8;  // MH_BUNDLE

// Throws Error unless the image is a bundle for that processor that our
// loaders can load: dyld information opcodes, no chained fixups, no weak
// binds (a bundle without weak imports has none).
void requireLoadableBundle(const Image& image, std::uint32_t cpuType);

// Throws Error when the file is no 64-bit Mach-O file.
Image readImage(const std::vector<std::uint8_t>& bytes);
Image readImageFile(const std::string& path);
// The processor a 64-bit Mach-O file is for (kCpuArm64, kCpuX86_64), from
// its header alone; 0 for any other file.
std::uint32_t machOCpuType(const std::string& path);

}  // namespace macho
