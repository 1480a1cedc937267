/*
 * Parses "<start>:<end>" into start and end; any parse failure becomes a TCLAP argument error.
 */
#include "quendle_diff/skip_range.h"

#include <sstream>

SkipRangeArg& SkipRangeArg::operator=(const std::string& text) {
  try {
    std::istringstream in(text);
    std::string first, second;
    std::getline(in, first, ':');
    if (!in) throw std::invalid_argument("no colon");
    std::getline(in, second, ':');
    // Base 0 takes decimal, 0x hex or leading-zero octal, so "0x7000:0x7000" gives 0x7000 for both
    // ends.
    const int64_t s = std::stoll(first, nullptr, 0);
    const int64_t e = std::stoll(second, nullptr, 0);
    // Both fields are assigned only after both parse, so a failed parse leaves the old range as it
    // was.
    start = s;
    end = e;
  } catch (...) {
    throw TCLAP::ArgParseException("Invalid skip-range format. Use <start>:<end> format.");
  }
  return *this;
}
