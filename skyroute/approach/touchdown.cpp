#include "skyroute/approach/touchdown.h"

#include <cmath>

#include "skyroute/approach/debrief.h"
#include "skyroute/approach/ending.h"
#include "skyroute/approach/runway.h"
#include "skyroute/core/state.h"

namespace skyroute {

namespace {

constexpr float kGoAroundLowestFt = 20;  // lower, the aircraft cannot climb away
constexpr float kGoAroundThrottle = 3;   // one step more than climb thrust

void end_flight(Ending ending) {
  state().end_cause = static_cast<float>(ending);
  debrief();
}

// Raising the nose on final is the flare and, with the same flag, the onset of the stall.
// While the flag is set the vertical-speed step leaves the sink rate set here alone.
void flare_rules() {
  State& s = state();
  if (s.pitch_deg <= 0) {
    // Only a nose below level cancels the flare; a level nose keeps it and its sink rate.
    if (s.pitch_deg < 0) s.stall_flag = 0;
    return;
  }
  if (s.stall_flag == 0) {
    s.flare_altitude_ft = s.altitude_ft;
    s.stall_flag = 1;
  }
  if (s.throttle_pos == kThrottleIdle) {
    s.pitch_deg = 1;
    s.pitch_marker = 1;
    s.vertical_speed_fpm = kFlareSinkIdleFpm;
  } else if (s.pitch_deg < 2) {
    s.vertical_speed_fpm = kFlareSinkThrustFpm;
  } else {
    s.pitch_deg = 2;
    s.pitch_marker = 1;
    s.vertical_speed_fpm = kFlareSinkThrustFpm;
  }
}

// A missed approach: too low to climb away it counts as leaving the runway, otherwise the
// go-around thrust and a level nose, and the acknowledgement.
void go_around() {
  State& s = state();
  if (s.altitude_ft < kGoAroundLowestFt) {
    end_flight(Ending::kRolledOff);
    return;
  }
  s.throttle_pos = kGoAroundThrottle;
  s.pitch_deg = 0;
  s.pitch_marker = 2;
  end_flight(Ending::kMissedApproach);
}

void roll_out_watch() {
  const State& s = state();
  if (s.runway_dist_ft < kFarEndDistFt || std::fabs(s.lateral_offset_ft) > kRunwayHalfWidthFt) {
    end_flight(Ending::kRolledOff);
  } else if (s.airspeed_kt <= 0) {
    end_flight(Ending::kCameToRest);
  }
}

// The first ground contact: the first fault found decides, in this order.
void judge_touchdown() {
  State& s = state();
  s.on_ground = 1;
  // A go-around asked for in the cycle of the touchdown comes too late; kept, it would make
  // the turn step turn as in the air on the runway.
  s.go_around_mode = 0;
  s.touchdown_lateral_ft = s.lateral_offset_ft;
  s.touchdown_dist_ft = s.runway_dist_ft - kThresholdDistFt;
  s.touchdown_vertical_speed_fpm = s.vertical_speed_fpm;
  s.touchdown_airspeed_kt = s.airspeed_kt;
  s.touchdown_pitch_deg = s.pitch_deg;
  if (s.pitch_deg > 1) {
    end_flight(Ending::kStall);
  } else if (s.pitch_deg < 0) {
    end_flight(Ending::kFinalApproachCrash);
  } else if (s.stall_flag == 0) {
    end_flight(Ending::kNoFlare);
  } else if (s.flare_altitude_ft > kFlareMinorCrashFt) {
    end_flight(Ending::kFlaredTooHigh);
  } else if (s.flare_altitude_ft > kFlareHighestFt) {
    end_flight(Ending::kFlaredHigh);
  } else if (s.wheels_pos == kUp) {
    end_flight(Ending::kBellyLanding);
  } else if (s.touchdown_dist_ft > 0 || s.touchdown_dist_ft < -kRunwayLengthFt ||
             std::fabs(s.touchdown_lateral_ft) > kRunwayHalfWidthFt) {
    end_flight(Ending::kTouchedDownOutside);
  }
}

}  // namespace

void end_of_flight_tests() {
  const State& s = state();
  if (s.approach_mode == 0) return;
  if (s.altitude_ft > 0) {
    if (s.go_around_mode == 1) {
      go_around();
    } else {
      flare_rules();
    }
    return;
  }
  if (s.on_ground == 1) {
    roll_out_watch();
  } else {
    judge_touchdown();
  }
}

}  // namespace skyroute
