/*
 * Writes, checks and plays back flight recordings. These are text files of a magic line, a version
 * line and a start line, then, for each program, a program line followed by records tagged with a
 * cycle: clock readings, keys, typed lines, pauses, rates, takeovers and an end. Writer gathers
 * records in a buffer and writes them out at once after program starts, typed lines, pauses,
 * takeovers and ends; otherwise it writes them when tick finds half a second has passed. load
 * reads a file through a bounded LineReader, checks each line's grammar and order, and folds
 * accepted lines into a digest. Replay walks the loaded records beside a live flight, handing back
 * recorded clock text, keys and typed lines while cycles match, and keeps the first reason the
 * flight stopped following.
 */
#include "recorder/recording.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>

#include "console/printable.h"

namespace recorder {

namespace {

// CLOCK_MONOTONIC is untouched by changes to the wall clock; 5 s and 250 ns give 5000000250.
std::int64_t monotonic_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

// Written out when half a second has passed since the last write-out: ticks come once a
// cycle, and at one cycle a second the next tick falls a hair short of a whole second about
// half the time, so waiting for a whole second would write out only every two.
constexpr std::int64_t kFlushAfterNs = 500'000'000;

// No program runs this many cycles: a year at sixty a second is 2e9.
constexpr std::int64_t kMaxCycle = 1'000'000'000'000LL;

}  // namespace

// Lowercase, high digit first: byte 0x0a gives "0a", the only spelling from_hex reads back.
// unsigned char keeps bytes above 127 from going negative before the shift.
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
  // An XDG_DATA_HOME that is set but relative is ignored, and HOME is used instead.
  if (xdg != nullptr && xdg[0] == '/') return std::filesystem::path(xdg) / "airliner" / "flights";
  // A relative HOME would put the flights wherever the program happens to be started; the
  // logbook refuses it too.
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return std::nullopt;
  return std::filesystem::path(home) / ".local" / "share" / "airliner" / "flights";
}

// ---------------------------------------------------------------------------------- Writer

std::unique_ptr<Writer> Writer::open(const std::filesystem::path& path, bool append,
                                     std::string& error) {
  std::error_code ec;
  // Folders are made only for a new recording; an appended one already exists.
  if (path.has_parent_path() && !append) {
    // Each folder made is the user's alone; folders that exist keep their modes.
    std::filesystem::path folder;
    // One component at a time: for a/b/x.flight, a and then a/b are made if missing.
    for (const auto& part : path.parent_path()) {
      folder /= part;
      // mkdir's result goes unchecked: if a folder is still missing, the open below fails and says
      // why.
      if (!std::filesystem::exists(folder, ec)) ::mkdir(folder.c_str(), 0700);
    }
  }
  // A new recording never replaces a file; the hand-over goes on with the one it was given.
  const int flags = O_WRONLY | O_CLOEXEC | (append ? O_APPEND : O_CREAT | O_EXCL);
  // Mode 0600 applies only when O_CREAT makes the file; with O_EXCL, an existing file makes open
  // fail with EEXIST.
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
  // When a record and its newline don't fit behind what is buffered, the buffer is pushed out
  // first, so a record never straddles two write-outs.
  if (used_ + record.size() + 1 > sizeof buffer_) flush();
  if (record.size() + 1 > sizeof buffer_) return;  // no record is ever this long
  std::memcpy(buffer_ + used_, record.data(), record.size());
  used_ += record.size();
  buffer_[used_++] = '\n';
}

// Restarts the half-second timer that tick measures from; flush_from_signal leaves it as it was.
void Writer::flush() {
  flush_from_signal();
  last_flush_ns_ = monotonic_ns();
}

