#include "recorder/recording.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

namespace recorder {

namespace {

std::int64_t monotonic_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

constexpr std::int64_t kFlushEveryNs = 1'000'000'000;

}  // namespace

std::string to_hex(std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

std::optional<std::filesystem::path> default_folder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::filesystem::path(xdg) / "airliner" / "flights";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == 0) return std::nullopt;
  return std::filesystem::path(home) / ".local" / "share" / "airliner" / "flights";
}

// ---------------------------------------------------------------------------------- Writer

std::unique_ptr<Writer> Writer::open(const std::filesystem::path& path, bool append,
                                     std::string& error) {
  std::error_code ec;
  if (path.has_parent_path() && !append) {
    // Each folder made is the user's alone; folders that exist keep their modes.
    std::filesystem::path folder;
    for (const auto& part : path.parent_path()) {
      folder /= part;
      if (!std::filesystem::exists(folder, ec)) ::mkdir(folder.c_str(), 0700);
    }
  }
  // A new recording never replaces a file; the hand-over goes on with the one it was given.
  const int flags = O_WRONLY | O_CLOEXEC | (append ? O_APPEND : O_CREAT | O_EXCL);
  const int fd = ::open(path.c_str(), flags, 0600);
  if (fd < 0) {
    error = "cannot record to " + path.string() + ": " + std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<Writer>(new Writer(fd, path));
}

Writer::~Writer() {
  flush();
  ::close(fd_);
}

void Writer::add(const std::string& record) {
  if (used_ + record.size() + 1 > sizeof buffer_) flush();
  if (record.size() + 1 > sizeof buffer_) return;  // no record is ever this long
  std::memcpy(buffer_ + used_, record.data(), record.size());
  used_ += record.size();
  buffer_[used_++] = '\n';
}

void Writer::flush() {
  flush_from_signal();
  last_flush_ns_ = monotonic_ns();
}

void Writer::flush_from_signal() noexcept {
  std::size_t done = 0;
  while (done < used_) {
    const ssize_t n = ::write(fd_, buffer_ + done, used_ - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      good_ = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  used_ = 0;
}

void Writer::tick() {
  if (used_ > 0 && monotonic_ns() - last_flush_ns_ >= kFlushEveryNs) flush();
}

void Writer::header(const std::string& version, const std::string& date, const std::string& time,
                    int pace) {
  add(kMagic);
  add("version " + version);
  add("start " + date + " " + time + " pace " + std::to_string(pace));
  flush();
}

void Writer::program(std::string_view name) {
  add("program " + std::string(name));
  flush();
}

void Writer::clock(std::int64_t cycle, int read, std::string_view text) {
  add("c " + std::to_string(cycle) + " " + std::to_string(read) + " " + std::string(text));
}

void Writer::key(std::int64_t cycle, std::string_view key) {
  add("k " + std::to_string(cycle) + " " + to_hex(key));
}

void Writer::line(std::int64_t cycle, std::string_view line) {
  add("l " + std::to_string(cycle) + " " + to_hex(line));
  flush();
}

void Writer::paused(std::int64_t cycle, bool paused) {
  add("p " + std::to_string(cycle) + (paused ? " 1" : " 0"));
  flush();
}

void Writer::rate(std::int64_t cycle, int rate) {
  add("r " + std::to_string(cycle) + " " + std::to_string(rate));
}

void Writer::end(std::int64_t cycle, std::string_view how, std::uint64_t digest) {
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016" PRIx64, digest);
  add("end " + std::to_string(cycle) + " " + std::string(how) + " " + hex);
  flush();
}

// ---------------------------------------------------------------------------------- Reader

namespace {

bool parse_number(const std::string& text, std::int64_t& value, std::int64_t max) {
  if (text.empty() || text.size() > 18) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value <= max;
}

bool from_hex(const std::string& hex, std::string& bytes) {
  if (hex.size() % 2 != 0) return false;
  bytes.clear();
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int value = 0;
    for (char c : hex.substr(i, 2)) {
      value *= 16;
      if (c >= '0' && c <= '9') {
        value += c - '0';
      } else if (c >= 'a' && c <= 'f') {
        value += c - 'a' + 10;
      } else {
        return false;
      }
    }
    bytes += static_cast<char>(value);
  }
  return true;
}

bool is_clock_text(const std::string& text) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return false;
  for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u}) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return (text[0] - '0') * 10 + (text[1] - '0') < 24 && text[3] < '6' && text[6] < '6';
}

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

}  // namespace

