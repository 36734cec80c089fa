// The numbers of stage play. Replays replay the input only, so every sub-step must give the same
// result in every build: doubles become integers through one truncation, and the constants are the
// exact doubles the motion has always used.
#pragma once

#include <cstdint>

// Truncation toward zero. A value that has no 32-bit integer (NaN, an infinity, anything outside the
// range) gives -2147483648, as the processor's own conversion does; C++ leaves that case undefined.
inline int32_t TruncToInt(double dValue)
{
    if (!(dValue > -2147483649.0 && dValue < 2147483648.0))
        return INT32_MIN;
    return static_cast<int32_t>(dValue);
}

// Half of an integer size: an arithmetic shift, so that a negative size rounds down.
inline int32_t HalfOf(int32_t nValue)
{
    return nValue >> 1;
}

// The block cell of an edge coordinate.
inline int32_t CellOf(double dEdge)
{
    return TruncToInt(dEdge) >> 5;
}

// sqrt(0.5): the diagonal factor. 1.0 / sqrt(2.0) gives the double below it.
inline constexpr double kDiagonal = 0.7071067811865476;
// Degrees to radians and back. Not the nearest doubles to pi/180 and 180/pi: these are the factors
// the angles have always been converted with.
inline constexpr double kDegToRad = 0.017453292519943278;
inline constexpr double kRadToDeg = 57.29577951308232;
// The wave motions are written with pi/180 itself.
inline constexpr double kPi = 3.141592653589793;
