// Programs linked with the Mach-O runners load a macOS bundle (an arm64 one
// into the emulator, an x86-64 one natively) and any other module with the
// platform's loader, so that one process can hold a bundle and the Linux
// module it is compared with.
#include "harness.h"
#include "macho_image.h"
#include "macho_native.h"
#include "macho_runner.h"

namespace harness {

std::unique_ptr<Runner> openModule(const std::string& path) {
  switch (macho::machOCpuType(path)) {
    case macho::kCpuX86_64:
      return std::make_unique<macho::NativeBundle>(path);
    case macho::kCpuArm64:
      return std::make_unique<macho::Bundle>(path);
    default:
      return std::make_unique<Module>(path);
  }
}

}  // namespace harness
