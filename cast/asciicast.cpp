/*
 * Turns timed terminal output into asciicast version 2 text. output() joins the UTF-8 bytes held
 * back from the last piece with the new ones, escapes them through json_string_content and passes
 * the content to append, which adds it to the open event or closes that event and opens a new one.
 * close_event writes the finished line into events_text_. text() works on a copy, so output can go
 * on after it; the copy turns a cut-off character into U+FFFD, closes the open event and puts the
 * header before the events.
 */
#include "cast/asciicast.h"

#include <algorithm>
#include <cstdio>

namespace cast {

namespace {

// The JSON escape of U+FFFD, as plain ASCII text, so the output stays valid whatever bytes it
// replaces.
constexpr std::string_view kReplacement = "\\ufffd";

// The length of the UTF-8 character that begins with `lead`, 0 when no character begins so.
int sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  // 0xc0 and 0xc1 would only begin overlong two-byte forms, and leads from 0xf5 up would go above
  // U+10FFFF.
  if (lead >= 0xc2 && lead <= 0xdf) return 2;
  if (lead >= 0xe0 && lead <= 0xef) return 3;
  if (lead >= 0xf0 && lead <= 0xf4) return 4;
  return 0;
}

// Whether the `length` bytes at `at` are one well-formed UTF-8 character (no overlong form, no
// surrogate, nothing above U+10FFFF).
bool well_formed(std::string_view text, std::size_t at, int length) {
  const auto byte = [&](int i) { return static_cast<unsigned char>(text[at + i]); };
  for (int i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return false;
  }
  if (length == 3) {
    // E0 below A0 is an overlong three-byte form, and ED from A0 up encodes a surrogate; F0 below
    // 90 and F4 from 90 up are the same cases for four bytes.
    if (byte(0) == 0xe0 && byte(1) < 0xa0) return false;
    if (byte(0) == 0xed && byte(1) >= 0xa0) return false;
  }
  if (length == 4) {
    if (byte(0) == 0xf0 && byte(1) < 0x90) return false;
    if (byte(0) == 0xf4 && byte(1) >= 0x90) return false;
  }
  return true;
}

// Whether the bytes from `at` to the end could still become the character that begins there.
bool could_continue(std::string_view text, std::size_t at, int length) {
  const std::size_t have = text.size() - at;
  // A sequence that is complete in the text never waits. Only a shorter tail of continuation bytes
  // does: a text ending in E2 82 has 2 of 3 bytes, so it returns true.
  if (have >= static_cast<std::size_t>(length)) return false;
  for (std::size_t i = 1; i < have; ++i) {
    if ((static_cast<unsigned char>(text[at + i]) & 0xc0) != 0x80) return false;
  }
  return true;
}

}  // namespace

std::string json_string_content(std::string_view text, std::string* rest) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  std::size_t at = 0;
  while (at < text.size()) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c < 0x80) {
      switch (c) {
        case '"':
          out += "\\\"";
          break;
        case '\\':
          out += "\\\\";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        case '\b':
          out += "\\b";
          break;
        case '\f':
          out += "\\f";
          break;
        default:
          if (c < 0x20 || c == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
          } else {
            out += static_cast<char>(c);
          }
      }
      ++at;
      continue;
    }
    const int length = sequence_length(c);
    if (length == 0) {
      out += kReplacement;
      ++at;
      continue;
    }
    // Without `rest`, a cut-off tail falls through below: E2 82 at the end gives two U+FFFD.
    if (rest != nullptr && could_continue(text, at, length)) {
      *rest = std::string(text.substr(at));
      return out;
    }
    if (at + length <= text.size() && well_formed(text, at, length)) {
      out.append(text.substr(at, length));
      at += length;
    } else {
      // Skipping one byte lets the next byte start again: E2 41 gives U+FFFD, then A.
      out += kReplacement;
      ++at;
    }
  }
  if (rest != nullptr) rest->clear();
  return out;
}

double Asciicast::seconds(std::int64_t time_ns) const {
  return static_cast<double>(time_ns) / 1e9 / speed_;
}

void Asciicast::output(std::int64_t time_ns, std::string_view bytes) {
  if (bytes.empty()) return;
  // The max keeps the clock from running backward.
  last_ns_ = std::max(time_ns, last_ns_);
  const std::string joined = partial_ + std::string(bytes);
  // `partial_` is passed as `rest`, so it is either replaced by the new cut-off tail or cleared.
  append(json_string_content(joined, &partial_));
}

// At speed 1, outputs at 0 ns and 1000 ns are 1e-6 s apart and make two events; at speed 4 they
// are 0.25e-6 s apart and share one.
void Asciicast::append(const std::string& content) {
  if (content.empty()) return;
  // Output at one moment, as a reader would show it, is one event.
  if (open_ns_ >= 0 && seconds(last_ns_) - seconds(open_ns_) >= 0.5e-6) close_event();
  // -1 means no event is open; a new event takes the time of the output that opens it.
  if (open_ns_ < 0) open_ns_ = last_ns_;
  open_ += content;
}

void Asciicast::close_event() {
  if (open_ns_ < 0) return;
  char time[32];
  std::snprintf(time, sizeof time, "%.6f", seconds(open_ns_));
  events_text_ += "[";
  events_text_ += time;
  events_text_ += ", \"o\", \"";
  events_text_ += open_;
  events_text_ += "\"]\n";
  ++events_;
  open_.clear();
  open_ns_ = -1;
}

std::string Asciicast::text(const Header& header) const {
  // The copy leaves the open event and the held bytes of the writer as they were.
  Asciicast copy = *this;
  // A character left cut off at the very end is no character.
  if (!copy.partial_.empty()) {
    copy.partial_.clear();
    copy.append(std::string(kReplacement));
  }
  copy.close_event();
  std::string out = "{\"version\": 2, \"width\": " + std::to_string(header.width) +
                    ", \"height\": " + std::to_string(header.height);
  if (header.timestamp > 0) out += ", \"timestamp\": " + std::to_string(header.timestamp);
  char duration[32];
  // The time of the last output, which can be later than the time its event started.
  std::snprintf(duration, sizeof duration, "%.6f", copy.seconds(copy.last_ns_));
  out += ", \"duration\": ";
  out += duration;
  if (!header.title.empty()) out += ", \"title\": \"" + json_string_content(header.title) + "\"";
  if (!header.term.empty()) {
    out += ", \"env\": {\"TERM\": \"" + json_string_content(header.term) + "\"}";
  }
  out += "}\n";
  out += copy.events_text_;
  return out;
}

}  // namespace cast
