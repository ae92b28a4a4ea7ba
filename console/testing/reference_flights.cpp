/*
 * Parses the reference flight table into a vector and looks flights up in it by name;
 * read_reference_flights checks each line's form, its time of day and that its name has not come
 * before.
 */
#include "console/testing/reference_flights.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "console/clock.h"

namespace console::testing {

std::vector<ReferenceFlight> read_reference_flights(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(path.string() + ": cannot be read");
  std::vector<ReferenceFlight> flights;
  std::string line;
  // number counts every line, skipped ones too, so a message names the file's own line.
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    ReferenceFlight flight;
    std::string rest;
    const auto wrong = [&](const std::string& what) {
      return std::runtime_error(path.string() + ":" + std::to_string(number) + ": " + what + ": " +
                                line);
    };
    // Exactly two fields: a line with a third one read into rest is wrong, as is one with a field
    // missing.
    if (!(fields >> flight.name >> flight.start) || (fields >> rest)) {
      throw wrong("expected \"NAME HH:MM:SS\"");
    }
    if (!console::parse_clock_text(flight.start)) {
      throw wrong("the start is not a time of day HH:MM:SS");
    }
    for (const auto& earlier : flights) {
      if (earlier.name == flight.name) throw wrong("a second line for " + flight.name);
    }
    flights.push_back(std::move(flight));
  }
  return flights;
}

const std::vector<ReferenceFlight>& reference_flights() {
  // Read on the first call; if reading throws, the exception reaches the caller and the next call
  // tries to read again.
  static const std::vector<ReferenceFlight> flights =
      read_reference_flights(std::filesystem::path(AIRLINER_SOURCE_DIR) / "flights/reference.txt");
  return flights;
}

const std::string& reference_start(std::string_view name) {
  for (const auto& flight : reference_flights()) {
    if (flight.name == name) return flight.start;
  }
  throw std::runtime_error("flights/reference.txt names no flight " + std::string(name));
}

}  // namespace console::testing
