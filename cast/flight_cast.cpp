#include "cast/flight_cast.h"

#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "cast/asciicast.h"
#include "console/clock.h"
#include "console/console.h"
#include "console/terminal.h"
#include "console/terminal_stage.h"
#include "depart/depart.h"
#include "recorder/recording.h"
#include "skyroute/skyroute.h"

namespace cast {

namespace {

using recorder::Record;

constexpr const char* kTerminalType = "xterm-256color";
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kSecondsPerDay = 24 * 60 * 60;

// How the replay left the programs before their end.
struct CutShort {};
struct Diverged {
  std::string why;
};

// A front-end key the pilot pressed (pause, rate) or a typed line, where it happened: the
// program (the how-manieth of the recording) and the cycle count at the time.
struct Moment {
  int program = 0;
  std::int64_t cycle = 0;
};

struct TimeKey {
  Moment at;
  bool pause = false;  // else a rate change
  int value = 0;       // pause: 1 begins, 0 ends; rate: the new rate
};

struct TypedLine {
  Moment at;
  std::int64_t wait_ns = 0;  // the time the prompt waited, as the recorded clock shows it
};

bool before(const Moment& a, const Moment& b) {
  return a.program < b.program || (a.program == b.program && a.cycle < b.cycle);
}

// The front end's terminal: curses writes into a temporary file, whose new bytes go into the
// cast at the clock's time before every wait; keys come through a pipe.
class ReplayStage : public console::TerminalStage {
 public:
  ReplayStage(const recorder::Recording& recording, Asciicast& cast) : cast_(cast) {
    out_ = std::tmpfile();
    int fds[2];
    if (out_ == nullptr || pipe(fds) != 0) {
      throw std::runtime_error(std::string("cannot make the terminal's files: ") +
                               std::strerror(errno));
    }
    in_ = fdopen(fds[0], "r");
    keys_fd_ = fds[1];
    schedule(recording);
  }
  ~ReplayStage() override {
    if (in_ != nullptr) std::fclose(in_);
    if (keys_fd_ >= 0) close(keys_fd_);
    if (out_ != nullptr) std::fclose(out_);
  }

  std::FILE* output() override { return out_; }
  std::FILE* input() override { return in_; }
  const char* type() const override { return kTerminalType; }
  std::int64_t now_ns() const override { return now_; }

  void wait(console::Console& console, std::int64_t deadline) override {
    collect();
    follow_program(console);
    const Moment now{program_, console.cycle_count()};
    // The pilot's time keys, in the wait in which they were pressed.
    while (next_key_ < keys_.size() && before(keys_[next_key_].at, now)) ++next_key_;
    if (next_key_ < keys_.size() && !before(now, keys_[next_key_].at)) {
      const TimeKey& key = keys_[next_key_++];
      if (key.pause && (key.value == 1) != paused_) {
        if (paused_) now_ += kPauseShownNs;
        type("P");
        paused_ = !paused_;
      } else if (!key.pause && key.value != rate_) {
        type(key.value > rate_ ? "+" : "-");
        rate_ = key.value > rate_ ? rate_ * 2 : rate_ / 2;
      }
      return;
    }
    if (deadline == kNever) {
      // Paused: the pause is shown for a while, then P goes on. Nothing else waits without a
      // deadline in a replay.
      if (!paused_) throw std::logic_error("the terminal waits for a key that never comes");
      now_ += kPauseShownNs;
      type("P");
      paused_ = false;
      return;
    }
    // After a typed line: the time the prompt waited.
    while (next_line_ < lines_.size() && before(lines_[next_line_].at, now)) ++next_line_;
    if (next_line_ < lines_.size() && !before(now, lines_[next_line_].at)) {
      now_ += lines_[next_line_++].wait_ns;
    }
    now_ = std::max(now_, deadline);
  }

  // The front end is back at x1 by itself (approach, prompt, hand-over, end).
  void normal_time() { rate_ = 1; }

