#pragma once
// `skyroute --retry=N`: the final approach of the logbook's flight N flown again, from a minute
// before the approach gate. The flight's recording is replayed (its SKYROUTE part, which holds
// everything SKYROUTE read) and the controls pass to the pilot a minute of program time before
// the cycle in which the approach was captured.

#include <cstdint>
#include <optional>
#include <string>

#include "recorder/services.h"
#include "report/trace.h"

namespace report {

// How long before the capture of the approach a retry begins, in the program's time.
inline constexpr int kRetryLeadS = 60;

// The first SKYROUTE cycle the pilot flies in a retry of `flight`: the one after the last cycle
// whose clock reads at least kRetryLeadS seconds before the capture's (SKYROUTE's first cycle
// when the capture came sooner). Nothing when the flight never captured an approach.
std::optional<std::int64_t> retry_cycle(const Flight& flight);

// Sets `settings` up to retry the logbook's flight `number`: the replay of its recording, from
// SKYROUTE's start, taken over where retry_cycle says. Returns -1 to go on, or the exit status
// after one line on standard error: 2 for a flight or a recording that cannot be read, 1 for a
// flight that never reached the approach gate or no longer replays as it was recorded.
int prepare_retry(long long number, recorder::Settings& settings);

}  // namespace report
