// The system values (variable ids 9000000 + n) and system strings
// (9900000 + n) of a store. Least forms until they are built: every value
// reads 0 and every string "", writes keep nothing.
#pragma once

#include <cstdint>
#include <string>

struct VariableStore;

std::int32_t ReadSystemValue(VariableStore& store, std::int32_t n);
void WriteSystemValue(VariableStore& store, std::int32_t n, std::int32_t value);
std::string ReadSystemString(VariableStore& store, std::int32_t n);
void WriteSystemString(VariableStore& store, std::int32_t n, const std::string& text);
