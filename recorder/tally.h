#pragma once
// What the logbook keeps of a flight's course, counted in memory from the same journal the
// recording is written from: the date and time it began, the programs flown and the flight
// time. The logbook's row never depends on the recording file, which a full disk or a failing
// write may have left short.

#include <cstdint>
#include <string_view>

#include "console/app.h"
#include "console/journal.h"

namespace recorder {

class Tally {
 public:
  // A flight that begins now, on `date` ("YYYY-MM-DD") at `time` ("HH:MM:SS").
  void begin(std::string_view date, std::string_view time);
  // A flight that goes on from another process, with what that one had counted.
  void resume(const console::FlightSoFar& so_far);

  void program(std::string_view name);
  // The flight time is the clock's advance from reading to reading. Two readings in one cycle
  // of the same program are the start-up's (DEPART sets the clock between them) and take no
  // time; the advance from one program's last reading to the next one's first counts.
  void clock(std::int64_t cycle, std::string_view text);

  const console::FlightSoFar& so_far() const { return so_far_; }

 private:
  console::FlightSoFar so_far_;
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
