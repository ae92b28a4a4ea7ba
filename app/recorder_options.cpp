// The flight recorder's options: the recording, the replay, and how a hand-over passes the
// recording and the logbook's figures on.

#include <getopt.h>

#include "app/options.h"
#include "app/program.h"

namespace app {

namespace {

// Each entry pairs a long option and its getopt argument kind with a handler that stores the value
// in options.recording and returns an error message, or an empty string when the value is taken.
const LongOption kRecorderLongOptions[] = {
    {"record", required_argument,
     [](Options& options, const std::string&, const char* value) {
       // An empty value is refused rather than stored, since check_recorder_options reads an empty
       // record_path as no --record at all.
       if (*value == 0) return std::string("option '--record' needs a file name");
       options.recording.record_path = value;
       return std::string();
     }},
    {"no-record", no_argument,
     [](Options& options, const std::string&, const char*) {
       options.recording.no_record = true;
       return std::string();
     }},
    // How a hand-over passes the recording on; not listed.
    {"record-continue", required_argument,
     [](Options& options, const std::string&, const char* value) {
       // No check for an empty value here: an empty path counts as no --record-continue, so
       // check_recorder_options then refuses any --logbook-continue or --origin-continue given
       // with it.
       options.recording.record_continue_path = value;
       return std::string();
     }},
    // How a hand-over passes the logbook's figures of the flight so far on; not listed.
    {"logbook-continue", required_argument,
     [](Options& options, const std::string&, const char* value) {
       // A value that cannot be parsed leaves flight_so_far testing false, and that becomes the
       // refusal below.
       options.recording.flight_so_far = recorder::parse_flight_so_far(value);
       if (!options.recording.flight_so_far) {
         return "option '--logbook-continue' needs DATE,TIME,PROGRAMS,SECONDS,LAST_CLOCK, not '" +
                std::string(value) + "'";
       }
       return std::string();
     }},
    // How a hand-over passes on where a taken-over flight came from; not listed.
    {"origin-continue", required_argument,
     [](Options& options, const std::string&, const char* value) {
       options.recording.origin_continue = recorder::parse_origin(value);
       if (!options.recording.origin_continue) {
         return "option '--origin-continue' needs CYCLE,KIND,DIGEST, not '" + std::string(value) +
                "'";
       }
       return std::string();
     }},
    {"take-at", required_argument,
     [](Options& options, const std::string&, const char* value) {
       // A parsed place is only half of a takeover: check_recorder_options refuses it without
       // --replay, and run_in_terminal runs ahead only when both are given.
       options.recording.take_at = recorder::parse_take_at(value);
       if (!options.recording.take_at) {
         return "option '--take-at' needs 'end', a cycle (1 or more) or PROGRAM:CYCLE, not '" +
                std::string(value) + "'";
       }
       return std::string();
     }},
    {"replay", required_argument,
     [](Options& options, const std::string&, const char* value) {
       // As with --record, an empty path would read as no replay, so it is refused here.
       if (*value == 0) return std::string("option '--replay' needs a file name");
       options.recording.replay_path = value;
       return std::string();
     }},
};

}  // namespace

// Only the options listed in this help text are shown; the three hand-over options stay out of it.
const OptionGroup kRecorderOptions{
    kRecorderLongOptions,
    "      --record=FILE      record the flight to FILE (in a terminal flights are\n"
    "                         recorded anyway, in $XDG_DATA_HOME/airliner/flights/)\n"
    "      --no-record        do not record the flight\n"
    "      --replay=FILE      show a recorded flight (with --headless: check it); T\n"
    "                         takes the controls, and the flight goes on as a new one\n"
    "      --take-at=WHERE    take the controls of the replay at a cycle (N, or\n"
    "                         depart:N, skyroute:N) or where the recording ends (end)\n",
};

const LongOption kRetryLongOptions[] = {
    {"retry", required_argument,
     [](Options& options, const std::string&, const char* value) {
       // Only whole numbers of 1 or more pass: "3" is stored as 3, while "0", "-2" or "two" are
       // refused.
       long long number = 0;
       if (!parse_int(value, number) || number < 1) {
         return "option '--retry' needs a flight's number in the logbook, not '" +
                std::string(value) + "'";
       }
       // run_main hands this number to the program's retry command before any flight starts.
       options.recording.retry = number;
       return std::string();
     }},
};

// The retry replays through the landing report's machinery, which SKYROUTE has.
const OptionGroup kRetryOptions{
    kRetryLongOptions,
    "      --retry=N          fly the approach of the logbook's flight N again, from\n"
    "                         a minute before the approach gate\n",
    [](const Program& program) { return program.retry != nullptr; },
};

// Runs once all options are read, to check pairings that no single handler can see. The rules are
// tried in this order and the first one broken is returned; an empty string means every rule
// holds. For example, --take-at=end without --replay gets the take-at message.
std::string check_recorder_options(const Options& options) {
  const recorder::Settings& recording = options.recording;
  if (recording.flight_so_far && recording.record_continue_path.empty()) {
    return "option '--logbook-continue' goes with '--record-continue'";
  }
  if (!recording.record_path.empty() && recording.no_record) {
    return "options '--record' and '--no-record' exclude each other";
  }
  if (recording.retry && !recording.replay_path.empty()) {
    return "options '--retry' and '--replay' exclude each other";
  }
  if (recording.take_at && recording.replay_path.empty()) {
    return "option '--take-at' goes with '--replay'";
  }
  if (recording.origin_continue && recording.record_continue_path.empty()) {
    return "option '--origin-continue' goes with '--record-continue'";
  }
  return "";
}

}  // namespace app
