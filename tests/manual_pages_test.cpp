// The manual pages in man/: they render without a single warning from groff and from
// mandoc's lint, and each names every key and every option that
// its program's --help lists, as a bold entry of its KEYS and OPTIONS sections. A key or an
// option added to a program without its page fails here.

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "console/testing/headless_process.h"
#include "tests/shell_command.h"

namespace {

using airliner_tests::have_command;
using airliner_tests::run_command;
using airliner_tests::shell_quoted;

struct ManualPage {
  const char* executable;
  const char* page;  // from the source tree's top
};

const ManualPage kPages[] = {
    {DEPART_EXECUTABLE, "man/depart.6"},
    {SKYROUTE_EXECUTABLE, "man/skyroute.6"},
};

std::string source_path(const std::string& relative) {
  return std::string(AIRLINER_SOURCE_DIR) + "/" + relative;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::vector<std::string> split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(separator, from)) != std::string::npos;) {
    parts.push_back(text.substr(from, at - from));
    from = at + separator.size();
  }
  parts.push_back(text.substr(from));
  return parts;
}

// What --help lists. A key line is indented by at most four blanks: the keys, separated by
// single blanks or " / ", then two blanks or more and what they do ("  , .    steer left /
// right", "  , / . / /  rudder ..."). Lines of prose under Keys: (a word longer than a key
// name, or no description) are not key lines. An option line begins with '-' after its
// indent; every -x and --name before its description counts ("-p, --pace=N", "--logbook[=N]").
struct HelpListing {
  std::set<std::string> keys;
  std::set<std::string> options;
};

HelpListing parse_help(const std::string& help) {
  HelpListing listing;
  std::string section;
  for (const std::string& line : lines_of(help)) {
    if (line.empty()) continue;
    if (line[0] != ' ') {
      section = lower(line);
      continue;
    }
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    const std::size_t gap = line.find("  ", first);
    if (gap == std::string::npos) continue;  // no description: prose
    const std::string head = line.substr(first, gap - first);
    if (section == "keys:" && first <= 4) {
      std::vector<std::string> tokens;
      bool keys = true;
      for (const std::string& group : split(head, " / ")) {
        for (const std::string& token : split(group, " ")) {
          if (token.empty() || token.size() > 5) keys = false;
          tokens.push_back(token);
        }
      }
      if (keys) listing.keys.insert(tokens.begin(), tokens.end());
    } else if (section == "options:" && line[first] == '-') {
      for (std::size_t at = 0; (at = head.find('-', at)) != std::string::npos;) {
        const bool starts_word = at == 0 || head[at - 1] == ' ' || head[at - 1] == ',';
        std::size_t end = at + 1;
        if (end < head.size() && head[end] == '-') ++end;
        while (end < head.size() && (std::isalnum(static_cast<unsigned char>(head[end])) ||
                                     (head[end] == '-' && end > at + 2))) {
          ++end;
        }
        if (starts_word && end > at + 1 && head[end - 1] != '-') {
          listing.options.insert(head.substr(at, end - at));
        }
        at = end;
      }
    }
  }
  return listing;
}

// The bold words of each section of a page as grotty renders it with overstriking (-P-c):
// a bold character is "c\bc", an underlined one "_\bc". Section headings are the lines that
// begin in the first column.
std::map<std::string, std::set<std::string>> bold_words_by_section(const std::string& rendered) {
  std::map<std::string, std::set<std::string>> sections;
  std::string section;
  for (const std::string& line : lines_of(rendered)) {
    std::string plain;
    std::string word;
    std::set<std::string> words;
    const auto end_word = [&] {
      if (!word.empty()) words.insert(word);
      word.clear();
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
      const bool struck = i + 2 < line.size() && line[i + 1] == '\b';
      const char shown = struck ? line[i + 2] : line[i];
      const bool bold = struck && line[i] == line[i + 2];
      if (bold && shown != ' ') {
        word += shown;
      } else {
        end_word();
      }
      plain += shown;
      if (struck) i += 2;
    }
    end_word();
    if (!plain.empty() && plain[0] != ' ') {
      section = plain;
      continue;
    }
    sections[section].insert(words.begin(), words.end());
  }
  return sections;
}

std::string render(const std::string& page_path) {
  // A wide line keeps every entry whole; LC_ALL=C keeps the output plain ASCII.
  const auto run = run_command("LC_ALL=C groff -man -Tascii -P-c -rLL=200n " +
                               shell_quoted(page_path) + " 2>/dev/null");
  return run.status == 0 ? run.output : std::string();
}

