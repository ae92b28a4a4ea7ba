/*
 * Reads or writes a whole file as raw bytes through binary streams, so no newline translation
 * alters the text.
 */
#include "console/testing/files.h"

#include <fstream>
#include <sstream>

namespace console::testing {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace console::testing
