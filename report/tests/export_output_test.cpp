// Where an export goes: into a FIFO or a device as it is, over a regular file only once the
// new one is whole, and never over anything else.

#include "report/export_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/testing/files.h"
#include "console/testing/temporary_folder.h"

namespace {

namespace fs = std::filesystem;
using TempFolder = console::testing::TemporaryFolder;

// An export's worth of text: larger than a pipe holds, so a FIFO's reader must keep up.
const std::string& export_text() {
  // Each row is CRLF-ended, and row % 60 keeps the seconds field within 0–59 while the cycle keeps
  // growing. At roughly 45 bytes a row, 8000 rows come to some 360 KB. The text is built once, on
  // the first call, and shared by every test.
  static const std::string text = [] {
    std::string lines;
    for (int row = 0; row < 8000; ++row) {
      lines += "08:00:" + std::to_string(row % 60) + ",skyroute," + std::to_string(row) +
               ",cruise,41.00000,-78.20000\r\n";
    }
    return lines;
  }();
  return text;
}

// Has the shape of the writer callback that write_export takes. It returns true only when every
// byte went out and the flush worked, so a device that fails writes, such as /dev/full, shows up
// either as a short count or at fflush.
bool write_text(std::FILE* file) {
  return std::fwrite(export_text().data(), 1, export_text().size(), file) == export_text().size() &&
         std::fflush(file) == 0;
}

// The whole file.
const auto& file_text = console::testing::read_file;

// Sorted, so comparisons against expected lists do not depend on directory order. A leftover
// temporary file, or a newly made one, shows up here.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Uses lstat, so a symbolic link is reported as itself and a link replaced by a file would be
// noticed. A failed call counts as a test failure, and the zeroed struct is returned.
struct stat status_of(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st;
}

// One line: no line end inside, and something said.
void expect_one_line(const std::string& problem) {
  EXPECT_FALSE(problem.empty());
  EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
}

TEST(ExportOutput, ADeviceIsWrittenIntoAndStaysADevice) {
  // The inode and device numbers taken before and after show that the node was written through and
  // not replaced by a new file.
  const struct stat before = status_of("/dev/null");
  ASSERT_TRUE(S_ISCHR(before.st_mode));
  std::string problem;
  EXPECT_EQ(report::write_export("/dev/null", write_text, problem), 0) << problem;
  EXPECT_EQ(problem, "");
  const struct stat after = status_of("/dev/null");
  EXPECT_TRUE(S_ISCHR(after.st_mode));
  EXPECT_EQ(after.st_ino, before.st_ino) << "/dev/null was replaced";
  EXPECT_EQ(after.st_rdev, before.st_rdev);

  // Through a symbolic link the device is written into, and the link stays a link.
  const TempFolder folder("report-output");
  // write_export must follow the link to the device without replacing the link, and leave nothing
  // beside it.
  fs::create_symlink("/dev/null", folder / "null");
  EXPECT_EQ(report::write_export(folder / "null", write_text, problem), 0) << problem;
  EXPECT_TRUE(fs::is_symlink(folder / "null"));
  EXPECT_EQ(fs::read_symlink(folder / "null"), "/dev/null");
  EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"null"});
}

TEST(ExportOutput, AWriteErrorOnADeviceIsReported) {
  // /dev/full opens but fails every write with ENOSPC. The status is 1, and strerror's text for
  // ENOSPC must be in the message.
  if (!fs::is_character_file("/dev/full")) GTEST_SKIP() << "this machine has no /dev/full";
  const struct stat before = status_of("/dev/full");
  std::string problem;
  EXPECT_EQ(report::write_export("/dev/full", write_text, problem), 1);
  expect_one_line(problem);
  EXPECT_NE(problem.find("cannot write /dev/full: " + std::string(std::strerror(ENOSPC))),
            std::string::npos)
      << problem;
  const struct stat after = status_of("/dev/full");
  EXPECT_TRUE(S_ISCHR(after.st_mode));
  EXPECT_EQ(after.st_ino, before.st_ino) << "/dev/full was replaced";
}

// A reader in a child process copies what comes through `fifo` into `copy`. Killed by its
// id if it has not finished 60 seconds after `finish` is called.
class FifoReader {
 public:
  // fork returns the child's pid to the parent, which returns at once. pid_ stays negative if fork
  // failed, and started() reports that. The child's open of the FIFO blocks until a writer opens
  // it. The child then copies until end of file, which comes when the writer closes. It leaves
  // through _exit so that no test code or destructors run a second time. Statuses 2 and 3 mark a
  // failed open and a failed write.
  FifoReader(const fs::path& fifo, const fs::path& copy) {
    pid_ = fork();
    if (pid_ != 0) return;
    const int in = open(fifo.c_str(), O_RDONLY);
    const int out = open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0) _exit(2);
    char buffer[4096];
    for (ssize_t n; (n = read(in, buffer, sizeof buffer)) > 0;) {
      if (write(out, buffer, static_cast<std::size_t>(n)) != n) _exit(3);
    }
    _exit(0);
  }
  // Reaps the child if the test did not, so no process outlives the test.
  ~FifoReader() {
    if (pid_ > 0 && !done_) finish();
  }
  // The reader's exit status, or -1 when it had to be killed.
  int finish() {
    done_ = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    // Polls with WNOHANG every 20 ms instead of blocking, so a reader that never sees end of file
    // can be killed after 60 s. It is then reaped with a blocking wait.
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A child ended by a signal also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  bool started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
  bool done_ = false;
};

