#pragma once
// The flight recorder's file: what the programs read from outside (clock readings, keys,
// typed lines), the front end's pauses and rate changes, the hand-over and the ending with a
// digest of the last screen. Plain text, one record per line:
//
//   airliner-recording 1            the format, always the first line
//   version 0.1.0                   the program version that recorded it
//   start 2026-12-13 07:12:44 pace 1   date and time of day the flight began, the pace
//   program depart                  a program starts; its cycles count from 0
//   c 12 0 07:59:03                 cycle 12, its first clock reading, when the text changed
//   k 40 42                         the key read in cycle 40, as hexadecimal bytes ("B")
//   l 311 3131322e38                the line typed at the prompt of cycle 311 ("112.8")
//   p 500 1                         a pause begins in cycle 500 (0: it ends)
//   r 620 4                         the rate becomes x4 in cycle 620
//   end 1234 chained 9f1c...        the program handed over (or "ended"), its last screen's digest
//   taken 310 5e0a...               the controls were taken from a replay: cycle 310 was the
//                                   first flown; the records before it are the replay's, of
//                                   the recording whose digest (of its whole text) follows
//
// Keys and lines are hexadecimal so that no byte of them can change how a line reads. Nothing
// in a recording names a file to open or a command to run: the programs are those two names,
// and which one follows is the program's own decision, checked against the recording.

#include <unistd.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/journal.h"

namespace recorder {

inline constexpr const char* kMagic = "airliner-recording 1";

// The recording's folder: $XDG_DATA_HOME/airliner/flights (or ~/.local/share/...); nothing
// when neither XDG_DATA_HOME nor HOME names an absolute folder.
std::optional<std::filesystem::path> default_folder();

class Writer : public console::JournalSink {
 public:
  // A new recording at `path` (its folder made, mode 0700), or with `append` the one the
  // program before the hand-over began. Null with `error` set when it cannot be opened.
  static std::unique_ptr<Writer> open(const std::filesystem::path& path, bool append,
                                      std::string& error);
  ~Writer() override;

  // The first lines of a new recording.
  void header(const std::string& version, const std::string& date, const std::string& time,
              int pace);

  void program(std::string_view name) override;
  void clock(std::int64_t cycle, int read, std::string_view text) override;
  void key(std::int64_t cycle, std::string_view key) override;
  void line(std::int64_t cycle, std::string_view line) override;
  void paused(std::int64_t cycle, bool paused) override;
  void rate(std::int64_t cycle, int rate) override;
  void end(std::int64_t cycle, std::string_view how, std::uint64_t digest) override;
  void tick() override;
  void write_out() override { flush(); }
  // The controls were taken from the replay of the recording with digest `source` (see
  // Recording::digest): `cycle` of the present program is the first flown.
  void taken(std::int64_t cycle, std::uint64_t source);

  // Writes out what is buffered. The async-signal-safe form is for a crash handler: write(2)
  // of the buffer as it stands, nothing else.
  void flush();
  void flush_from_signal() noexcept;
  // Whether every write so far succeeded (a full disk loses the recording, not the flight).
  bool good() const { return good_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  Writer(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
  void add(const std::string& record);

  int fd_;
  std::filesystem::path path_;
  char buffer_[16384];
  std::size_t used_ = 0;
  std::int64_t last_flush_ns_ = 0;  // monotonic
  bool good_ = true;
};

// One record of a recording, as read back.
struct Record {
  enum Kind { kProgram, kClock, kKey, kLine, kPause, kRate, kEnd, kTaken } kind;
  std::int64_t cycle = 0;
  int number = 0;            // clock: the reading in the cycle; pause: 1 or 0; rate: the rate
  std::string text;          // program name, clock text, key or line bytes, ending ("ended"...)
  std::uint64_t digest = 0;  // end: of the last screen; taken: of the recording replayed
  int line_number = 0;       // in the file, for messages
};

struct Recording {
  std::filesystem::path path;  // where it was read from, for messages
  std::string version;         // of the program that recorded it
  std::string date, start_time;
  int pace = 1;
  std::deque<Record> records;  // a deque: no copy of them all as they grow
  bool complete = false;       // ends with the "end ... ended" record; else it was cut short
  // A fingerprint of the whole text as read (FNV-1a of its lines), which names the recording
  // in the flights taken over from its replay.
  std::uint64_t digest = 0;
};

// The digest as a record and the logbook write it: 16 lower-case hexadecimal digits.
std::string digest_text(std::uint64_t digest);
// The reverse: false when `text` is not 16 lower-case hexadecimal digits.
bool parse_digest_text(const std::string& text, std::uint64_t& digest);

// What no recording the recorder writes can exceed, so that a hostile file is refused early:
// the longest record is a typed line of 254 bytes as hexadecimal (about 530 bytes), and a
// flight at one cycle a second records about 20 bytes a second (a 30-minute cruise at five
// cycles a second, 34 KB), so 8 MiB holds days of flying.
inline constexpr std::size_t kMaxLineBytes = 1024;
inline constexpr std::uint64_t kMaxRecordingBytes = 8u << 20;
// A flight records about one clock reading a second and a few keys: half a million records are
// days of flying, and no more than about 30 MB held in memory.
inline constexpr std::size_t kMaxRecords = 500'000;

// Reads and checks a whole recording. A malformed file gives nothing and `error` as
// "FILE:LINE: what was wrong" (any control byte of the file shown as an escape). A last
// line cut off in the middle (the recorder was killed) is not an error: the recording is
// then incomplete. The first line is checked before anything else is read, and no more than
// kMaxRecordingBytes are read of any file (a device, a FIFO).
std::optional<Recording> load(const std::filesystem::path& path, std::string& error);

// Feeds a recording back to the console, in the order the program reads it, and tells when
// the flight no longer follows it.
class Replay : public console::ReplaySource {
 public:
  explicit Replay(Recording recording) : recording_(std::move(recording)) {}

  void program(std::string_view name) override;
  std::string clock(std::int64_t cycle, int read) override;
  std::string key(std::int64_t cycle) override;
  std::optional<std::string> line(std::int64_t cycle) override;
  bool exhausted(std::int64_t cycle) const override;
  std::string diverged(std::int64_t cycle) override;

  // At the end of a program: whether it ended as recorded, else why not (one line).
  bool ended_as_recorded(std::string_view how, std::uint64_t digest, std::string& why);
  const Recording& recording() const { return recording_; }
  std::string last_clock() const override { return clock_; }
  // How many of the recording's records the flight has read (with the pause and rate records
  // passed on the way): what a takeover keeps as the new flight's beginning.
  std::size_t records_read() const { return at_; }

  // The most cycles a program runs without its clock text changing: it reads the clock in
  // every cycle, and its cycles come `pace` to a second of its own time (one more after a
  // key at a terminal), so four seconds' worth is never reached by a recorded flight.
  std::int64_t max_cycles_without_clock() const { return 4 * recording_.pace + 4; }

 private:
  // The next record that a read may take (pause, rate and takeover records are the front
  // end's and are skipped); null when none is left.
  const Record* pending() const;
  std::size_t pending_index() const;  // records.size() when none is left
  // The flight has left the recording: the first `why` is kept for diverged().
  void leave(const std::string& why);
  std::string describe(const Record& record) const;

  Recording recording_;
  std::size_t at_ = 0;
  std::string clock_ = "00:00:00";
  std::int64_t clock_cycle_ = 0;  // the cycle of the last clock record read
  std::string why_;               // why the flight no longer follows the recording
};

std::string to_hex(std::string_view bytes);

}  // namespace recorder
