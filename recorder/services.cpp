/*
 * Ties the recorder, the replay and the logbook to one program's run, in a fixed order of calls.
 * prepare loads a replay, trims it to the wanted program and checks that it starts with the
 * running one. begin then attaches that replay (and the takeover), or opens or continues a
 * recording and the tally through attach_journal. program_done closes each program with an end
 * record and the replay's check, and then either hand_over_args passes everything to the next
 * program or finish flushes, logs and prints the follow-up commands. A takeover (due, take) swaps
 * a replay for a fresh recording seeded with the records the replay had read, and active_writer is
 * the process-wide pointer the exit flush goes through.
 */
#include "recorder/services.h"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "console/fatal.h"
#include "console/self_path.h"
#include "logbook/logbook.h"

#ifndef AIRLINER_VERSION
#define AIRLINER_VERSION "0"
#endif

namespace recorder {

namespace {

// The one recording of this process, for the flush at a signal or a crash.
Writer* active_writer = nullptr;

// Registered with console::set_exit_flush, so it stays noexcept and calls only the writer's
// signal-safe flush.
void flush_active_writer() noexcept {
  if (active_writer != nullptr) active_writer->flush_from_signal();
}

struct LocalNow {
  std::string date;   // YYYY-MM-DD
  std::string time;   // HH:MM:SS
  std::string stamp;  // for file names: YYYY-MM-DD_HH-MM-SS
};

// The three strings come from one time reading, so the date, the time and the file-name stamp
// agree even across a second boundary.
LocalNow local_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[16], time[16], stamp[32];
  std::strftime(date, sizeof date, "%Y-%m-%d", &local);
  std::strftime(time, sizeof time, "%H:%M:%S", &local);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
  return {date, time, stamp};
}

}  // namespace

// Example: it's becomes 'it'\''s', the inner quote closed, escaped and reopened.
std::string shell_quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Clears the shared pointer only when it is this object's writer, so the exit flush never reaches
// a destroyed Writer.
Services::~Services() {
  if (active_writer == writer_.get()) active_writer = nullptr;
}

void Services::say(const std::string& what) const {
  std::fprintf(stderr, "%s: %s\n", program_.c_str(), what.c_str());
}

// Returns -1 both when no replay is asked for and when one is ready; 2 only after saying why, and
// `pace` is written only on success.
int Services::prepare(const Settings& settings, int& pace, std::string_view program) {
  program_ = std::string(program);
  if (settings.replay_path.empty()) return -1;
  std::string error;
  auto recording = load(settings.replay_path, error);
  if (!recording) {
    say(error);
    return 2;
  }
  // Drops records up to the first program record naming replay_program; when none names it, the
  // deque ends empty and the check below reports "a recording of nothing".
  if (!settings.replay_program.empty()) {
    auto& records = recording->records;
    while (!records.empty() && !(records.front().kind == Record::kProgram &&
                                 records.front().text == settings.replay_program)) {
      records.pop_front();
    }
  }
  // Compares only the front record's text with the running program's name, e.g. a depart recording
  // run by skyroute gives "FILE: a recording of depart, not of skyroute".
  if (recording->records.empty() || recording->records.front().text != program_) {
    say(settings.replay_path + ": a recording of " +
        (recording->records.empty() ? std::string("nothing") : recording->records.front().text) +
        ", not of " + program_);
    return 2;
  }
  // The caller's pace becomes the recording's.
  pace = recording->pace;
  replay_path_ = settings.replay_path;
  replay_ = std::make_unique<Replay>(std::move(*recording));
  return -1;
}

