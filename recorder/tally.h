#pragma once
// What the logbook keeps of a flight's course, counted in memory from the same journal the
// recording is written from: the date and time it began, the programs flown and the flight
// time. The logbook's row never depends on the recording file, which a full disk or a failing
// write may have left short.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/journal.h"

namespace recorder {

// What the logbook keeps of a flight's course so far, counted from the clock readings as the
// flight goes. A hand-over to another process passes it on (see flight_so_far_argument), so
// that the row is the flight's own whatever became of its recording.
struct FlightSoFar {
  std::string date;          // "YYYY-MM-DD" the flight began
  std::string start_time;    // "HH:MM:SS" it began
  std::string programs;      // those flown so far: "DEPART", "SKYROUTE" or "DEPART+SKYROUTE"
  double flight_time_s = 0;  // the clock's advance so far
  std::string last_clock;    // the last clock reading "HH:MM:SS", "" before the first
};

// FlightSoFar as one argument: "DATE,TIME,PROGRAMS,SECONDS,LAST_CLOCK", such as
// "2026-12-13,07:12:44,DEPART,446,07:20:10". The seconds are written in the C locale and read
// back exactly.
std::string flight_so_far_argument(const FlightSoFar& so_far);
// The reverse; nothing when the text is not of that form.
std::optional<FlightSoFar> parse_flight_so_far(std::string_view text);

class Tally {
 public:
  // A flight that begins now, on `date` ("YYYY-MM-DD") at `time` ("HH:MM:SS").
  void begin(std::string_view date, std::string_view time);
  // A flight that goes on from another process, with what that one had counted.
  void resume(const FlightSoFar& so_far);

  void program(std::string_view name);
  // The flight time is the clock's advance from reading to reading. Two readings in one cycle
  // of the same program are the start-up's (DEPART sets the clock between them) and take no
  // time; the advance from one program's last reading to the next one's first counts.
  void clock(std::int64_t cycle, std::string_view text);

  const FlightSoFar& so_far() const { return so_far_; }

 private:
  FlightSoFar so_far_;
  std::int64_t previous_cycle_ = -1;
  bool same_program_ = false;  // the last clock reading was of the present program
};

// The recorder's ear on the console's journal: every call goes on to `next` (the recording;
// none when it could not be opened) and the tally hears what it counts on the way, so a
// recording that fails to write costs only itself.
class TallyingJournal : public console::JournalSink {
 public:
  TallyingJournal(Tally& tally, console::JournalSink* next) : tally_(tally), next_(next) {}

  void program(std::string_view name) override;
  void clock(std::int64_t cycle, int read, std::string_view text) override;
  void key(std::int64_t cycle, std::string_view key) override;
  void line(std::int64_t cycle, std::string_view line) override;
  void paused(std::int64_t cycle, bool paused) override;
  void rate(std::int64_t cycle, int rate) override;
  void end(std::int64_t cycle, std::string_view how, std::uint64_t digest) override;
  void tick() override;
  void write_out() override;

 private:
  Tally& tally_;
  console::JournalSink* next_;
};

}  // namespace recorder