// An option as a page writes it: the name, without "=VALUE" or "[=VALUE]".
std::set<std::string> option_names(const std::set<std::string>& words) {
  std::set<std::string> names;
  for (const std::string& word : words) {
    if (word.empty() || word[0] != '-') continue;
    names.insert(word.substr(0, word.find_first_of("=[")));
  }
  return names;
}

TEST(ManualPages, HelpListingsAreReadAsTheyAreWritten) {
  const std::string help =
      "usage: depart [OPTION]...\n"
      "DEPART: briefing, takeoff roll, rotation and climb-out; hands over to SKYROUTE.\n"
      "\n"
      "Options:\n"
      "  -p, --pace=N           cycles per second, 1 to 60 (default 1)\n"
      "      --start=HH:MM:SS   time of day at start (headless default 12:00:00; in a\n"
      "                         terminal the computer's clock; see --headless)\n"
      "      --logbook[=N]      the last N flights\n"
      "  -h, --help             this text\n"
      "\n"
      "Keys:\n"
      "  B          release the brake\n"
      "  , / . / /  rudder left / right / centre\n"
      "  8 2        nose down / nose up\n"
      "  F1 ?       help\n"
      "  + -        time faster / slower (x1 to x16)\n"
      "  Rotate with 2 at 150 knots or more, flaps down; trim W, L, S before 1,200 feet;\n"
      "  above 1,800 feet SKYROUTE takes over.\n"
      "  Then SKYROUTE  flies on.\n"
      "\n"
      "See depart(6).\n";
  const HelpListing listing = parse_help(help);
  EXPECT_EQ(listing.keys,
            (std::set<std::string>{"B", ",", ".", "/", "8", "2", "F1", "?", "+", "-"}));
  EXPECT_EQ(listing.options,
            (std::set<std::string>{"-p", "--pace", "--start", "--logbook", "-h", "--help"}));

  // Bold words are told from plain and underlined ones, section by section.
  const std::string rendered =
      "K\bKE\bEY\bYS\bS\n       ,\b, and .\b.   _\bs_\bt_\be_\be_\br\n"
      "O\bOP\bPT\bTS\bS\n       -\b--\b-p\bpa\bac\bce\be=_\bN\n";
  const auto sections = bold_words_by_section(rendered);
  EXPECT_EQ(sections.at("KEYS"), (std::set<std::string>{",", "."}));
  EXPECT_EQ(option_names(sections.at("OPTS")), (std::set<std::string>{"--pace"}));
}

TEST(ManualPages, RenderWithoutWarnings) {
  ASSERT_TRUE(have_command("groff")) << "groff is not installed (scripts/test installs it)";
  ASSERT_TRUE(have_command("mandoc")) << "mandoc is not installed (scripts/test installs it)";
  for (const ManualPage& page : kPages) {
    const std::string path = shell_quoted(source_path(page.page));
    const auto groff = run_command("groff -man -ww -z " + path);
    EXPECT_EQ(groff.status, 0) << page.page;
    EXPECT_EQ(groff.output, "") << "groff warns about " << page.page;
    const auto lint = run_command("mandoc -T lint -W warning " + path);
    EXPECT_EQ(lint.status, 0) << page.page;
    EXPECT_EQ(lint.output, "") << "mandoc warns about " << page.page;
  }
}

TEST(ManualPages, NameEveryKeyAndOptionOfHelp) {
  ASSERT_TRUE(have_command("groff")) << "groff is not installed (scripts/test installs it)";
  for (const ManualPage& page : kPages) {
    const auto help = console::testing::run_batch(page.executable, {"--help"}, "");
    ASSERT_EQ(help.status, 0) << help.command;
    const HelpListing listing = parse_help(help.output);
    // Every program has keys, and --help lists itself.
    ASSERT_FALSE(listing.keys.empty()) << "no keys found in:\n" << help.output;
    ASSERT_TRUE(listing.options.contains("--help")) << "no options found in:\n" << help.output;

    const std::string rendered = render(source_path(page.page));
    ASSERT_FALSE(rendered.empty()) << page.page << " did not render";
    const auto sections = bold_words_by_section(rendered);
    ASSERT_TRUE(sections.contains("KEYS") && sections.contains("OPTIONS"))
        << page.page << " has no KEYS or no OPTIONS section";
    const std::set<std::string>& keys = sections.at("KEYS");
    const std::set<std::string> options = option_names(sections.at("OPTIONS"));
    for (const std::string& key : listing.keys) {
      EXPECT_TRUE(keys.contains(key))
          << page.page << " does not show the key \"" << key << "\" under KEYS";
    }
    for (const std::string& option : listing.options) {
      EXPECT_TRUE(options.contains(option))
          << page.page << " does not show the option " << option << " under OPTIONS";
    }
  }
}

}  // namespace
