#pragma once
// A folder of one test's own under the system's temporary folder ($TMPDIR, else /tmp). It is
// made by mkdtemp, so no other test, suite or user running at the same time has it, and
// removed with everything in it when the object goes, also when the test fails; only by the
// process that made it, not by a forked child that ends through exit().

#include <filesystem>
#include <string>

namespace console::testing {

class TemporaryFolder {
 public:
  // The folder is named `prefix-XXXXXX`, the prefix telling what it is for. Throws
  // std::runtime_error when it cannot be made.
  explicit TemporaryFolder(const std::string& prefix = "airliner-test");
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  std::string string() const { return path_.string(); }

 private:
  std::filesystem::path path_;
  int owner_;  // the process that made it
};

}  // namespace console::testing
