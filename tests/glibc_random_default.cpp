// glibc_random_default: a fresh process's rand(), before any srand, against
// the Windows builds' generator in its start-up state: 10^6 values. Its own
// process, so that nothing has drawn before.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "glibc_random.h"
#include "report.h"

int main() {
  report::Tally tally("glibc_random_default");
  boot::GlibcRandom ours;
  long differing = 0;
  for (int k = 0; k < 1000000; ++k)
    differing += ours.next() != static_cast<std::uint32_t>(std::rand());
  tally.check(differing == 0,
              "start-up state: 10^6 values equal to the C library's rand() (" +
                  std::to_string(differing) + " differ)");
  return tally.finish();
}
