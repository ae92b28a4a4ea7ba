// print_chart() as `skyroute --chart` runs it: the locale picks the character set, and an
// output that cannot be written gives one line on standard error and status 1. Each case
// runs in a child process, whose locale, standard output and standard error it may change.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <locale.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "chart/chart.h"
#include "console/testing/decimal_comma_locale.h"
#include "console/testing/files.h"
#include "console/testing/temporary_folder.h"

namespace {

struct Printed {
  int status = -1;
  std::string out;
  std::string err;
};

using console::testing::read_file;
// print_chart() in a child with LC_ALL=`locale` and standard output on `out_path` (a file it
// creates, or a device such as /dev/full).
Printed print_in_child(const char* locale, const std::string& out_path,
                       const std::string& locpath = {}) {
  const console::testing::TemporaryFolder dir("airliner-chart");
  const auto err_path = dir / "stderr";
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("LC_ALL", locale, 1);
    if (!locpath.empty()) setenv("LOCPATH", locpath.c_str(), 1);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0) _exit(99);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    _exit(chart::print_chart());
  }
  Printed printed;
  int status = 0;
  waitpid(pid, &status, 0);
  printed.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (out_path.rfind("/dev/", 0) != 0) printed.out = read_file(out_path);
  printed.err = read_file(err_path);
  return printed;
}

TEST(PrintChart, PlainAsciiInTheCLocale) {
  const console::testing::TemporaryFolder dir("airliner-chart");
  const Printed printed = print_in_child("C", (dir / "out.txt").string());
  EXPECT_EQ(printed.status, 0);
  EXPECT_EQ(printed.out, chart::render_chart(false));
  EXPECT_EQ(printed.err, "");
}

TEST(PrintChart, Utf8InAUtf8Locale) {
  const locale_t utf8 = newlocale(LC_ALL_MASK, "C.UTF-8", nullptr);
  if (utf8 == nullptr) GTEST_SKIP() << "no C.UTF-8 here";
  freelocale(utf8);
  const console::testing::TemporaryFolder dir("airliner-chart");
  const Printed printed = print_in_child("C.UTF-8", (dir / "out.txt").string());
  EXPECT_EQ(printed.status, 0);
  EXPECT_EQ(printed.out, chart::render_chart(true));
  EXPECT_EQ(printed.err, "");
}

// A locale that writes 2,5 for 2.5 still gets the chart's own numbers, in UTF-8.
TEST(PrintChart, ADecimalCommaLocaleChangesNoNumber) {
  const std::string locpath = console::testing::decimal_comma_locpath();
  if (locpath.empty()) GTEST_SKIP() << "localedef cannot build de_DE.UTF-8 here";
  const console::testing::TemporaryFolder dir("airliner-chart");
  const Printed printed =
      print_in_child(console::testing::kDecimalCommaLocale, (dir / "out.txt").string(), locpath);
  EXPECT_EQ(printed.status, 0);
  EXPECT_EQ(printed.out, chart::render_chart(true));
  EXPECT_EQ(printed.err, "");
}

TEST(PrintChart, AFullDeviceGivesOneLineAndStatusOne) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  const Printed printed = print_in_child("C", "/dev/full");
  EXPECT_EQ(printed.status, 1);
  ASSERT_FALSE(printed.err.empty());
  EXPECT_EQ(printed.err.find('\n'), printed.err.size() - 1) << printed.err;
  EXPECT_NE(printed.err.find("cannot write the chart"), std::string::npos) << printed.err;
}

}  // namespace