std::optional<Recording> load(const std::filesystem::path& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path.string() + ": cannot be read: " + std::strerror(errno);
    return std::nullopt;
  }
  std::stringstream whole;
  whole << in.rdbuf();
  const std::string text = whole.str();

  Recording recording;
  int number = 0;
  const auto bad = [&](const std::string& why) {
    error = path.string() + ":" + std::to_string(number) + ": " + why;
    return std::nullopt;
  };
  std::size_t begin = 0;
  std::string program;   // the program whose records follow
  bool chained = false;  // the last end record was a hand-over: a program must follow
  bool over = false;     // the flight has ended: nothing may follow
  std::int64_t last_cycle = 0;
  int last_read = -1;
  while (begin < text.size()) {
    const std::size_t end = text.find('\n', begin);
    ++number;
    // A last line without its line end was being written when the recorder stopped.
    if (end == std::string::npos) break;
    const std::string line = text.substr(begin, end - begin);
    begin = end + 1;
    if (line.find_first_of(std::string("\0\r\t", 3)) != std::string::npos) {
      return bad("a control character in the line");
    }
    if (number == 1) {
      if (line != kMagic)
        return bad("not a flight recording of this format (\"" + std::string(kMagic) + "\")");
      continue;
    }
    const auto w = words(line);
    if (number == 2) {
      if (w.size() != 2 || w[0] != "version" || w[1].size() > 32)
        return bad("expected \"version V\"");
      recording.version = w[1];
      continue;
    }
    if (number == 3) {
      std::int64_t pace = 0;
      if (w.size() != 5 || w[0] != "start" || w[1].size() != 10 || !is_clock_text(w[2]) ||
          w[3] != "pace" || !parse_number(w[4], pace, 60) || pace < 1) {
        return bad("expected \"start YYYY-MM-DD HH:MM:SS pace N\"");
      }
      recording.date = w[1];
      recording.start_time = w[2];
      recording.pace = static_cast<int>(pace);
      continue;
    }
    if (over) return bad("a record after the end of the flight");
    if (w.empty()) return bad("an empty line");
    Record record{};
    record.line_number = number;
    if (w[0] == "program") {
      if (w.size() != 2 || (w[1] != "depart" && w[1] != "skyroute")) {
        return bad("expected \"program depart\" or \"program skyroute\"");
      }
      if (!program.empty() && !chained) return bad("a program starts before the last one ended");
      record.kind = Record::kProgram;
      record.text = w[1];
      program = w[1];
      chained = false;
      last_cycle = 0;
      last_read = -1;
      recording.records.push_back(record);
      continue;
    }
    if (program.empty() || chained) return bad("a record before its program's start");
    if (w.size() < 3 || !parse_number(w[1], record.cycle, 1'000'000'000'000LL)) {
      return bad("expected a record kind, a cycle and its values");
    }
    if (record.cycle < last_cycle) return bad("cycle " + w[1] + " out of order");
    const std::string& kind = w[0];
    if (kind == "c") {
      std::int64_t read = 0;
      if (w.size() != 4 || !parse_number(w[2], read, 1000) || !is_clock_text(w[3])) {
        return bad("expected \"c CYCLE READ HH:MM:SS\"");
      }
      if (record.cycle == last_cycle && static_cast<int>(read) <= last_read) {
        return bad("clock reading " + w[2] + " of cycle " + w[1] + " out of order");
      }
      record.kind = Record::kClock;
      record.number = static_cast<int>(read);
      record.text = w[3];
      last_read = record.number;
    } else if (kind == "k" || kind == "l") {
      if (w.size() != 3 || !from_hex(w[2], record.text)) return bad("expected hexadecimal bytes");
      if (kind == "k" && (record.text.empty() || record.text.size() > 2)) return bad("not a key");
      if (kind == "l" && record.text.size() > 254) return bad("a typed line longer than 254");
      record.kind = kind == "k" ? Record::kKey : Record::kLine;
    } else if (kind == "p" || kind == "r") {
      std::int64_t value = 0;
      if (w.size() != 3 || !parse_number(w[2], value, 16)) return bad("expected a number");
      record.kind = kind == "p" ? Record::kPause : Record::kRate;
      record.number = static_cast<int>(value);
    } else if (kind == "end") {
      if (w.size() != 4 || (w[2] != "ended" && w[2] != "chained") || w[3].size() != 16) {
        return bad("expected \"end CYCLE ended|chained DIGEST\"");
      }
      record.kind = Record::kEnd;
      record.text = w[2];
      record.digest = std::strtoull(w[3].c_str(), nullptr, 16);
      chained = w[2] == "chained";
      over = !chained;
      recording.complete = over;
    } else {
      return bad("unknown record \"" + kind + "\"");
    }
    if (record.cycle > last_cycle) last_read = record.kind == Record::kClock ? record.number : -1;
    last_cycle = record.cycle;
    recording.records.push_back(record);
  }
  if (number < 3 && (text.empty() || recording.date.empty())) {
    number = std::max(number, 1);
    return bad("too short for a flight recording");
  }
  return recording;
}

