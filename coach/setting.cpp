/*
 * Finds, reads and writes the file that holds the coach's on or off choice, and picks the state a
 * flight starts with. Failures come back as one line for the caller to show rather than as
 * exceptions. write_choice replaces the file only by renaming a complete temporary file over it.
 */
#include "coach/setting.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace coach {

namespace {

constexpr std::size_t kLongestFile = 64;  // more is not a choice this program wrote

std::optional<std::filesystem::path> absolute_env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  std::filesystem::path path(value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

}  // namespace

std::optional<std::filesystem::path> choice_path() {
  if (auto data = absolute_env("XDG_DATA_HOME")) return *data / "airliner" / "coach";
  if (auto home = absolute_env("HOME")) return *home / ".local" / "share" / "airliner" / "coach";
  return std::nullopt;
}

std::optional<bool> read_choice(const std::filesystem::path& path, std::string& problem) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // A missing file is the ordinary no-choice case and leaves problem untouched.
    if (errno != ENOENT) {
      problem = "coach: cannot read " + path.string() + ": " + std::strerror(errno);
    }
    return std::nullopt;
  }
  // One byte over the limit is read, so a file longer than 64 bytes never compares equal to a
  // choice.
  std::string content(kLongestFile + 1, '\0');
  in.read(content.data(), static_cast<std::streamsize>(content.size()));
  content.resize(static_cast<std::size_t>(in.gcount()));
  if (content == "on\n" || content == "on") return true;
  if (content == "off\n" || content == "off") return false;
  problem =
      "coach: " + path.string() + " holds neither 'on' nor 'off'; the coach takes its default";
  return std::nullopt;
}

std::string write_choice(const std::filesystem::path& path, bool on) {
  const auto fail = [&](const std::string& what) {
    return "coach: cannot store the choice in " + path.string() + ": " + what;
  };
  std::error_code error;
  const std::filesystem::path folder = path.parent_path();
  // Each missing folder is made for this user alone.
  std::filesystem::path made;
  // Each prefix of the folder is made in turn, root first; one that already exists is accepted.
  for (const auto& part : folder) {
    made /= part;
    if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) return fail(std::strerror(errno));
  }
  std::string temporary = (folder / ".coach.XXXXXX").string();
  // mkstemp fills in the XXXXXX in place, so temporary then names the real file for unlink and
  // rename; being in the same folder keeps the rename on one file system.
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return fail(std::strerror(errno));
  const std::string content = on ? "on\n" : "off\n";
  const bool written =
      ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size()) &&
      ::fsync(fd) == 0;
  // Kept before close can change errno, so a failed write or fsync is reported with its own cause.
  const int saved = errno;
  if (::close(fd) != 0 || !written) {
    ::unlink(temporary.c_str());
    return fail(std::strerror(written ? errno : saved));
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    ::unlink(temporary.c_str());
    return fail(why);
  }
  return {};
}

// With no stored choice, 2 logged flights gives on and 3 gives off.
bool on_at_start(std::optional<bool> stored, int logged_flights) {
  if (stored) return *stored;
  return logged_flights < kFirstFlights;
}

}  // namespace coach
