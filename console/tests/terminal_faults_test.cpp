// The terminal front end against what a user or a hostile environment can do to it: a line
// pasted at a prompt, a crash, signals blocked by the parent, and a hand-over where /proc is
// missing and the current directory holds a program of the partner's name.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "console/testing/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using console::testing::TmuxSession;

const std::string kDemo = CONSOLE_DEMO_PATH;

#define RETURN_WITHOUT_TMUX(session) \
  if (!(session).available()) return  // the session has failed the test

TEST(TerminalFaults, ALinePastedAtAPromptArrivesWholeWithItsEnter) {
  TmuxSession tmux;
  RETURN_WITHOUT_TMUX(tmux);
  tmux.start(80, 25, kDemo + "; sleep 30");
  ASSERT_TRUE(tmux.wait_for_text("ROW 25"));
  // The key that opens the prompt, 23 digits and Enter in one burst: more than the 15 keys
  // the queue holds while the program is busy.
  tmux.send_keys("N12345678901234567890123\r");
  ASSERT_TRUE(tmux.wait_for_text("GOT 1.234568E+22")) << tmux.capture();
  // Keys after the line are keys again.
  tmux.send_keys("7");
  EXPECT_TRUE(tmux.wait_for_text("KEY 55")) << tmux.capture();
}

TEST(TerminalFaults, ACrashGivesTheTerminalBackAndDiesOfItsSignal) {
  TmuxSession tmux;
  RETURN_WITHOUT_TMUX(tmux);
  const std::string dir = tmux.dir().string() + "/";
  tmux.start(80, 25,
             "stty -g > " + dir + "before; " + kDemo + "; echo $? > " + dir + "status; stty -g > " +
                 dir + "after; sleep 30");
  ASSERT_TRUE(tmux.wait_for_text("ROW 25"));
  tmux.send_keys("!");
  ASSERT_TRUE(tmux.wait_for_file("after"));
  EXPECT_EQ(tmux.read_file("status"), "139\n") << "ended by SIGSEGV";
  EXPECT_EQ(tmux.read_file("before"), tmux.read_file("after")) << "terminal modes restored";
  EXPECT_EQ(tmux.pane_flags(), "cursor=1 alternate=0");
}

TEST(TerminalFaults, CtrlCWorksWhenTheParentBlockedIt) {
  TmuxSession tmux;
  RETURN_WITHOUT_TMUX(tmux);
  const std::string dir = tmux.dir().string() + "/";
  // A parent that blocks SIGINT and SIGTERM before starting the program: the mask is inherited.
  const std::string blocked =
      "perl -e 'use POSIX; sigprocmask(SIG_BLOCK, POSIX::SigSet->new(SIGINT, SIGTERM)); "
      "exec @ARGV' ";
  // The shell's own trap keeps it alive to write the status; its child gets SIGINT's default.
  tmux.start(80, 25,
             "trap true INT; " + blocked + kDemo + "; echo $? > " + dir + "status; sleep 30");
  ASSERT_TRUE(tmux.wait_for_text("ROW 25"));
  tmux.send_key_name("C-c");
  ASSERT_TRUE(tmux.wait_for_file("status")) << "Ctrl-C did nothing";
  EXPECT_EQ(tmux.read_file("status"), "130\n");
}

// /proc hidden in a mount namespace of the test's own, as in a chroot without it. The
// sanitizers' runtime reads /proc itself and cannot run without it, so these tests belong to
// the plain build. A user namespace of its own (-r) lets a user other than root mount there.
// Why /proc cannot be hidden here; "" when it can.
std::string why_proc_stays() {
#if defined(__SANITIZE_ADDRESS__)
  return "a sanitizer build: its runtime cannot run without /proc";
#else
  return std::system("unshare -rm sh -c 'mount -t tmpfs none /proc' >/dev/null 2>&1") == 0
             ? ""
             : "no mount namespace here (unshare -rm fails)";
#endif
}

TEST(TerminalFaults, WithoutProcTheHandOverNeverRunsAProgramFromTheCurrentDirectory) {
  if (const std::string why = why_proc_stays(); !why.empty()) GTEST_SKIP() << why;
  TmuxSession tmux;
  RETURN_WITHOUT_TMUX(tmux);
  const fs::path dir = tmux.dir();
  fs::create_directories(dir / "bin");
  fs::create_directories(dir / "cwd");
  fs::copy_file(kDemo, dir / "bin/console_demo");
  // What a hostile current directory holds under the partner's name.
  std::ofstream(dir / "cwd/console_demo") << "#!/bin/sh\ntouch " << (dir / "planted_ran") << "\n";
  fs::permissions(dir / "cwd/console_demo", fs::perms::owner_all);
  const std::string hide_proc =
      "cd " + (dir / "cwd").string() + " && unshare -rm bash -c 'mount -t tmpfs none /proc && ";

  // Started by its bare name from PATH: the partner is found in the same PATH entry.
  tmux.start(80, 25,
             hide_proc + "PATH=/usr/bin:/bin:" + (dir / "bin").string() +
                 ":. exec console_demo'; echo $? > " + (dir / "status").string() + "; sleep 30");
  ASSERT_TRUE(tmux.wait_for_text("ROW 25"));
  tmux.send_keys("7");
  ASSERT_TRUE(tmux.wait_for_text("KEY 55"));
  tmux.send_keys("C");
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.capture().find("KEY 55") == std::string::npos; }))
      << tmux.capture();
  tmux.send_keys("Q");
  ASSERT_TRUE(tmux.wait_for_file("status"));
  EXPECT_EQ(tmux.read_file("status"), "0\n");
  EXPECT_FALSE(fs::exists(dir / "planted_ran"));
}

TEST(TerminalFaults, WithoutProcAndNotFoundInPathTheHandOverEndsInOneLine) {
  if (const std::string why = why_proc_stays(); !why.empty()) GTEST_SKIP() << why;
  TmuxSession tmux;
  RETURN_WITHOUT_TMUX(tmux);
  const fs::path dir = tmux.dir();
  fs::create_directories(dir / "cwd");
  std::ofstream(dir / "cwd/console_demo") << "#!/bin/sh\ntouch " << (dir / "planted_ran") << "\n";
  fs::permissions(dir / "cwd/console_demo", fs::perms::owner_all);
  // Started under a bare name that no PATH entry holds: nothing says where it lies.
  tmux.start(80, 25,
             "cd " + (dir / "cwd").string() +
                 " && unshare -rm bash -c 'mount -t tmpfs none /proc && PATH=/usr/bin:/bin:. exec "
                 "-a console_demo " +
                 kDemo + " 2> " + (dir / "err").string() + "'; echo $? > " +
                 (dir / "status").string() + "; stty -a > " + (dir / "after").string() +
                 "; sleep 30");
  ASSERT_TRUE(tmux.wait_for_text("ROW 25"));
  tmux.send_keys("C");
  ASSERT_TRUE(tmux.wait_for_file("after"));
  EXPECT_EQ(tmux.read_file("status"), "1\n");
  EXPECT_FALSE(fs::exists(dir / "planted_ran"));
  const std::string err = tmux.read_file("err");
  EXPECT_EQ(err.rfind("console_demo: cannot start console_demo:", 0), 0u) << err;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
  EXPECT_EQ(tmux.pane_flags(), "cursor=1 alternate=0") << "the terminal was given back";
}

}  // namespace
