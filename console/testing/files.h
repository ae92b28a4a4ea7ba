#pragma once
// A whole file's bytes, read or written in one call, for tests that make and inspect files.

#include <filesystem>
#include <string>

namespace console::testing {

// The file's bytes; "" when it cannot be read.
std::string read_file(const std::filesystem::path& path);
// Replaces the file's bytes with `text`.
void write_file(const std::filesystem::path& path, const std::string& text);

}  // namespace console::testing