int Services::begin(const Settings& settings, bool headless, int pace, console::Console& console) {
  settings_ = settings;
  pace_ = pace;
  in_terminal_ = !headless;
  // With a replay nothing is recorded here; a recording is opened only if take() is called later.
  if (replay_ != nullptr) {
    console.set_replay(replay_.get());
    if (settings.replay_takeover) console.set_takeover(this);
    return -1;
  }
  std::string error;
  if (!settings.record_continue_path.empty()) {
    // The hand-over: the recording goes on, and so does the count the program before made.
    recording_ = settings.record_continue_path;
    writer_ = Writer::open(recording_, true, error);
    if (settings.flight_so_far) {
      tally_.resume(*settings.flight_so_far);
      tallying_ = true;
    }
    origin_ = settings.origin_continue;
  } else if (!settings.record_path.empty() || (!headless && !settings.no_record)) {
    // False only when there is no folder: the flight then goes on without a recording or a tally.
    if (!open_recording(settings, headless, error)) return -1;
  } else {
    return -1;
  }
  // Reached when an open failed, also after a hand-over; the tally resumed above still needs
  // attach_journal below.
  if (writer_ == nullptr) {
    // The flight goes on unrecorded: a recording never costs a flight. With --record the
    // user asked for this file, so that is an error before anything starts.
    if (!settings.record_path.empty()) {
      say(error);
      return 2;
    }
    say(error + " (the flight is not recorded)");
  }
  attach_journal(console);
  return -1;
}

// With --record one open is tried; otherwise the default name, then suffixes -2 to -99. Returns
// true even when every open failed, leaving the caller to check writer_.
bool Services::open_recording(const Settings& settings, bool headless, std::string& error) {
  (void)headless;
  const LocalNow now = local_now();
  std::filesystem::path path = settings.record_path;
  if (path.empty()) {
    const auto folder = default_folder();
    if (!folder) {
      say("not recorded: neither XDG_DATA_HOME nor HOME names an absolute folder");
      return false;
    }
    path = *folder / (now.stamp + "_" + program_ + ".flight.txt");
  }
  writer_ = Writer::open(path, false, error);
  // Two flights started in the same second: the second takes the next free name.
  for (int n = 2; writer_ == nullptr && settings.record_path.empty() && n < 100; ++n) {
    const auto folder = default_folder();
    path = *folder / (now.stamp + "_" + program_ + "-" + std::to_string(n) + ".flight.txt");
    writer_ = Writer::open(path, false, error);
  }
  if (writer_ != nullptr) {
    // The header and the tally's start are written only with a new recording, dated when it was
    // opened (for a takeover, when the controls were taken).
    writer_->header(AIRLINER_VERSION, now.date, now.time, pace_);
    recording_ = path;
    tally_.begin(now.date, now.time);
    tallying_ = true;
  }
  return true;
}

void Services::attach_journal(console::Console& console) {
  if (writer_ != nullptr) {
    // The pointer is set before the exit flush is registered, so the flush never sees a stale
    // writer.
    active_writer = writer_.get();
    console::set_exit_flush(flush_active_writer);
  }
  if (writer_ != nullptr || tallying_) {
    // The journal is made when either a recording or a tally runs; its writer may be null.
    journal_ = std::make_unique<TallyingJournal>(tally_, writer_.get());
    console.set_journal(journal_.get());
  }
}

// Only a kCycle --take-at counts; an empty program means the replay's first record, which prepare
// left as the program's start.
bool Services::due(std::string_view program, std::int64_t cycle) {
  if (!settings_.take_at || settings_.take_at->where != TakeAt::Where::kCycle) return false;
  const std::string& wanted = settings_.take_at->program;
  const bool same_program =
      wanted.empty() ? program == replay_->recording().records.front().text : program == wanted;
  return same_program && cycle == settings_.take_at->cycle;
}

bool Services::at_end() const {
  return settings_.take_at && settings_.take_at->where == TakeAt::Where::kEnd;
}

