// The terminal front end waits with ppoll, or with pselect where the system has no ppoll (or
// the build asks for it). The demo the terminal tests run must wait with the call its build
// chose, and with no other: the same tests then cover whichever way it is.

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

namespace {

const std::string kDemo = CONSOLE_DEMO_PATH;

// The functions the executable takes from shared libraries, one a line, versions cut off.
std::string imported_functions(const std::string& executable) {
  std::string out;
  FILE* pipe = popen(("nm -D --undefined-only '" + executable + "' 2>&1").c_str(), "r");
  if (pipe == nullptr) return out;
  char buf[4096];
  std::size_t n = 0;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  pclose(pipe);
  std::istringstream lines(out);
  std::string names = "\n";
  for (std::string line; std::getline(lines, line);) {
    std::string name = line.substr(line.find_last_of(' ') + 1);
    name = name.substr(0, name.find('@'));
    names += name + "\n";
  }
  return names;
}

TEST(TerminalWait, TheDemoWaitsWithTheCallItsBuildChose) {
  const std::string imported = imported_functions(kDemo);
  ASSERT_NE(imported.find("\nexecv\n"), std::string::npos)
      << "nm lists no imported functions of " << kDemo << ":\n"
      << imported;
  const std::string chosen = WAIT_CALL;
  const std::string other = chosen == "ppoll" ? "pselect" : "ppoll";
  EXPECT_NE(imported.find("\n" + chosen + "\n"), std::string::npos) << imported;
  EXPECT_EQ(imported.find("\n" + other + "\n"), std::string::npos) << imported;
}

}  // namespace
