// The summary lines of the manual pages. A person looks for a program by the words of what it
// is: `apropos flight`, `apropos simulator` and `apropos airliner` must find both pages (indexed
// in a manual tree of the test's own, by mandoc's makewhatis, which the suite installs, and
// where it is installed by man-db's mandb, and searched with the apropos of each). And the
// SYNOPSIS shows every option that the program's --help lists.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <sstream>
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

TEST(ManualPageSummary, AproposFindsBothPagesByWhatTheyAre) {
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

// The options of each line of --help under "Options:", in their forms ("-p", "--pace").
std::vector<std::vector<std::string>> options_of_help(const std::string& help) {
  std::vector<std::vector<std::string>> options;
  std::istringstream lines(help);
  bool in_options = false;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line[0] != ' ') in_options = line == "Options:";
    const std::size_t first = line.find_first_not_of(' ');
    if (!in_options || first == std::string::npos || line[first] != '-') continue;
    // The option words, and the names of their arguments in capitals, up to the description.
    std::vector<std::string> forms;
    std::istringstream words(line);
    for (std::string word; words >> word;) {
      if (word[0] != '-') {
        if (std::isupper(static_cast<unsigned char>(word[0]))) continue;
        break;
      }
      forms.push_back(word.substr(0, word.find_first_of("=[,")));
    }
    options.push_back(forms);
  }
  return options;
}

// Whether `synopsis` shows the option `form`: a long one as a word of its own, a short one in
// a group of short options ("-hV").
bool shows(const std::string& synopsis, const std::string& form) {
  const auto word_start = [&](std::size_t at) {
    return at == 0 || synopsis[at - 1] == ' ' || synopsis[at - 1] == '[' ||
           synopsis[at - 1] == '\n';
  };
  if (form.starts_with("--")) {
    for (std::size_t at = 0; (at = synopsis.find(form, at)) != std::string::npos; ++at) {
      const std::size_t end = at + form.size();
      const bool word_end =
          end == synopsis.size() ||
          !(std::isalnum(static_cast<unsigned char>(synopsis[end])) || synopsis[end] == '-');
      if (word_start(at) && word_end) return true;
    }
    return false;
  }
  for (std::size_t at = 0; (at = synopsis.find('-', at)) != std::string::npos; ++at) {
    if (!word_start(at)) continue;
    std::size_t end = at + 1;
    while (end < synopsis.size() && std::isalpha(static_cast<unsigned char>(synopsis[end]))) ++end;
    if (synopsis.substr(at + 1, end - at - 1).find(form[1]) != std::string::npos) return true;
  }
  return false;
}

TEST(ManualPageSummary, SynopsisShowsEveryOptionOfHelp) {
  ASSERT_TRUE(have_command("mandoc")) << "mandoc is not installed (scripts/test installs it)";
  for (const auto& [page, executable] :
       {std::pair{"depart.6", DEPART_EXECUTABLE}, std::pair{"skyroute.6", SKYROUTE_EXECUTABLE}}) {
    const auto rendered =
        run_command("mandoc -T ascii " +
                    shell_quoted(std::string(AIRLINER_SOURCE_DIR) + "/man/" + page) + " | col -b");
    ASSERT_EQ(rendered.status, 0) << rendered.output;
    const std::size_t from = rendered.output.find("\nSYNOPSIS\n");
    const std::size_t to = rendered.output.find("\nDESCRIPTION\n");
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos) << rendered.output;
    const std::string synopsis = rendered.output.substr(from, to - from);
    const auto help = run_command(shell_quoted(executable) + " --help");
    const auto options = options_of_help(help.output);
    ASSERT_GE(options.size(), 8u) << help.output;
    for (const auto& forms : options) {
      bool found = false;
      std::string listed;
      for (const std::string& form : forms) {
        found = found || shows(synopsis, form);
        listed += form + " ";
      }
      EXPECT_TRUE(found) << page << ": the SYNOPSIS shows none of " << listed << "\n" << synopsis;
    }
  }
}

}  // namespace
