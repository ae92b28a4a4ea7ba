#pragma once

namespace skyroute {

// Flare rules, touchdown judgement and roll-out watch; may end the flight.
void end_of_flight_tests();

}  // namespace skyroute
