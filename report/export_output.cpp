#include "report/export_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace report {

namespace {

namespace fs = std::filesystem;

std::string cannot_write(const fs::path& out, int error) {
  return "cannot write " + out.string() + ": " +
         (error != 0 ? std::strerror(error) : "the output was refused");
}

// While it lives, a write into a pipe nobody reads any longer fails with EPIPE instead of
// ending the program, so a FIFO whose reader went away is reported like any other failure.
class PipeErrorsReported {
 public:
  PipeErrorsReported() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    restore_ = sigaction(SIGPIPE, &ignore, &saved_) == 0;
  }
  ~PipeErrorsReported() {
    if (restore_) sigaction(SIGPIPE, &saved_, nullptr);
  }
  PipeErrorsReported(const PipeErrorsReported&) = delete;
  PipeErrorsReported& operator=(const PipeErrorsReported&) = delete;

 private:
  struct sigaction saved_ {};
  bool restore_ = false;
};

// Runs `write` on `fd` and closes it; the errno of the first failure, or 0.
int write_and_close(int fd, const std::function<bool(std::FILE*)>& write) {
  std::FILE* file = fdopen(fd, "w");
  if (file == nullptr) {
    const int error = errno;
    close(fd);
    return error;
  }
  errno = 0;
  const bool written = write(file);
  int error = written ? 0 : errno;
  if (std::fclose(file) != 0 && written) error = errno;
  if (!written && error == 0) error = EIO;
  return written && error == 0 ? 0 : error;
}

// Into a FIFO or a device as it is: no file is made, nothing is renamed.
int write_stream(const fs::path& out, const Destination& destination,
                 const std::function<bool(std::FILE*)>& write, std::string& problem) {
  // No O_CREAT: if the name went away meanwhile, nothing is made in its place.
  const int fd = open(destination.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    problem = cannot_write(out, errno);
    return 1;
  }
  struct stat opened {};
  if (fstat(fd, &opened) != 0 || !(S_ISFIFO(opened.st_mode) || S_ISCHR(opened.st_mode))) {
    close(fd);
    problem = out.string() + " changed while the export was made: nothing was written to it";
    return 1;
  }
  const PipeErrorsReported pipe_errors;
  if (const int error = write_and_close(fd, write); error != 0) {
    problem = cannot_write(out, error);
    return 1;
  }
  return 0;
}

// A new file in the same folder, renamed over the old one once complete. Its name is short,
// so that any name the folder can hold can be written.
int write_file(const fs::path& out, const Destination& destination,
               const std::function<bool(std::FILE*)>& write, std::string& problem) {
  const fs::path folder =
      destination.path.has_parent_path() ? destination.path.parent_path() : fs::path(".");
  std::string temporary = (folder / ".export-XXXXXX").string();
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    problem = cannot_write(out, errno);
    return 1;
  }
  // mkstemp makes the file private; an export is an ordinary file, as the umask has it.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  if (const int error = write_and_close(fd, write); error != 0) {
    unlink(temporary.c_str());
    problem = cannot_write(out, error);
    return 1;
  }
  // Whatever took the name meanwhile is replaced only if it is a regular file too.
  struct stat now {};
  if (lstat(destination.path.c_str(), &now) == 0 && !S_ISREG(now.st_mode)) {
    unlink(temporary.c_str());
    problem = out.string() + " is no longer a regular file: it was left as it is";
    return 1;
  }
  if (std::rename(temporary.c_str(), destination.path.c_str()) != 0) {
    const int error = errno;
    unlink(temporary.c_str());
    problem = cannot_write(out, error);
    return 1;
  }
  return 0;
}

}  // namespace

std::optional<Destination> destination_of(const fs::path& out, std::string& problem, int& status) {
  if (out == "-") return Destination{Destination::Kind::kStandardOutput, out};
  const auto refuse = [&](int exit_status, std::string why) -> std::optional<Destination> {
    status = exit_status;
    problem = std::move(why);
    return std::nullopt;
  };
  struct stat link {};
  if (lstat(out.c_str(), &link) != 0) {
    // Not there yet: made as a new file. Any other failure shows when it is written.
    return Destination{Destination::Kind::kFile, out};
  }
  struct stat target = link;
  fs::path path = out;
  if (S_ISLNK(link.st_mode)) {
    if (stat(out.c_str(), &target) != 0) {
      if (errno == ENOENT) {
        return refuse(2, out.string() + " is a symbolic link to nothing: name the file itself");
      }
      return refuse(1, cannot_write(out, errno));
    }
    if (S_ISREG(target.st_mode)) {
      std::error_code error;
      path = fs::canonical(out, error);
      if (error) return refuse(1, cannot_write(out, error.value()));
    }
  }
  if (S_ISREG(target.st_mode)) return Destination{Destination::Kind::kFile, path};
  if (S_ISFIFO(target.st_mode) || S_ISCHR(target.st_mode)) {
    return Destination{Destination::Kind::kStream, out};
  }
  const char* what = S_ISDIR(target.st_mode)    ? "a directory"
                     : S_ISSOCK(target.st_mode) ? "a socket"
                     : S_ISBLK(target.st_mode)  ? "a block device"
                                                : "neither a file nor a device";
  return refuse(
      2, out.string() + " is " + what + ", which an export does not replace: name a file to write");
}

int write_export(const fs::path& out, const std::function<bool(std::FILE*)>& write,
                 std::string& problem) {
  int status = 1;
  const auto destination = destination_of(out, problem, status);
  if (!destination) return status;
  switch (destination->kind) {
    case Destination::Kind::kStandardOutput:
      if (write(stdout)) return 0;
      problem = "cannot write to standard output: " + std::string(std::strerror(errno));
      return 1;
    case Destination::Kind::kStream:
      return write_stream(out, *destination, write, problem);
    case Destination::Kind::kFile:
      return write_file(out, *destination, write, problem);
  }
  return 1;
}

}  // namespace report
