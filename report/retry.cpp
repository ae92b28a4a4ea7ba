/*
 * Works out where a retry of a logged flight begins and sets the recorder up for it. prepare_retry
 * finds the flight's recording through the logbook and loads it to check that its start date,
 * start time and last-screen digest still match the logbook's entry. It then replays the recording
 * into a Flight and asks retry_cycle which SKYROUTE cycle the pilot takes over at. Each failure is
 * said in one line and becomes an exit status, and -1 means go on.
 */
#include "report/retry.h"

#include <cstdio>
#include <string>

#include "console/clock.h"
#include "console/printable.h"
#include "logbook/logbook.h"
#include "recorder/recording.h"
#include "report/command.h"

namespace report {

// The capture is the first SKYROUTE sample in the final-approach phase. The second loop stops
// there and overwrites `first` at each earlier sample that is far enough back, so the latest such
// sample wins. Example: cycle 10 at 08:00:00, cycle 11 at 08:00:40, capture at 08:01:10. Cycle 10
// is 70 s back and cycle 11 is 30 s back, so first = 11.
std::optional<std::int64_t> retry_cycle(const Flight& flight) {
  const Sample* capture = nullptr;
  for (const Sample& sample : flight.samples) {
    if (sample.program == "skyroute" && sample.phase == Phase::kFinalApproach) {
      capture = &sample;
      break;
    }
  }
  if (capture == nullptr) return std::nullopt;
  const float capture_s = console::clock_to_seconds(capture->clock);
  // Stays 1 when no earlier SKYROUTE sample is 60 s back, so the pilot takes over from SKYROUTE's
  // first cycle.
  std::int64_t first = 1;
  for (const Sample& sample : flight.samples) {
    if (&sample == capture) break;
    if (sample.program != "skyroute") continue;
    // Readings are times of day: the difference counts midnight passed in between.
    if (console::elapsed_s(capture_s, console::clock_to_seconds(sample.clock)) >= kRetryLeadS) {
      first = sample.cycle + 1;
    }
  }
  return first;
}

int prepare_retry(long long number, recorder::Settings& settings) {
  const auto logbook = logbook::default_logbook_path();
  if (!logbook.ok()) {
    say(logbook.error);
    return 2;
  }
  const auto found = logbook::recording_of_flight(logbook.path, number);
  if (!found.ok()) {
    say(found.error);
    return 2;
  }
  const std::string flight = "flight " + std::to_string(number);
  // The file at the logged name must still be that flight's recording: its start line and the
  // digest of its last screen tell.
  std::string unread;
  const auto recording = recorder::load(found.recording, unread);
  if (!recording) {
    say(unread);
    return 2;
  }
  std::string end_digest;
  for (const recorder::Record& record : recording->records) {
    // Only an end record reading "ended" gives the digest. With none, end_digest stays empty and
    // the digest comparison below is skipped.
    if (record.kind == recorder::Record::kEnd && record.text == "ended") {
      end_digest = recorder::digest_text(record.digest);
    }
  }
  if (recording->date != found.date || recording->start_time != found.start_time ||
      (!found.recording_digest.empty() && !end_digest.empty() &&
       end_digest != found.recording_digest)) {
    say(found.recording.string() + " no longer holds " + flight +
        " of the logbook: it is the recording of another flight");
    return 1;
  }
  ReplayFailure failure;
  const auto replayed = replay_flight(found.recording, failure);
  if (!replayed) {
    say(failure.message);
    return failure.exit_status();
  }
  const auto first = retry_cycle(*replayed);
  if (!first) {
    say(flight + " never reached the approach gate: there is no approach to fly again");
    return 1;
  }
  settings.replay_path = found.recording.string();
  settings.replay_program = "skyroute";
  settings.take_at = recorder::TakeAt::at_cycle(*first, "skyroute");
  // -1 tells the caller to carry on into the replay. 1 and 2 are exit statuses.
  return -1;
}

}  // namespace report
