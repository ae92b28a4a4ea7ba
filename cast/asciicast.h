#pragma once
// An asciicast (version 2, the format asciinema records and plays): a header line of JSON,
// then one line [time, "o", text] for each piece of terminal output, the time in seconds
// from the start. The writer takes output as bytes at the moment it was written and gives
// the whole file.

#include <cstdint>
#include <string>
#include <string_view>

namespace cast {

struct Header {
  int width = 80;
  int height = 25;
  std::int64_t timestamp = 0;  // when the session began, seconds since the epoch; 0: not said
  std::string title;           // "" for none
  std::string term;            // the terminal type the output is for ("" for none)
};

class Asciicast {
 public:
  // `speed` above 0: the output's times are divided by it (2: twice as fast).
  explicit Asciicast(double speed = 1.0) : speed_(speed) {}

  // `bytes` written at `time_ns` after the start (not before the last output's time). Output
  // at the same moment as the one before joins its event. A UTF-8 character cut between two
  // pieces waits for its rest; bytes that are not UTF-8 become U+FFFD.
  void output(std::int64_t time_ns, std::string_view bytes);

  // The whole file: the header with the duration, then the events, each line ending in LF.
  std::string text(const Header& header) const;

  // The time of the last event, seconds (after the speed).
  double duration_s() const { return seconds(last_ns_); }
  int events() const { return events_; }

 private:
  double seconds(std::int64_t time_ns) const;
  // JSON string content written at last_ns_: the open event's, or a new event's.
  void append(const std::string& content);
  // Ends the open event's line.
  void close_event();

  double speed_;
  std::string events_text_;
  std::string open_;  // the text of the event not yet closed, as JSON string content
  std::int64_t open_ns_ = -1;
  std::int64_t last_ns_ = 0;
  std::string partial_;  // the start of a UTF-8 character whose rest has not come yet
  int events_ = 0;
};

// `text` as the content of a JSON string: quotes, backslashes and control characters escaped,
// UTF-8 kept as it is, any byte that is not part of a UTF-8 character as U+FFFD. A character
// cut off at the end is left out and its bytes put in `rest` when `rest` is given.
std::string json_string_content(std::string_view text, std::string* rest = nullptr);

}  // namespace cast
