#include "report/command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "console/printable.h"
#include "logbook/logbook.h"
#include "recorder/recording.h"
#include "report/export.h"
#include "report/landing_report.h"

namespace report {

namespace {

void say(const std::string& what) {
  std::fprintf(stderr, "skyroute: %s\n", what.c_str());
}

// Writes the whole export to a new file beside `out` and renames it over `out` only once it
// is complete: a failed export leaves whatever was there before as it was.
int write_file(const std::filesystem::path& out, const std::function<bool(std::FILE*)>& write) {
  if (out == "-") {
    if (write(stdout)) return 0;
    say("cannot write to standard output: " + std::string(std::strerror(errno)));
    return 1;
  }
  std::string temporary = out.string() + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) {
    say("cannot write " + out.string() + ": " + std::strerror(errno));
    return 1;
  }
  // mkstemp makes the file private; an export is an ordinary file, as the umask has it.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  std::FILE* file = fdopen(fd, "w");
  bool written = file != nullptr && write(file);
  const int error = errno;
  if (file != nullptr) {
    written = std::fclose(file) == 0 && written;
  } else {
    close(fd);
  }
  if (!written || std::rename(temporary.c_str(), out.c_str()) != 0) {
    const int why = written ? errno : error;
    std::remove(temporary.c_str());
    say("cannot write " + out.string() + ": " + std::strerror(why));
    return 1;
  }
  return 0;
}

int export_flight(const console::Options& options) {
  const std::filesystem::path recording = options.export_recording;
  const bool csv = !options.export_csv_path.empty();
  const std::filesystem::path out = csv ? options.export_csv_path : options.export_gpx_path;
  std::error_code ignored;
  if (out != "-" && std::filesystem::equivalent(out, recording, ignored)) {
    say(out.string() + " is the recording itself; name another file to write");
    return 2;
  }
  std::string error;
  const auto flight = replay_flight(recording, error);
  if (!flight) {
    say(error);
    return 2;
  }
  return write_file(out, [&](std::FILE* file) {
    return csv ? write_csv(*flight, file) : write_gpx(*flight, file);
  });
}

}  // namespace

int run_report_command(const console::Options& options) {
  if (!options.report_path.empty()) return print_landing_report(options.report_path);
  if (options.logbook_report) {
    const auto logbook = logbook::default_logbook_path();
    if (!logbook.ok()) {
      say(logbook.error);
      return 2;
    }
    const auto found = logbook::recording_of_flight(logbook.path, *options.logbook_report);
    if (!found.ok()) {
      say(found.error);
      return 2;
    }
    // The file at the logged name may since have become another flight's recording: its start
    // line and the digest of its last screen tell. A recording that cannot be read, or was cut
    // short before its end, is left for the report to say so.
    std::string unread;
    const auto recording =
        found.recording_digest.empty() ? std::nullopt : recorder::load(found.recording, unread);
    if (recording) {
      std::string end_digest;
      for (const recorder::Record& record : recording->records) {
        if (record.kind != recorder::Record::kEnd || record.text != "ended") continue;
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016" PRIx64, record.digest);
        end_digest = hex;
      }
      if (recording->date != found.date || recording->start_time != found.start_time ||
          (!end_digest.empty() && end_digest != found.recording_digest)) {
        say(console::printable(found.recording.string()) + " no longer holds flight " +
            std::to_string(*options.logbook_report) + " of the logbook: it is the recording of " +
            "another flight");
        return 1;
      }
    }
    return print_landing_report(found.recording);
  }
  return export_flight(options);
}

}  // namespace report
