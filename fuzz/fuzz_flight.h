#pragma once
// The body of the fuzz targets that fly a program: the first bytes choose the time of day at
// start (often close to midnight), the pace and, for SKYROUTE, the start at the approach
// gate; the rest become keys and typed lines. Cycles run until the program ends or a while
// after the bytes are used up. A broken invariant or a programming error aborts, which the
// fuzzer reports with the input that caused it.

#include <cstddef>
#include <cstdint>

#include "fuzz/flights.h"

namespace soak {

void fly_from_bytes(Program program, const std::uint8_t* data, std::size_t size);

}  // namespace soak
