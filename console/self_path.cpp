/*
 * Finds the running executable's directory from clues gathered once by self_path_clues: the
 * /proc/self/exe link, argv[0], PATH and the kernel's AT_EXECFN. executable_directory takes the
 * first clue that answers, in that order; its PATH search accepts an entry only when the file
 * there is the very one the kernel ran.
 */
#include "console/self_path.h"

#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace console {

namespace {

std::string directory_of(const std::string& path) {
  const auto slash = path.rfind('/');
  // A file straight under the root, such as "/prog", gives "/" rather than an empty string.
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Two paths match by device and inode, so a symlink or second name of the executed file is
// recognised.
bool same_file(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

std::optional<std::string> executable_directory(const SelfPathClues& clues) {
  if (clues.proc_exe && !clues.proc_exe->empty() && clues.proc_exe->front() == '/') {
    return directory_of(*clues.proc_exe);
  }
  if (clues.argv0.find('/') != std::string::npos) return directory_of(clues.argv0);
  // A bare name was found in PATH by whoever started the program. Only absolute entries are
  // looked at: an empty or relative entry means the current directory, whose files nobody
  // chose to run.
  if (clues.argv0.empty() || !clues.exec_fn) return std::nullopt;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = clues.path_env.find(':', begin);
    const std::string entry =
        clues.path_env.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    if (!entry.empty() && entry.front() == '/') {
      const std::string candidate = (entry.back() == '/' ? entry : entry + "/") + clues.argv0;
      if (access(candidate.c_str(), X_OK) == 0 && same_file(candidate, *clues.exec_fn)) {
        // A trailing slash is dropped except from "/" itself: "/usr/bin/" gives "/usr/bin".
        return entry.size() > 1 && entry.back() == '/' ? entry.substr(0, entry.size() - 1) : entry;
      }
    }
    if (end == std::string::npos) return std::nullopt;
    begin = end + 1;
  }
}

SelfPathClues self_path_clues(const std::string& argv0) {
  SelfPathClues clues;
  std::vector<char> buffer(4096);
  // readlink adds no terminating zero, so the string is built from the returned length n.
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n > 0) clues.proc_exe = std::string(buffer.data(), static_cast<std::size_t>(n));
  clues.argv0 = argv0;
  if (const char* path = std::getenv("PATH")) clues.path_env = path;
  if (const auto fn = getauxval(AT_EXECFN); fn != 0) {
    clues.exec_fn = std::string(reinterpret_cast<const char*>(fn));
  }
  return clues;
}

}  // namespace console
