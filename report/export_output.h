#pragma once
// Where an export is written. Standard output ("-"), a FIFO or a character device is written
// straight into; a regular file, or a name not taken yet, gets a temporary file in the same
// folder that is renamed over it only once complete, so a failed export leaves what was there.
// Nothing else is ever replaced: a directory, a socket or a block device is refused.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace report {

// What an export's OUT names, as it was found.
struct Destination {
  enum class Kind {
    kStandardOutput,  // "-"
    kStream,          // a FIFO or a character device (also through a symbolic link)
    kFile,            // a regular file, or nothing yet
  };
  Kind kind = Kind::kFile;
  // For a file, the one to replace: a symbolic link's target, so the link stays as it is.
  std::filesystem::path path;
};

// The destination `out` names. Nothing, with `problem` set to one line and `status` to the
// exit status, when an export must not or cannot write there: 2 for a name that can never
// be an export (a directory, a socket, a block device, a symbolic link to nothing), 1 when
// it cannot be looked at.
std::optional<Destination> destination_of(const std::filesystem::path& out, std::string& problem,
                                          int& status);

// Writes an export to `out` through `write`, which returns false when anything could not be
// written. Returns the exit status: 0; 1 or 2 with `problem` set to one line (2: `out` is
// refused, as above; 1: it could not be written, and a file that was there is as it was).
int write_export(const std::filesystem::path& out, const std::function<bool(std::FILE*)>& write,
                 std::string& problem);

}  // namespace report