  // What curses has written since the last time goes into the cast, at the clock's time.
  void collect() {
    std::fflush(out_);
    const int fd = fileno(out_);
    char buffer[65536];
    for (;;) {
      const ssize_t got = pread(fd, buffer, sizeof buffer, collected_);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      // A terminal's line discipline sends every LF as CR LF (onlcr), as it does for the last
      // screen left after curses has given the terminal back.
      std::string sent;
      for (const char c : std::string_view(buffer, static_cast<std::size_t>(got))) {
        if (c == '\n') sent += '\r';
        sent += c;
      }
      cast_.output(now_, sent);
      collected_ += got;
    }
  }

 private:
  void type(const char* keys) {
    const std::size_t length = std::strlen(keys);
    if (write(keys_fd_, keys, length) != static_cast<ssize_t>(length)) {
      throw std::runtime_error("cannot type into the terminal's input");
    }
  }

  void follow_program(const console::Console& console) {
    if (console.program_name() != program_name_) {
      program_name_ = console.program_name();
      ++program_;
    }
  }

  // The time keys and the typed lines of the recording, in order.
  void schedule(const recorder::Recording& recording) {
    int program = -1;
    // The clock texts of the program so far: (cycle, seconds), in order.
    std::vector<std::pair<std::int64_t, int>> clocks;
    std::vector<std::pair<Moment, std::size_t>> lines;  // a typed line, the clocks then
    const auto clock_after = [&](std::int64_t cycle, std::size_t known) {
      int seconds = -1;
      for (std::size_t i = 0; i < known && clocks[i].first <= cycle; ++i)
        seconds = clocks[i].second;
      return seconds;
    };
    const auto close_program = [&] {
      // The prompt of cycle N: the clock at the end of cycle N against the end of cycle N-1.
      for (const auto& [at, known] : lines) {
        const int before_line = clock_after(at.cycle - 1, clocks.size());
        const int after_line = clock_after(at.cycle, clocks.size());
        if (before_line < 0 || after_line < 0) continue;
        const std::int64_t gap =
            ((after_line - before_line) % kSecondsPerDay + kSecondsPerDay) % kSecondsPerDay;
        // A cycle may cross one second of its own; more than that was spent at the prompt.
        if (gap >= 2 && gap < 3600) {
          lines_.push_back({at, (gap - 1) * console::kNanosPerSecond});
        }
      }
      clocks.clear();
      lines.clear();
    };
    for (const Record& record : recording.records) {
      switch (record.kind) {
        case Record::kProgram:
          close_program();
          ++program;
          break;
        case Record::kClock:
          if (auto seconds = console::parse_clock_text(record.text)) {
            clocks.emplace_back(record.cycle, *seconds);
          }
          break;
        case Record::kLine:
          lines.emplace_back(Moment{program, record.cycle}, clocks.size());
          break;
        case Record::kPause:
        case Record::kRate:
          keys_.push_back({{program, record.cycle}, record.kind == Record::kPause, record.number});
          break;
        default:
          break;
      }
    }
    close_program();
  }

  Asciicast& cast_;
  std::FILE* out_ = nullptr;
  std::FILE* in_ = nullptr;
  int keys_fd_ = -1;
  off_t collected_ = 0;
  std::int64_t now_ = 0;
  int program_ = -1;
  std::string program_name_;
  std::vector<TimeKey> keys_;
  std::size_t next_key_ = 0;
  std::vector<TypedLine> lines_;
  std::size_t next_line_ = 0;
  bool paused_ = false;
  int rate_ = 1;
};

// The terminal front end on the stage. A replay that runs out or leaves its recording stops
// the drawing instead of the process.
class CastHost : public console::TerminalHost {
 public:
  CastHost(int pace, ReplayStage& stage)
      : TerminalHost(pace, "skyroute", nullptr, stage), stage_(stage) {}
  void normal_time() override {
    TerminalHost::normal_time();
    stage_.normal_time();
  }
  void replay_over(console::Console&) override { throw CutShort{}; }
  void replay_diverged(console::Console&, const std::string& why) override { throw Diverged{why}; }