TEST(ExportOutput, AFifoGetsTheWholeExport) {
  const TempFolder folder("report-output");
  const fs::path fifo = folder / "flight.csv";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
  // The reader is started first, because opening a FIFO for writing blocks until a reader has it
  // open.
  FifoReader reader(fifo, folder / "received");
  ASSERT_TRUE(reader.started());
  std::string problem;
  EXPECT_EQ(report::write_export(fifo, write_text, problem), 0) << problem;
  EXPECT_EQ(reader.finish(), 0) << "the reader did not get to the end of the export";
  EXPECT_TRUE(file_text(folder / "received") == export_text())
      << file_text(folder / "received").size() << " bytes of " << export_text().size();
  EXPECT_TRUE(S_ISFIFO(status_of(fifo).st_mode)) << "the FIFO was replaced";
  EXPECT_EQ(names_in(folder.path()), (std::vector<std::string>{"flight.csv", "received"}));
}

TEST(ExportOutput, AFifoWhoseReaderLeavesIsAWriteError) {
  const TempFolder folder("report-output");
  const fs::path fifo = folder / "flight.csv";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
  // The child reads a single byte and exits, which closes the only read end. Later writes then
  // fail with EPIPE. The test passes only if write_export returns 1 with that error in its
  // message, so the test process must survive the broken pipe.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const int in = open(fifo.c_str(), O_RDONLY);
    char byte;
    _exit(in >= 0 && read(in, &byte, 1) == 1 ? 0 : 2);  // one byte, then gone
  }
  std::string problem;
  EXPECT_EQ(report::write_export(fifo, write_text, problem), 1);
  expect_one_line(problem);
  EXPECT_NE(problem.find(std::strerror(EPIPE)), std::string::npos) << problem;
  int status = 0;
  // Exit status 0 shows that the child did read its byte before leaving.
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(S_ISFIFO(status_of(fifo).st_mode));
}

// A listening socket bound at `path`; closed at the end.
class Socket {
 public:
  // sun_path is a fixed array, and strncpy leaves its last byte zero. A path too long for it
  // counts as not bound, rather than binding a cut-short name.
  explicit Socket(const fs::path& path) : fd_(socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    bound_ = fd_ >= 0 && path.string().size() < sizeof address.sun_path &&
             bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  bool bound() const { return bound_; }

 private:
  int fd_;
  bool bound_ = false;
};

TEST(ExportOutput, WhatIsNeitherAFileNorADeviceIsRefusedAndLeftAlone) {
  const TempFolder folder("report-output");
  fs::create_directory(folder / "folder");
  std::ofstream(folder / "folder" / "inside.txt") << "kept\n";
  const Socket socket(folder / "socket");
  ASSERT_TRUE(socket.bound()) << std::strerror(errno);
  // One link leads nowhere and one leads to a directory. Both must be refused and stay links.
  fs::create_symlink(folder / "nothing", folder / "dangling");
  fs::create_symlink(folder / "folder", folder / "to-folder");
  const std::vector<std::string> names = names_in(folder.path());

  const struct {
    std::string name;
    std::string says;
    mode_t kind;  // of what the name leads to, afterwards as before
  } cases[] = {
      {"folder", "is a directory", S_IFDIR},
      {"to-folder", "is a directory", S_IFDIR},
      {"socket", "is a socket", S_IFSOCK},
      {"dangling", "is a symbolic link to nothing", S_IFLNK},
  };
  // For each name, write_export must return 2, say what the name is in one line, and never call
  // the writer. Afterwards the name must still lead to the same kind of thing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path out = folder / c.name;
    int calls = 0;
    std::string problem;
    EXPECT_EQ(report::write_export(
                  out,
                  [&](std::FILE* file) {
                    ++calls;
                    return write_text(file);
                  },
                  problem),
              2);
    expect_one_line(problem);
    EXPECT_NE(problem.find(out.string() + " " + c.says), std::string::npos) << problem;
    EXPECT_EQ(calls, 0) << "nothing is written for a name that is refused";
    struct stat st {};
    // The dangling link can only be examined as itself with lstat. For the others stat follows the
    // link, so to-folder is checked as the directory it leads to.
    ASSERT_EQ(c.kind == S_IFLNK ? lstat(out.c_str(), &st) : stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IFMT, c.kind);
  }
  EXPECT_EQ(file_text(folder / "folder" / "inside.txt"), "kept\n");
  EXPECT_EQ(names_in(folder / "folder"), std::vector<std::string>{"inside.txt"});
  EXPECT_EQ(names_in(folder.path()), names) << "something was made or removed";
}