console::JournalSink* Services::take(std::string_view program, std::int64_t cycle) {
  // Marked taken before anything is opened, so program_done and finish stop checking the replay
  // even when nothing is recorded.
  taken_ = true;
  origin_ = Origin{settings_.origin_kind.empty() ? "taken over" : settings_.origin_kind,
                   digest_text(replay_->recording().digest), cycle};
  (void)program;
  // Recorded as a flight of its own would be: to --record's file, else at a terminal to the
  // flights' folder, named by the moment the controls were taken.
  std::string error;
  const bool headless = !in_terminal_;
  // Same rule as begin: --record's file, or at a terminal unless --no-record.
  if (!settings_.record_path.empty() || (!headless && !settings_.no_record)) {
    if (open_recording(settings_, headless, error) && writer_ == nullptr) {
      say(error + " (the flight is not recorded)");
    }
  }
  // Null: the flight goes on with neither recording nor tally.
  if (writer_ == nullptr && !tallying_) return nullptr;
  journal_ = std::make_unique<TallyingJournal>(tally_, writer_.get());
  // The replay's records read so far are the flight's beginning, as if it had been flown: the
  // recording replays through them, and the tally counts their time. The pauses and rate
  // changes were the replay's viewer's, not the flight's.
  const Recording& source = replay_->recording();
  // records_read counts the pause and rate records too, which are skipped, so 120 records read
  // with 3 pauses pass 117 on. Earlier kTaken records go to the writer only, not to the tally.
  for (std::size_t i = 0; i < replay_->records_read(); ++i) {
    const Record& record = source.records[i];
    switch (record.kind) {
      case Record::kProgram:
        journal_->program(record.text);
        break;
      case Record::kClock:
        journal_->clock(record.cycle, record.number, record.text);
        break;
      case Record::kKey:
        journal_->key(record.cycle, record.text);
        break;
      case Record::kLine:
        journal_->line(record.cycle, record.text);
        break;
      case Record::kEnd:
        journal_->end(record.cycle, record.text, record.digest);
        break;
      case Record::kTaken:
        if (writer_ != nullptr) writer_->taken(record.cycle, record.digest);
        break;
      case Record::kPause:
      case Record::kRate:
        break;
    }
  }
  // The new taken record follows the copied ones and names the source recording's digest; the exit
  // flush then points at the new writer.
  if (writer_ != nullptr) {
    writer_->taken(cycle, source.digest);
    active_writer = writer_.get();
    console::set_exit_flush(flush_active_writer);
  }
  return journal_.get();
}

void Services::program_done(console::Console& console) {
  // "chained" for a hand-over, else "ended": the word the replay's end record is compared with.
  const char* how = console.outcome() == console::Outcome::kChained ? "chained" : "ended";
  const std::uint64_t digest = console::screen_digest(console.screen());
  last_digest_ = digest;
  if (journal_ != nullptr) journal_->end(console.cycle_count(), how, digest);
  // The replay is checked only until its first problem, and never after a takeover.
  if (replay_ != nullptr && !taken_ && replay_problem_.empty()) {
    std::string why;
    if (!replay_->ended_as_recorded(how, digest, why)) replay_problem_ = why;
  }
}

int Services::finish(console::Console& console, Summarize summarize, int status) {
  // An untaken replay never flushes, logs or prints: a mismatch turns status 0 into 1 and keeps
  // any other status.
  if (replay_ != nullptr && !taken_) {
    if (!replay_problem_.empty()) {
      say("replay of " + replay_path_ + ": " + replay_problem_);
      return status == 0 ? 1 : status;
    }
    return status;
  }
  if (writer_ != nullptr) {
    writer_->flush();
    if (!writer_->good())
      say("the recording " + writer_->path().string() + " is incomplete: a write failed");
  }
  // Only a tallied flight whose program ended it is logged; a hand-over is logged by the program
  // that ends the flight.
  if (!tallying_ || console.outcome() != console::Outcome::kEnded) return status;
  FlightSummary summary;
  if (summarize != nullptr) summarize(summary);
  const std::optional<std::int64_t> logged = log_flight(summary);
  if (in_terminal_) {
    const std::string skyroute =
        command_for("skyroute", console::executable_directory(console::self_path_clues("")),
                    std::getenv("PATH") != nullptr ? std::getenv("PATH") : "");
    // An empty recording argument when the writer failed, so no report command points at an
    // incomplete file.
    const std::string lines = after_the_flight(summary, logged, skyroute,
                                               writer_ != nullptr && writer_->good()
                                                   ? shell_quoted(recording_path().string())
                                                   : std::string());
    std::fputs(lines.c_str(), stdout);
    std::fflush(stdout);
  }
  return status;
}

