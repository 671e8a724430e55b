// Programs linked with the Mach-O runner load a macOS bundle into the
// emulator and any other module with the platform's loader, so that one
// process can hold a bundle and the Linux module it is compared with.
#include "harness.h"
#include "macho_image.h"
#include "macho_runner.h"

namespace harness {

std::unique_ptr<Runner> openModule(const std::string& path) {
  if (macho::isMachO(path)) return std::make_unique<macho::Bundle>(path);
  return std::make_unique<Module>(path);
}

}  // namespace harness