TEST(ExportOutput, AFileIsReplacedWhole) {
  const TempFolder folder("report-output");
  std::ofstream(folder / "old.csv") << "an earlier export\n";
  std::ofstream(folder / "target.csv") << "an earlier export\n";
  fs::create_symlink(folder / "target.csv", folder / "link.csv");
  // The longest names a folder holds: the temporary beside them must not be longer.
  const std::string longest(NAME_MAX - 4, 'n');
  std::ofstream(folder / (longest + ".old")) << "an earlier export\n";

  const std::vector<std::string> outs{"new.csv", "old.csv", "link.csv", longest + ".csv",
                                      longest + ".old"};
  for (const std::string& name : outs) {
    // Only the first 20 characters and the length go into the trace, which keeps the 255-character
    // names readable.
    SCOPED_TRACE(name.substr(0, 20) + " (" + std::to_string(name.size()) + " characters)");
    std::string problem;
    EXPECT_EQ(report::write_export(folder / name, write_text, problem), 0) << problem;
    EXPECT_EQ(problem, "");
    EXPECT_TRUE(file_text(folder / name) == export_text());
  }
  // The link still leads to the file it led to, which now holds the export.
  EXPECT_TRUE(fs::is_symlink(folder / "link.csv"));
  EXPECT_TRUE(file_text(folder / "target.csv") == export_text());
  // umask can only be read by setting it, so it is set to 0 and put back at once. The new file
  // must have 0666 less the mask, as from open with mode 0666.
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(status_of(folder / "new.csv").st_mode & 0777, 0666 & ~mask);
  // The names expected afterwards are each written name plus target.csv, which link.csv leads to.
  // Any other name is a temporary that was left.
  std::vector<std::string> expected{"target.csv"};
  expected.insert(expected.end(), outs.begin(), outs.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names_in(folder.path()), expected) << "a temporary file was left";
}

// The write itself fails part of the way, as on a full disk: what was there stays, byte for
// byte, and nothing is left beside it.
TEST(ExportOutput, AFailedWriteLeavesWhatWasThere) {
  const TempFolder folder("report-output");
  const std::string earlier = "an earlier export\r\nwith two rows\r\n";
  std::ofstream(folder / "flight.csv") << earlier;
  std::ofstream(folder / "target.csv") << earlier;
  fs::create_symlink(folder / "target.csv", folder / "link.csv");
  const auto names = names_in(folder.path());

  const struct {
    const char* how;
    std::size_t written;  // bytes written before the failure
  } failures[] = {
      {"at once", 0}, {"part of the way", 100'000}, {"at the end", export_text().size()}};
  for (const char* name : {"flight.csv", "link.csv"}) {
    for (const auto& failure : failures) {
      SCOPED_TRACE(std::string(name) + ", failing " + failure.how);
      std::string problem;
      const int status = report::write_export(
          folder / name,
          [&](std::FILE* file) {
            // The callback writes part of the text, flushes it, sets errno to ENOSPC and returns
            // false. The message must carry strerror(ENOSPC), so the reported error is the errno
            // that the callback left.
            std::fwrite(export_text().data(), 1, failure.written, file);
            std::fflush(file);
            errno = ENOSPC;
            return false;
          },
          problem);
      EXPECT_EQ(status, 1);
      expect_one_line(problem);
      EXPECT_NE(
          problem.find("cannot write " + (folder / name).string() + ": " + std::strerror(ENOSPC)),
          std::string::npos)
          << problem;
      // Whichever name was written, both the plain file and the file behind the link keep their
      // earlier bytes, and the listing is unchanged.
      EXPECT_EQ(file_text(folder / "flight.csv"), earlier);
      EXPECT_EQ(file_text(folder / "target.csv"), earlier);
      EXPECT_TRUE(fs::is_symlink(folder / "link.csv"));
      EXPECT_EQ(names_in(folder.path()), names);
    }
  }
}

TEST(ExportOutput, AFolderThatCannotBeWrittenIsAnError) {
  const TempFolder folder("report-output");
  std::string problem;
  // A missing parent folder gives status 1, a write error, unlike the refused kinds of name, which
  // give 2. Nothing may be created in the temporary folder.
  EXPECT_EQ(report::write_export(folder / "no" / "such" / "folder.csv", write_text, problem), 1);
  expect_one_line(problem);
  EXPECT_NE(problem.find("cannot write " + (folder / "no" / "such" / "folder.csv").string()),
            std::string::npos)
      << problem;
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

}  // namespace
