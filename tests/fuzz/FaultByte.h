#pragma once
// One input byte of the rebuild target that names a failing file call, and its seeds' way
// of writing one: 0 is no failure; otherwise, of the byte less 1, bit 0 asks for a short
// transfer and the rest counts through the kinds of call, then through the first,
// second, … call of each.
#include "FailingFileOps.h"

#include <cstdint>
#include <optional>

namespace yk::fuzz {

// A call fails the way the system can fail it: with an error, or a read or write with a
// part of the bytes moved (a file's size reported too small is left to the fault-matrix
// tests).
inline std::optional<fixture::FileFault> faultOf(std::uint8_t b) {
    if (b == 0)
        return std::nullopt;
    const int n = (b - 1) >> 1;
    fixture::FileFault f;
    f.call = fixture::FileCall(n % int(fixture::FileCallKinds));
    f.nth = 1 + n / int(fixture::FileCallKinds);
    const bool transfer = f.call == fixture::FileCall::Pread || f.call == fixture::FileCall::Pwrite;
    f.fault = (b - 1) & 1 && transfer ? fixture::Fault::Short : fixture::Fault::Error;
    return f;
}

// The byte of the nth call of a kind (nth small enough for one byte).
inline std::uint8_t faultByte(fixture::FileCall call, int nth, bool shortTransfer = false) {
    const int n = (nth - 1) * int(fixture::FileCallKinds) + int(call);
    return std::uint8_t(1 + (n << 1 | (shortTransfer ? 1 : 0)));
}

} // namespace yk::fuzz
