// A person looks for a program by the words of what it is: `apropos flight`, `apropos
// simulator` and `apropos airliner` must find both manual pages. The pages are indexed in a
// manual tree of the test's own, by mandoc's makewhatis (which the suite installs) and, where
// it is installed, by man-db's mandb, and searched with the apropos of each.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/testing/temporary_folder.h"
#include "tests/shell_command.h"

namespace {

using airliner_tests::have_command;
using airliner_tests::run_command;
using airliner_tests::shell_quoted;

namespace fs = std::filesystem;

struct Indexer {
  std::string name;
  std::string index;   // makes the index of a manual tree, given after it
  std::string search;  // searches that tree, given after it, for a word
};

// The indexers this machine has; mandoc's is needed. makewhatis lives in /usr/sbin, which is
// not on every user's PATH.
std::vector<Indexer> indexers() {
  std::vector<Indexer> found;
  const std::string makewhatis = have_command("makewhatis")           ? "makewhatis"
                                 : fs::exists("/usr/sbin/makewhatis") ? "/usr/sbin/makewhatis"
                                                                      : "";
  // Debian installs mandoc's apropos as mapropos beside man-db's.
  const std::string mandoc_apropos = have_command("mapropos") ? "mapropos" : "apropos";
  if (!makewhatis.empty()) {
    found.push_back({"mandoc", makewhatis + " ", mandoc_apropos + " -M "});
  } else {
    ADD_FAILURE() << "mandoc's makewhatis is not installed (scripts/test installs mandoc)";
  }
  if (have_command("mandb") && have_command("apropos")) {
    found.push_back({"man-db", "mandb -q -c ", "apropos -M "});
  }
  return found;
}

TEST(ManualPageSearch, AproposFindsBothPagesByWhatTheyAre) {
  for (const Indexer& indexer : indexers()) {
    const console::testing::TemporaryFolder tree("airliner-manpath");
    fs::create_directories(tree / "man6");
    for (const char* page : {"depart.6", "skyroute.6"}) {
      fs::copy_file(fs::path(AIRLINER_SOURCE_DIR) / "man" / page, tree / "man6" / page);
    }
    const auto index = run_command(indexer.index + shell_quoted(tree.string()));
    ASSERT_EQ(index.status, 0) << indexer.name << ": " << index.output;
    for (const char* word : {"flight", "simulator", "airliner"}) {
      const auto search =
          run_command(indexer.search + shell_quoted(tree.string()) + " " + shell_quoted(word));
      EXPECT_EQ(search.status, 0) << indexer.name << " apropos " << word << ": " << search.output;
      for (const char* program : {"depart", "skyroute"}) {
        EXPECT_EQ(search.output.find(std::string(program) + "(6)") != std::string::npos ||
                      search.output.find(std::string(program) + " (6)") != std::string::npos,
                  true)
            << indexer.name << " apropos " << word << " does not find " << program << ":\n"
            << search.output;
      }
    }
  }
}

}  // namespace
