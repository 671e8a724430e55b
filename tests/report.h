// One way of reporting for the check programs: a PASS or FAIL line per
// check, a closing count ("label: N passed, N failed, N skipped"), and the
// exit code CTest reads: 0 when every check passed, 1 when any failed, 77
// (reported as skipped) when none could run here, with the reason.
#pragma once

#include <cstdio>
#include <string>

namespace report {

class Tally {
 public:
  // label: one word, the program's name in the closing line.
  explicit Tally(std::string label) : label_(std::move(label)) {}

  bool check(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "PASS" : "FAIL", what.c_str());
    (ok ? passed_ : failed_) += 1;
    return ok;
  }

  // A check this process or module cannot make, and why.
  void skip(const std::string& what) {
    std::printf("SKIP %s\n", what.c_str());
    ++skipped_;
  }

  int failed() const { return failed_; }

  int finish() const {
    std::printf("%s: %d passed, %d failed, %d skipped\n", label_.c_str(),
                passed_, failed_, skipped_);
    std::fflush(stdout);
    if (failed_ > 0) return 1;
    return passed_ == 0 && skipped_ > 0 ? kSkipped : 0;
  }

  static constexpr int kSkipped = 77;

 private:
  std::string label_;
  int passed_ = 0, failed_ = 0, skipped_ = 0;
};

}  // namespace report
