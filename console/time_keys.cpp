#include "console/time_keys.h"

#include "console/pacer.h"

namespace console {

bool TimeKeys::take(Console& console, const std::string& key, FrontTime& time) {
  // Help stands over the flight, which is frozen while it is read; its keys only turn the
  // page or close it.
  if (help_.open()) {
    help_.key(key);
    return true;
  }
  if (help_source_ != nullptr && HelpViewer::opens(key)) {
    help_.show(help_source_());
    return true;
  }
  JournalSink* journal = console.journal();
  if (key == "P" || key == "p") {
    time.paused = !time.paused;
    if (journal != nullptr) journal->paused(console.cycle_count(), time.paused);
    return true;
  }
  if (key != "+" && key != "-") return status_.key(console, key);
  const int rate = time.rate;
  if (key == "+" && time.rate < Pacer::kMaxRate) time.rate *= 2;
  if (key == "-" && time.rate > 1) time.rate /= 2;
  if (time.rate != rate && journal != nullptr) journal->rate(console.cycle_count(), time.rate);
  return true;
}

std::string TimeKeys::notice(const Console& console, FrontTime time) const {
  return row_notice(time_notice(time.paused, time.rate), status_.text(console),
                    status_.aside_text(console));
}

}  // namespace console
