#pragma once

#include <string>

namespace platform {

// The default text of a number, the one rule every text form of a number
// follows (Value::ToString, composite formatting without a format, the
// "R" and "G" formats without a precision): the shortest digits that read
// back as the same value, in fixed notation while the decimal exponent lies
// from -5 (exclusive) up to 15 (7 for a float, exclusive), else as
// d.ddd + letter + sign + at least two exponent digits.
//   100000 -> "100000", 0.0001 -> "0.0001", 1e15 -> "1E+15", 1e-5 -> "1E-05"
// NaN and the infinities are "NaN", "Infinity" and "-Infinity"; negative
// zero is "-0".
std::string NumberText(double value, char exponentLetter = 'E');
std::string NumberText(float value, char exponentLetter = 'E');

}  // namespace platform
