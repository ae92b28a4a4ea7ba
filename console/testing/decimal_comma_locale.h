#pragma once
// A locale that writes numbers with a decimal comma (de_DE.UTF-8), for the tests that show
// that what the programs print (the chart, the report, the exports) does not depend on the
// locale's numbers. Few machines have it installed, so it is built with localedef into a
// temporary folder, once per test program, to be found through LOCPATH.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "console/testing/temporary_folder.h"

namespace console::testing {

inline constexpr const char* kDecimalCommaLocale = "de_DE.UTF-8";

// The folder to put in LOCPATH, or an empty string when the locale cannot be built here.
// The folder is removed when the test program ends.
inline std::string decimal_comma_locpath() {
  struct Built {
    TemporaryFolder dir{"airliner-locales"};
    bool ok = false;
    Built() {
      const std::string command = std::string("localedef -i de_DE -f UTF-8 '") + dir.string() +
                                  "/" + kDecimalCommaLocale + "' >/dev/null 2>&1";
      // localedef may report warnings with a non-zero status and still write the locale.
      (void)std::system(command.c_str());
      ok = std::filesystem::exists(dir / kDecimalCommaLocale);
    }
  };
  static const Built built;
  return built.ok ? built.dir.string() : std::string();
}

}  // namespace console::testing
