/*
 * Checks whether the locale's character set is UTF-8, and writes a whole page to standard output.
 * A failed write or flush becomes one line on standard error and an exit status of 1.
 */
#include "console/page_output.h"

#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>

namespace console {

bool utf8_locale() {
  std::setlocale(LC_CTYPE, "");
  return std::string_view(nl_langinfo(CODESET)) == "UTF-8";
}

int print_page(std::string_view program, std::string_view what, std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  // The error of a full disk shows only when the buffer goes out.
  if (std::fflush(stdout) != 0 || !written) {
    // errno is saved before fprintf runs, since fprintf may change it.
    const int error = errno;
    std::fprintf(stderr, "%.*s: cannot write %.*s to standard output: %s\n",
                 static_cast<int>(program.size()), program.data(), static_cast<int>(what.size()),
                 what.data(), std::strerror(error));
    return 1;
  }
  return 0;
}

}  // namespace console
