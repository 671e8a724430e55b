// conformance [--sizes700] [--group any|sizes730|process32]
//             <quorvane module or -> [<boot module>]
// Runs a group of the conformance table on the modules, loaded by file name
// in the process of the platform they were built for (natively, under Wine
// for the Windows modules, in the emulator for the macOS bundles).
// --sizes700: the modules bind the 32-bit-size operations. --group: the
// cases that need nothing (the default), 64-bit sizes, or a 32-bit process;
// a group the module or process cannot run exits 77, which CTest reports as
// skipped. Prints one line per case and exits 1 when any fails.
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "conformance_cases.h"
#include "harness.h"

int main(int argc, char** argv) {
  conformance::Selection selection;
  int first = 1;
  bool usage = false;
  for (; first < argc && argv[first][0] == '-' && argv[first][1] == '-';
       ++first) {
    const std::string option = argv[first];
    const std::string group = first + 1 < argc ? argv[first + 1] : "";
    if (option == "--sizes700") {
      selection.sizes730 = false;
    } else if (option == "--group" && group == "any") {
      selection.group = conformance::kAnyModule;
      ++first;
    } else if (option == "--group" && group == "sizes730") {
      selection.group = conformance::kSizes730;
      ++first;
    } else if (option == "--group" && group == "process32") {
      selection.group = conformance::kProcess32;
      ++first;
    } else {
      usage = true;
      break;
    }
  }
  if (usage || argc - first < 1 || argc - first > 2) {
    std::fprintf(stderr,
                 "usage: conformance [--sizes700] [--group "
                 "any|sizes730|process32] <quorvane module or -> "
                 "[<boot module>]\n");
    return 2;
  }
  try {
    std::unique_ptr<harness::Runner> quorvane, boot;
    if (std::strcmp(argv[first], "-") != 0)
      quorvane = harness::openModule(argv[first]);
    if (argc - first == 2) boot = harness::openModule(argv[first + 1]);
    selection.quorvane = quorvane != nullptr;
    selection.boot = boot != nullptr;
    const conformance::Caller call = [&](conformance::Function f,
                                         const std::vector<harness::Array>& in,
                                         int nlhs) {
      return harness::run(
          f == conformance::Function::kQuorvane ? *quorvane : *boot, in, nlhs);
    };
    std::printf(
        "error exit: %s\n",
        standin::errorExit() == standin::ErrorExit::kJump ? "jump" : "throw");
    return conformance::runTable(call, selection);
  } catch (const std::exception& e) {
    std::printf("FAIL load: %s\n", e.what());
    return 1;
  }
}