std::string after_the_flight(const FlightSummary& summary, std::optional<std::int64_t> logged,
                             const std::string& skyroute, const std::string& recording) {
  // Where to see the landing drawn: the logbook's number is short enough for one line;
  // without it, the recording's whole path.
  std::string report;
  // The report needs a touchdown figure and a whole recording; the logbook number replaces the
  // path when the flight was logged.
  if (summary.past_threshold_ft && !recording.empty()) {
    report = skyroute +
             (logged ? " --logbook-report=" + std::to_string(*logged) : " --report " + recording);
  }
  // A flight that reached the approach gate can fly that approach again, which needs its
  // number in the logbook.
  std::string retry;
  // The retry needs a station landed at, a logbook number and a whole recording.
  if (!summary.station.empty() && logged && !recording.empty()) {
    retry = skyroute + " --retry=" + std::to_string(*logged);
  }
  const std::string both = "Report: " + report + "   Approach again: " + retry;
  // Example: "Report: skyroute --logbook-report=12   Approach again: skyroute --retry=12" is 74
  // characters, so it is printed as one line.
  if (!report.empty() && !retry.empty() && both.size() < 80) return both + "\n";
  std::string lines;
  if (!report.empty()) lines += "The landing report: " + report + "\n";
  if (!retry.empty()) lines += "The approach again, from a minute before the gate: " + retry + "\n";
  return lines;
}

