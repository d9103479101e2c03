// The arithmetic of the set-variable commands: operands combine in 64 bits
// and results are limited before they are stored, so no operand values make
// a calculation overflow or trap.
#pragma once

#include <cstdint>

// The value limited to -2000000000 .. 2000000000.
std::int32_t ClampCalcResult(std::int64_t value);
// With the flag the value limited to -999999 .. 999999; else the value.
std::int32_t ClampTo999999(bool flag, std::int32_t value);

// The integer operators 0 to 6 (0 + 1 - 2 * 3 / 4 mod 5 AND 6 random between
// the two); division and remainder by 0 count it as 1; others give 0.
std::int32_t IntegerOperator(std::int32_t op, std::int32_t a, std::int32_t b);

// The angle of the vector (x, y) in tenths of a degree, 0 to 3599: 0 along
// +x, 900 along +y.
std::int32_t AngleTenths(double x, double y);
// trunc(sin or cos of `tenths` tenths of a degree * 1000).
std::int32_t SineThousandths(double tenths);
std::int32_t CosineThousandths(double tenths);

// The integer assignment kinds 0 to 11 applied to the target's value T with
// the operator result R (kind 9 takes the angle of (a, b)); false for kinds
// that store nothing. Not limited to +-999999.
bool IntegerAssignment(std::int32_t kind, std::int32_t target, std::int32_t result, std::int32_t a,
                       std::int32_t b, std::int32_t& stored);
