#pragma once
// Where the running executable lies, so that a hand-over starts the partner program that was
// installed beside it and never a file of the same name in the current directory.

#include <optional>
#include <string>

namespace console {

// What the system tells about the running executable.
struct SelfPathClues {
  std::optional<std::string> proc_exe;  // the link /proc/self/exe, when /proc is there
  std::string argv0;                    // as the program was started
  std::string path_env;                 // $PATH
  // The file the kernel ran (its auxiliary vector's AT_EXECFN), used to recognise this very
  // executable among the files of the same name in PATH.
  std::optional<std::string> exec_fn;
};

// The running executable's directory: /proc/self/exe; else argv[0] when it names a path;
// else the absolute PATH entry that holds this very executable (the same file as exec_fn).
// Nothing when none of them tells: relative PATH entries (the current directory) are never
// searched.
std::optional<std::string> executable_directory(const SelfPathClues& clues);

// The clues of the running process.
SelfPathClues self_path_clues(const std::string& argv0);

}  // namespace console
