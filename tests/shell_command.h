#pragma once
// Outside tools for the whole-system tests (groff, cpack, dpkg-deb, lintian): a command line
// run by the shell, its output with standard error merged, and its exit status.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace airliner_tests {

struct CommandRun {
  int status = -1;     // exit status; -1 when it ended by a signal or could not run
  std::string output;  // standard output and standard error together
};

// `word` as one shell word, whatever it holds.
inline std::string shell_quoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

inline CommandRun run_command(const std::string& command_line) {
  CommandRun run;
  std::FILE* pipe = popen((command_line + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer{};
  while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
    run.output.append(buffer.data(), n);
  }
  const int status = pclose(pipe);
  if (status != -1 && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

// Whether `name` is a command on PATH.
inline bool have_command(const std::string& name) {
  return run_command("command -v " + shell_quoted(name) + " >/dev/null").status == 0;
}

}  // namespace airliner_tests