 private:
  ReplayStage& stage_;
};

// When the recording began, seconds since the epoch (its date and time are local).
std::int64_t start_timestamp(const recorder::Recording& recording) {
  std::tm when{};
  if (std::sscanf(recording.date.c_str(), "%d-%d-%d", &when.tm_year, &when.tm_mon, &when.tm_mday) !=
          3 ||
      std::sscanf(recording.start_time.c_str(), "%d:%d:%d", &when.tm_hour, &when.tm_min,
                  &when.tm_sec) != 3) {
    return 0;
  }
  when.tm_year -= 1900;
  when.tm_mon -= 1;
  when.tm_isdst = -1;
  const std::time_t t = std::mktime(&when);
  return t < 0 ? 0 : static_cast<std::int64_t>(t);
}

// An environment variable set while it lives, then put back as it was.
class Setting {
 public:
  Setting(const char* name, const char* value) : name_(name) {
    if (const char* before = std::getenv(name)) before_ = before;
    setenv(name, value, 1);
  }
  ~Setting() {
    if (before_) {
      setenv(name_, before_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  Setting(const Setting&) = delete;
  Setting& operator=(const Setting&) = delete;

 private:
  const char* name_;
  std::optional<std::string> before_;
};

// While it lives, curses sets up the stage as a UTF-8 terminal of 80x25 whatever the user's
// locale and terminal are: the character type of a UTF-8 locale, and the size that curses
// takes from LINES and COLUMNS when its output is no terminal. All is put back after.
class CastTerminal {
 public:
  CastTerminal() {
    if (const char* now = std::setlocale(LC_CTYPE, nullptr)) saved_ = now;
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) std::setlocale(LC_CTYPE, "en_US.UTF-8");
  }
  ~CastTerminal() { std::setlocale(LC_CTYPE, saved_.c_str()); }
  CastTerminal(const CastTerminal&) = delete;
  CastTerminal& operator=(const CastTerminal&) = delete;

 private:
  std::string saved_ = "C";
  Setting lines_{"LINES", "25"};
  Setting columns_{"COLUMNS", "80"};
};

}  // namespace

std::optional<FlightCast> cast_flight(const std::filesystem::path& path, double speed,
                                      CastFailure& failure) {
  const auto fail = [&](int status, std::string message) {
    failure.exit_status = status;
    failure.message = std::move(message);
    return std::nullopt;
  };
  std::string error;
  auto recording = recorder::load(path, error);
  if (!recording) return fail(2, error);
  if (recording->records.empty()) return fail(2, path.string() + ": the recording holds no flight");
  std::string program = recording->records.front().text;

  Asciicast cast(speed);
  Header header;
  header.timestamp = start_timestamp(*recording);
  header.title =
      "DEPART and SKYROUTE: the flight of " + recording->date + " " + recording->start_time;
  header.term = kTerminalType;
  const int pace = recording->pace;
  FlightCast result;
  try {
    const CastTerminal terminal;
    ReplayStage stage(*recording, cast);
    recorder::Replay replay(std::move(*recording));
    CastHost host(pace, stage);
    console::Console console(host);
    console.set_replay(&replay);
    host.take_stage(console);
    for (;;) {
      console.restart_program(program);
      host.set_help(nullptr);
      try {
        if (program == "depart") {
          depart::run(console);
        } else {
          skyroute::run(console);
        }
      } catch (const CutShort&) {
        result.complete = false;
        break;
      }
      std::string why;
      const char* how = console.outcome() == console::Outcome::kChained ? "chained" : "ended";
      if (!replay.ended_as_recorded(how, console::screen_digest(console.screen()), why)) {
        throw Diverged{path.string() + ": the flight does not replay as recorded: " + why};
      }
      if (console.outcome() != console::Outcome::kChained) break;
      program = console.chain_target();
      if (program != "skyroute") {
        return fail(
            2, path.string() + ": the flight hands over to " + program + ", which cannot follow");
      }
    }
    // The end as a terminal shows it: the last screen, then the terminal given back with the
    // last screen written into it.
    host.programs_over(console);
    host.stop();
    console::leave_last_screen(console, stage.output());
    stage.collect();
  } catch (const Diverged& diverged) {
    return fail(1, diverged.why);
  } catch (const std::exception& e) {
    return fail(1, path.string() + ": " + e.what());
  }
  result.text = cast.text(header);
  result.duration_s = cast.duration_s();
  result.events = cast.events();
  return result;
}

}  // namespace cast