std::string command_for(const std::string& name, const std::optional<std::string>& directory,
                        const std::string& path_env) {
  if (!directory) return name;
  const std::string beside = (directory->back() == '/' ? *directory : *directory + "/") + name;
  struct stat mine {};
  // Nothing beside the running program: the bare name.
  if (::stat(beside.c_str(), &mine) != 0) return name;
  // The shell runs the first `name` in PATH (an empty entry is the current directory): when
  // that is this very file, the name is enough.
  std::size_t begin = 0;
  // The first executable regular file in PATH ends the search; only the same device and inode as
  // the file beside us allow the bare name. If none is found, the quoted path is used.
  for (;;) {
    const std::size_t end = path_env.find(':', begin);
    // With no colon left, substr's npos length takes the rest of PATH.
    std::string entry = path_env.substr(begin, end == std::string::npos ? end : end - begin);
    if (entry.empty()) entry = ".";
    const std::string candidate = entry + "/" + name;
    struct stat found {};
    if (::access(candidate.c_str(), X_OK) == 0 && ::stat(candidate.c_str(), &found) == 0 &&
        S_ISREG(found.st_mode)) {
      if (found.st_dev == mine.st_dev && found.st_ino == mine.st_ino) return name;
      break;
    }
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  return shell_word(beside);
}

std::string shell_word(const std::string& text) {
  // Empty text is not plain, so it becomes '' and stays one word.
  const bool plain = !text.empty() && text.find_first_not_of(
                                          "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                          "0123456789/._-+,:@%") == std::string::npos;
  return plain ? text : shell_quoted(text);
}

std::filesystem::path Services::recording_path() const {
  std::error_code ignored;
  // When absolute() fails, the error is discarded and the name is kept as given.
  const std::filesystem::path absolute = std::filesystem::absolute(recording_, ignored);
  return absolute.empty() ? recording_ : absolute;
}

std::optional<std::int64_t> Services::log_flight(const FlightSummary& summary) {
  // Every figure is the flight's own, counted as it was flown: the recording may have been
  // left short by a full disk, and costs only itself.
  const FlightSoFar& so_far = tally_.so_far();
  logbook::FlightEntry entry;
  entry.date = so_far.date;
  entry.start_time = so_far.start_time;
  entry.programs = so_far.programs;
  entry.flight_time_s = so_far.flight_time_s;
  // An empty ending is logged as "ended".
  entry.ending = summary.ending.empty() ? "ended" : summary.ending;
  entry.ending_heading = summary.heading;
  entry.station = summary.station;
  entry.touchdown_past_threshold_ft = summary.past_threshold_ft;
  entry.touchdown_off_centreline_ft = summary.off_centreline_ft;
  entry.touchdown_vertical_speed_fpm = summary.vertical_speed_fpm;
  entry.touchdown_airspeed_kt = summary.airspeed_kt;
  entry.fuel_used_lb = summary.fuel_used_lb;
  entry.recording = recording_path().string();
  char digest[17];
  // The last screen's digest, in the same 16 lower-case hexadecimal digits that digest_text
  // writes.
  std::snprintf(digest, sizeof digest, "%016" PRIx64, last_digest_);
  entry.recording_digest = digest;
  if (origin_) {
    entry.origin = origin_->kind;
    entry.origin_recording = origin_->recording_digest;
    entry.origin_cycle = origin_->cycle;
  }
  const auto path = logbook::default_logbook_path();
  std::int64_t id = 0;
  const logbook::Result added =
      path.ok() ? logbook::add_flight(path.path, entry, &id) : logbook::Result{path.error};
  if (!added.ok()) {
    say("flight not logged: " + added.error);
    return std::nullopt;
  }
  return id;
}

std::vector<std::string> Services::hand_over_args() {
  // Neither recording nor tally: the next program is told --no-record so it does not start a
  // recording of its own.
  if (!tallying_ && writer_ == nullptr) return {"--no-record"};
  // Flushed first, so the next program appends after every record written so far.
  if (writer_ != nullptr) writer_->flush();
  // Passed whenever there is a tally, even if the writer failed to reopen, so the next program
  // tries again.
  std::vector<std::string> args = {"--record-continue", recording_.string()};
  if (tallying_) {
    args.push_back("--logbook-continue");
    args.push_back(flight_so_far_argument(tally_.so_far()));
  }
  if (origin_) {
    args.push_back("--origin-continue");
    args.push_back(origin_argument(*origin_));
  }
  return args;
}

// Example: cycle 310 of a practice flight gives "310,practice," followed by the 16-digit digest;
// the kind may hold a space, since it travels as one argument.
std::string origin_argument(const Origin& origin) {
  return std::to_string(origin.cycle) + "," + origin.kind + "," + origin.recording_digest;
}

std::optional<Origin> parse_origin(std::string_view text) {
  const std::size_t first = text.find(',');
  // Both commas are required. The kind cannot hold a comma, and everything after the second comma
  // is the digest.
  const std::size_t second = first == std::string_view::npos ? first : text.find(',', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  Origin origin;
  const std::string_view cycle = text.substr(0, first);
  const auto [end, error] =
      std::from_chars(cycle.data(), cycle.data() + cycle.size(), origin.cycle);
  // Every character of the cycle must be a digit; from_chars accepts a leading '-', which the sign
  // check then rejects.
  if (cycle.empty() || error != std::errc() || end != cycle.data() + cycle.size() ||
      origin.cycle < 0) {
    return std::nullopt;
  }
  origin.kind = std::string(text.substr(first + 1, second - first - 1));
  if (origin.kind != "taken over" && origin.kind != "practice" && origin.kind != "demo") {
    return std::nullopt;
  }
  origin.recording_digest = std::string(text.substr(second + 1));
  std::uint64_t digest = 0;
  if (!parse_digest_text(origin.recording_digest, digest)) return std::nullopt;
  return origin;
}

std::optional<TakeAt> parse_take_at(std::string_view text) {
  // "depart:end" is not accepted: "end" stands only on its own.
  if (text == "end") return TakeAt::at_end();
  std::string program;
  if (const std::size_t colon = text.find(':'); colon != std::string_view::npos) {
    program = std::string(text.substr(0, colon));
    if (program != "depart" && program != "skyroute") return std::nullopt;
    text.remove_prefix(colon + 1);
  }
  std::int64_t cycle = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), cycle);
  // A cycle below 1 is rejected, so "depart:0" gives nothing, as does an unknown program such as
  // "foo:3".
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || cycle < 1) {
    return std::nullopt;
  }
  return TakeAt::at_cycle(cycle, program);
}

}  // namespace recorder
