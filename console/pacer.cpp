#include "console/pacer.h"

namespace console {

Pacer::Pacer(std::int64_t period_ns, std::int64_t program_start_ns, std::int64_t real_now_ns)
    : period_ns_(period_ns), base_real_ns_(real_now_ns), base_program_ns_(program_start_ns) {}

std::int64_t Pacer::program_ns(std::int64_t real_now_ns) const {
  if (frozen_ != 0) return base_program_ns_;
  return base_program_ns_ + (real_now_ns - base_real_ns_) * rate_;
}

void Pacer::rebase(std::int64_t real_now_ns) {
  base_program_ns_ = program_ns(real_now_ns);
  base_real_ns_ = real_now_ns;
}

std::int64_t Pacer::real_at(std::int64_t program_ns) const {
  const std::int64_t ahead = program_ns - base_program_ns_;
  return base_real_ns_ + (ahead + rate_ - 1) / rate_;
}

std::int64_t Pacer::next_deadline(std::int64_t real_now_ns) {
  const std::int64_t now = program_ns(real_now_ns);
  if (!started_ || showing_key_) {
    started_ = true;
    showing_key_ = false;
    deadline_program_ns_ = now;
  } else if (now - deadline_program_ns_ > period_ns_) {
    deadline_program_ns_ = now + period_ns_;
  } else {
    deadline_program_ns_ += period_ns_;
  }
  return real_at(deadline_program_ns_);
}

bool Pacer::key_came(std::int64_t real_now_ns) {
  const std::int64_t now = program_ns(real_now_ns);
  const bool ends_wait = !any_key_ || now - last_key_program_ns_ >= period_ns_;
  any_key_ = true;
  last_key_program_ns_ = now;
  if (!ends_wait) return false;
  // The key's cycle is due now, and the one that shows it right after.
  deadline_program_ns_ = now;
  showing_key_ = true;
  return true;
}

bool Pacer::faster(std::int64_t real_now_ns) {
  if (rate_ >= kMaxRate) return false;
  set_rate(rate_ * 2, real_now_ns);
  return true;
}

bool Pacer::slower(std::int64_t real_now_ns) {
  if (rate_ <= 1) return false;
  set_rate(rate_ / 2, real_now_ns);
  return true;
}

void Pacer::set_rate(int rate, std::int64_t real_now_ns) {
  rebase(real_now_ns);
  rate_ = rate;
}

void Pacer::freeze(Reason reason, std::int64_t real_now_ns) {
  if (frozen_ == 0) rebase(real_now_ns);
  frozen_ |= reason;
}

void Pacer::thaw(Reason reason, std::int64_t real_now_ns) {
  if (frozen_ == 0) return;
  frozen_ &= ~static_cast<unsigned>(reason);
  if (frozen_ != 0) return;
  // The clock goes on from where it stood; the frozen time never reaches the program, and the
  // next cycle is due as far ahead as it was when the clock stopped.
  base_real_ns_ = real_now_ns;
}

}  // namespace console