// ---------------------------------------------------------------------------------- Replay

const Record* Replay::next(std::int64_t cycle) {
  while (at_ < recording_.records.size()) {
    const Record& record = recording_.records[at_];
    if ((record.kind == Record::kPause || record.kind == Record::kRate) && record.cycle <= cycle) {
      ++at_;
      continue;
    }
    return &record;
  }
  if (!recording_.complete) exhausted_ = true;
  return nullptr;
}

void Replay::mismatch() {
  exhausted_ = true;
  at_ = recording_.records.size();
}

void Replay::program(std::string_view name) {
  const Record* record = next(0);
  if (record == nullptr) return;
  if (record->kind != Record::kProgram || record->text != name) {
    mismatch();
    return;
  }
  ++at_;
}

std::string Replay::clock(std::int64_t cycle, int read) {
  const Record* record = next(cycle);
  if (record != nullptr && record->kind == Record::kClock && record->cycle == cycle &&
      record->number == read) {
    clock_ = record->text;
    ++at_;
  }
  return clock_;
}

std::string Replay::key(std::int64_t cycle) {
  const Record* record = next(cycle);
  if (record != nullptr && record->kind == Record::kKey && record->cycle == cycle) {
    ++at_;
    return record->text;
  }
  return "";
}

std::optional<std::string> Replay::line(std::int64_t cycle) {
  const Record* record = next(cycle);
  if (record == nullptr) return std::nullopt;
  if (record->kind != Record::kLine || record->cycle != cycle) {
    mismatch();
    return std::nullopt;
  }
  ++at_;
  return record->text;
}

bool Replay::ended_as_recorded(std::string_view how, std::uint64_t digest, std::string& why) {
  const Record* record = next(INT64_MAX);
  if (record == nullptr || record->kind != Record::kEnd) {
    if (exhausted_) return true;  // cut short: said elsewhere
    why = "the flight ended before the recording did";
    return false;
  }
  ++at_;
  if (record->text != how) {
    why = "the program " + std::string(how) + " where the recording says " + record->text;
    return false;
  }
  if (record->digest != digest) {
    why =
        "the last screen differs from the recorded one (a recording of another version, or an "
        "edited file)";
    return false;
  }
  return true;
}

}  // namespace recorder