// Calls only write and reads no clock, so last_flush_ns_ is untouched.
void Writer::flush_from_signal() noexcept {
  std::size_t done = 0;
  while (done < used_) {
    const ssize_t n = ::write(fd_, buffer_ + done, used_ - done);
    if (n < 0 && errno == EINTR) continue;
    // Any error but EINTR, or a write of nothing, marks the writer bad; used_ is reset regardless,
    // so the unwritten rest is dropped.
    if (n <= 0) {
      good_ = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  used_ = 0;
}

void Writer::tick() {
  if (used_ > 0 && monotonic_ns() - last_flush_ns_ >= kFlushAfterNs) flush();
}

// Writes the three lines load expects first and flushes them, so a flight stopped early still
// leaves a file that load accepts.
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

// Not flushed: clock readings wait for tick or the next flushed record. read numbers the readings
// within one cycle, e.g. c 120 0 then c 120 1.
void Writer::clock(std::int64_t cycle, int read, std::string_view text) {
  add("c " + std::to_string(cycle) + " " + std::to_string(read) + " " + std::string(text));
}

// Hex keeps a two-byte key with its zero byte as one word: byte 0 then byte 0x3b gives "k CYCLE
// 003b".
void Writer::key(std::int64_t cycle, std::string_view key) {
  add("k " + std::to_string(cycle) + " " + to_hex(key));
}

void Writer::line(std::int64_t cycle, std::string_view line) {
  // An empty line (Enter at once) has no bytes to write: "l CYCLE" alone.
  add("l " + std::to_string(cycle) + (line.empty() ? "" : " " + to_hex(line)));
  flush();
}

void Writer::paused(std::int64_t cycle, bool paused) {
  add("p " + std::to_string(cycle) + (paused ? " 1" : " 0"));
  flush();
}

void Writer::rate(std::int64_t cycle, int rate) {
  add("r " + std::to_string(cycle) + " " + std::to_string(rate));
}

void Writer::taken(std::int64_t cycle, std::uint64_t source) {
  add("taken " + std::to_string(cycle) + " " + digest_text(source));
  flush();
}

// Zero-padded to 16 lowercase digits, the form parse_digest requires: 255 gives 00000000000000ff.
std::string digest_text(std::uint64_t digest) {
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016" PRIx64, digest);
  return hex;
}

void Writer::end(std::int64_t cycle, std::string_view how, std::uint64_t digest) {
  add("end " + std::to_string(cycle) + " " + std::string(how) + " " + digest_text(digest));
  flush();
}

// ---------------------------------------------------------------------------------- Reader

namespace {

// Digits only, no sign. Allowing at most 18 digits keeps value*10 inside int64, since 10^18 - 1 is
// below 9.2e18. For example, "007" gives 7 and "-1" fails.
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
  // Lowercase only and an even length, as to_hex writes: "0A" and "abc" both fail.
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
  // Hours are checked by value, minutes and seconds by their tens digit: 23:59:59 passes, while
  // 24:00:00 and 12:60:00 fail.
  return (text[0] - '0') * 10 + (text[1] - '0') < 24 && text[3] < '6' && text[6] < '6';
}

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

}  // namespace

namespace {

// Reads a file a line at a time, never more than kMaxRecordingBytes of it and never a line
// longer than kMaxLineBytes, whatever the file is (/dev/zero has no line end at all).
class LineReader {
 public:
  explicit LineReader(int fd) : fd_(fd) {}
  enum Result { kLine, kCutOff, kEnd, kTooLong, kTooLarge, kFailed };
  // The next line without its line end. kCutOff: a last line without one (in `line`).
  Result next(std::string& line) {
    line.clear();
    for (;;) {
      if (at_ == size_) {
        if (total_ >= kMaxRecordingBytes) return kTooLarge;
        // Asks for at most one byte past the cap, so a file over it is caught without reading
        // further: with 10 bytes left to the cap, at most 11 are read.
        const std::size_t want =
            std::min<std::uint64_t>(sizeof buffer_, kMaxRecordingBytes + 1 - total_);
        ssize_t n;
        do {
          n = ::read(fd_, buffer_, want);
        } while (n < 0 && errno == EINTR);
        if (n < 0) {
          error_ = errno;
          return kFailed;
        }
        // At end of file, gathered bytes make a cut-off line; no bytes make a clean end.
        if (n == 0) return line.empty() ? kEnd : kCutOff;
        at_ = 0;
        size_ = static_cast<std::size_t>(n);
        total_ += static_cast<std::uint64_t>(n);
        if (total_ > kMaxRecordingBytes) return kTooLarge;
      }
      const char* begin = buffer_ + at_;
      // Only the unread part of the buffer is searched; a line whose end isn't here is appended,
      // and the loop refills.
      const void* found = std::memchr(begin, '\n', size_ - at_);
      const std::size_t take =
          found != nullptr ? static_cast<const char*>(found) - begin : size_ - at_;
      // Checked before appending, so line never grows past kMaxLineBytes, even on input with no
      // line end.
      if (line.size() + take > kMaxLineBytes) return kTooLong;
      line.append(begin, take);
      at_ += take;
      if (found != nullptr) {
        ++at_;
        return kLine;
      }
    }
  }
  int error() const { return error_; }

 private:
  int fd_;
  char buffer_[65536];
  std::size_t at_ = 0, size_ = 0;
  std::uint64_t total_ = 0;
  int error_ = 0;
};

bool is_date(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  // stoi cannot throw here: all eight digit places were checked.
  const int year = std::stoi(text.substr(0, 4));
  const int month = std::stoi(text.substr(5, 2));
  const int day = std::stoi(text.substr(8, 2));
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  // kDays allows February 29; a year divisible by 100 is a leap year only when it is also
  // divisible by 400.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return !(month == 2 && day == 29 && !leap);
}

// A word of printable ASCII, as the recorder writes a version.
bool is_plain_word(const std::string& text) {
  for (unsigned char c : text) {
    if (c <= 0x20 || c >= 0x7f) return false;
  }
  return !text.empty();
}

bool parse_digest(const std::string& text, std::uint64_t& digest) {
  // Exactly 16 lowercase hex digits, as digest_text writes; 16 digits fill 64 bits exactly, so no
  // shift loses bits.
  if (text.size() != 16) return false;
  digest = 0;
  for (char c : text) {
    int value;
    if (c >= '0' && c <= '9') {
      value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      value = c - 'a' + 10;
    } else {
      return false;
    }
    digest = digest << 4 | static_cast<std::uint64_t>(value);
  }
  return true;
}

}  // namespace

bool parse_digest_text(const std::string& text, std::uint64_t& digest) {
  return parse_digest(text, digest);
}

namespace {

bool is_rate(std::int64_t rate) {
  return rate == 1 || rate == 2 || rate == 4 || rate == 8 || rate == 16;
}

// A key as the console delivers it: one byte, or byte 0 and a scan code.
bool is_key(const std::string& key) {
  return key.size() == 1 || (key.size() == 2 && key[0] == 0);
}

}  // namespace

std::optional<Recording> load(const std::filesystem::path& path, std::string& error) {
  const std::string shown = console::printable(path.string());
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = shown + ": cannot be read: " + std::strerror(errno);
    return std::nullopt;
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  // If fstat fails, these checks are skipped; the reading below still applies its limits.
  if (::fstat(fd, &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      error = shown + ": is a directory, not a flight recording";
      return std::nullopt;
    }
    // Only a regular file's size means anything; pipes and devices are bounded by LineReader
    // instead.
    if (S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) > kMaxRecordingBytes) {
      error = shown + ": larger than any flight recording (" + std::to_string(info.st_size) +
              " bytes; at most " + std::to_string(kMaxRecordingBytes) + ")";
      return std::nullopt;
    }
  }
  // Opened without blocking so that a FIFO with no writer cannot hold the open; reading
  // blocks as usual.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

  Recording recording;
  recording.path = path;
  int number = 0;
  const auto bad = [&](const std::string& why) {
    error = shown + ":" + std::to_string(number) + ": " + console::printable(why);
    return std::nullopt;
  };
  LineReader reader(fd);
  std::string line;
  std::string program;   // the program whose records follow
  bool chained = false;  // the last end record was a hand-over: a program must follow
  bool over = false;     // the flight has ended: nothing may follow
  std::int64_t last_cycle = 0;
  int last_read = -1;
  recording.digest = 14695981039346656037ull;
  // Folds each line and its line end into recording.digest byte by byte: xor the byte in, then
  // multiply. A cut-off last line is never heard.
  const auto hear = [&](const std::string& text) {
    for (unsigned char c : text + '\n') {
      recording.digest ^= c;
      recording.digest *= 1099511628211ull;
    }
  };
  for (;;) {
    const LineReader::Result got = reader.next(line);
    ++number;
    if (got == LineReader::kEnd) break;
    if (got == LineReader::kFailed) {
      error = shown + ": cannot be read: " + std::strerror(reader.error());
      return std::nullopt;
    }
    if (got == LineReader::kTooLarge) {
      return bad("larger than any flight recording (at most " + std::to_string(kMaxRecordingBytes) +
                 " bytes)");
    }
    // A first line that is cut off or too long cannot be the magic line, so it is reported as the
    // wrong format.
    if (got == LineReader::kTooLong || (got == LineReader::kCutOff && number == 1)) {
      if (number == 1)
        return bad("not a flight recording of this format (\"" + std::string(kMagic) + "\")");
      return bad("a line longer than any record (" + std::to_string(kMaxLineBytes) + " bytes)");
    }
    // A last line without its line end was being written when the recorder stopped.
    if (got == LineReader::kCutOff) break;
    // Heard before the checks below; a line that fails them ends the load anyway, so only accepted
    // lines shape the digest.
    hear(line);
    if (number == 1) {
      if (line != kMagic)
        return bad("not a flight recording of this format (\"" + std::string(kMagic) + "\")");
      continue;
    }
    // The explicit length 3 keeps the NUL in the set; a plain literal would stop at it.
    if (line.find_first_of(std::string("\0\r\t", 3)) != std::string::npos) {
      return bad("a control character in the line");
    }
    const auto w = words(line);
    if (number == 2) {
      if (w.size() != 2 || w[0] != "version" || w[1].size() > 32 || !is_plain_word(w[1]))
        return bad("expected \"version V\"");
      recording.version = w[1];
      continue;
    }
    if (number == 3) {
      std::int64_t pace = 0;
      if (w.size() != 5 || w[0] != "start" || !is_date(w[1]) || !is_clock_text(w[2]) ||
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
      // Only the first program, or one after a chained end, may start; a new program starts cycle
      // and reading order afresh.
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
    // An empty typed line is "l CYCLE" alone: its bytes are no bytes.
    const bool empty_line = w[0] == "l" && w.size() == 2;
    // Every record kind needs a cycle; all but the empty typed line need at least one more word.
    if ((w.size() < 3 && !empty_line) || !parse_number(w[1], record.cycle, kMaxCycle)) {
      return bad("expected a record kind, a cycle and its values");
    }
    if (record.cycle < last_cycle) return bad("cycle " + w[1] + " out of order");
    const std::string& kind = w[0];
    if (kind == "c") {
      std::int64_t read = 0;
      if (w.size() != 4 || !parse_number(w[2], read, 1000) || !is_clock_text(w[3])) {
        return bad("expected \"c CYCLE READ HH:MM:SS\"");
      }
      // Within one cycle, readings must rise: c 5 0 then c 5 0 fails, while c 5 0 then c 6 0
      // passes.
      if (record.cycle == last_cycle && static_cast<int>(read) <= last_read) {
        return bad("clock reading " + w[2] + " of cycle " + w[1] + " out of order");
      }
      record.kind = Record::kClock;
      record.number = static_cast<int>(read);
      record.text = w[3];
      last_read = record.number;
    } else if (kind == "k" || kind == "l") {
      // Extra words are refused. In the empty form w[2] does not exist, so from_hex is skipped and
      // text stays empty.
      if (w.size() > 3 || (!empty_line && !from_hex(w[2], record.text))) {
        return bad("expected hexadecimal bytes");
      }
      if (kind == "k" && !is_key(record.text)) return bad("not a key");
      if (kind == "l" && record.text.size() > 254) return bad("a typed line longer than 254");
      record.kind = kind == "k" ? Record::kKey : Record::kLine;
    } else if (kind == "p" || kind == "r") {
      std::int64_t value = 0;
      if (w.size() != 3 || !parse_number(w[2], value, 16)) return bad("expected a number");
      if (kind == "p" && value > 1) return bad("a pause begins (1) or ends (0)");
      if (kind == "r" && !is_rate(value)) return bad("a rate is 1, 2, 4, 8 or 16");
      record.kind = kind == "p" ? Record::kPause : Record::kRate;
      record.number = static_cast<int>(value);
    } else if (kind == "end") {
      if (w.size() != 4 || (w[2] != "ended" && w[2] != "chained") ||
          !parse_digest(w[3], record.digest)) {
        return bad("expected \"end CYCLE ended|chained DIGEST\"");
      }
      record.kind = Record::kEnd;
      record.text = w[2];
      // A chained end waits for the next program; an ended one closes the flight and marks the
      // recording complete, so anything after it is refused.
      chained = w[2] == "chained";
      over = !chained;
      recording.complete = over;
    } else if (kind == "taken") {
      if (w.size() != 3 || !parse_digest(w[2], record.digest)) {
        return bad("expected \"taken CYCLE DIGEST\"");
      }
      record.kind = Record::kTaken;
    } else {
      return bad("unknown record \"" + kind + "\"");
    }
    // When the cycle moves on, last_read takes this record's reading if it is a clock reading, and
    // -1 otherwise; within a cycle, only clock records move it.
    if (record.cycle > last_cycle) last_read = record.kind == Record::kClock ? record.number : -1;
    last_cycle = record.cycle;
    if (recording.records.size() >= kMaxRecords) {
      return bad("more records than any flight (at most " + std::to_string(kMaxRecords) + ")");
    }
    recording.records.push_back(record);
  }
  if (recording.date.empty()) {
    number = std::max(number - 1, 1);
    return bad("too short for a flight recording");
  }
  return recording;
}

// ---------------------------------------------------------------------------------- Replay

std::size_t Replay::pending_index() const {
  // Replay's matching never consumes pause, rate or takeover records, so they are stepped over to
  // find the next record to match.
  std::size_t i = at_;
  while (i < recording_.records.size() && (recording_.records[i].kind == Record::kPause ||
                                           recording_.records[i].kind == Record::kRate ||
                                           recording_.records[i].kind == Record::kTaken)) {
    ++i;
  }
  return i;
}

const Record* Replay::pending() const {
  const std::size_t i = pending_index();
  return i < recording_.records.size() ? &recording_.records[i] : nullptr;
}

// True only when the recording never ended its flight, nothing is left to match and nothing has
// made the flight leave it, once the flight reaches the last recorded cycle.
bool Replay::exhausted(std::int64_t cycle) const {
  // The last cycle recorded may be one that read nothing new (a pause began in it).
  return why_.empty() && !recording_.complete && pending() == nullptr &&
         (recording_.records.empty() || cycle >= recording_.records.back().cycle);
}

std::string Replay::describe(const Record& record) const {
  // kNames is indexed by record.kind, so it must list the kinds in the enum's order.
  static const char* const kNames[] = {"program start", "clock reading", "key", "typed line",
                                       "pause",         "rate",          "end", "takeover"};
  return std::string("the ") + kNames[record.kind] + " of cycle " + std::to_string(record.cycle) +
         " (line " + std::to_string(record.line_number) + ")";
}

void Replay::leave(const std::string& why) {
  if (why_.empty()) why_ = why;
}

std::string Replay::diverged(std::int64_t cycle) {
  // Checked in order: a passed end, then a record whose cycle went by unread (e.g. a key of cycle
  // 40 still pending in cycle 41), then a clock silent for too long.
  const Record* record = pending();
  if (!why_.empty() || record == nullptr) {
    // Left already, or nothing left to follow (cut short: the front end says so).
  } else if (record->kind == Record::kEnd && record->cycle <= cycle) {
    leave("the flight goes on past its recorded end in cycle " + std::to_string(record->cycle) +
          " (an edited file, or a recording of another version)");
  } else if (record->kind != Record::kProgram && record->cycle <= cycle) {
    leave(describe(*record) + " was never read: the flight no longer follows the recording");
  } else if (cycle - clock_cycle_ > max_cycles_without_clock()) {
    leave("the recording's clock stops in cycle " + std::to_string(clock_cycle_) +
          " while the flight goes on (an edited file)");
  }
  if (why_.empty()) return why_;
  return console::printable("replay of " + recording_.path.string() + ": " + why_);
}

void Replay::program(std::string_view name) {
  clock_cycle_ = 0;
  const Record* record = pending();
  if (record == nullptr) return;  // cut short: the front end says so at the next cycle
  if (record->kind != Record::kProgram || record->text != name) {
    leave("the flight starts " + std::string(name) + " where the recording has " +
          describe(*record));
    return;
  }
  // Steps past the program record and past any pause, rate or takeover records before it.
  at_ = pending_index() + 1;
}

std::string Replay::clock(std::int64_t cycle, int read) {
  const Record* record = pending();
  // Only an exact match of cycle and reading number is consumed; on a mismatch the last recorded
  // text is returned, and the mismatch is left for diverged to find.
  if (why_.empty() && record != nullptr && record->kind == Record::kClock &&
      record->cycle == cycle && record->number == read) {
    clock_ = record->text;
    clock_cycle_ = cycle;
    at_ = pending_index() + 1;
  }
  return clock_;
}

std::string Replay::key(std::int64_t cycle) {
  const Record* record = pending();
  if (why_.empty() && record != nullptr && record->kind == Record::kKey && record->cycle == cycle) {
    at_ = pending_index() + 1;
    return record->text;
  }
  return "";
}

std::optional<std::string> Replay::line(std::int64_t cycle) {
  const Record* record = pending();
  if (!why_.empty() || record == nullptr) return std::nullopt;
  // Unlike keys and clock readings, a prompt that does not match leaves the recording at once.
  if (record->kind != Record::kLine || record->cycle != cycle) {
    leave("a prompt opens in cycle " + std::to_string(cycle) + " where the recording has " +
          describe(*record));
    return std::nullopt;
  }
  at_ = pending_index() + 1;
  return record->text;
}

bool Replay::ended_as_recorded(std::string_view how, std::uint64_t digest, std::string& why) {
  if (!why_.empty()) {
    why = why_;
    return false;
  }
  const Record* record = pending();
  if (record == nullptr || record->kind != Record::kEnd) {
    if (record == nullptr && !recording_.complete) return true;  // cut short: said elsewhere
    why = "the flight ended before the recording did";
    return false;
  }
  at_ = pending_index() + 1;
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
