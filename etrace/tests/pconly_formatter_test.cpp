// The pconly lines and the hexadecimal writers behind every column.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include "etrace/formatters/et_pconly_formatter.h"
#include "etrace_support/formatter_records.h"
#include "records/et_text.h"

using et_test::insn_with_text;

namespace {

// The formatter writes each pc as upper-case hex with no zero padding, one line per record:
// 0x80000abc becomes "80000ABC" and zero becomes "0", not an empty line. The last check shows the
// stream is left with its uppercase flag set.
TEST(PcOnlyFormatter, UpperCaseHexLines) {
  std::ostringstream os;
  et_pconly_formatter_t f;
  f.format(os, insn_with_text(0x80000abc, 0x13, 0, ""));
  f.format(os, insn_with_text(0x0, 0x13, 0, ""));
  EXPECT_EQ(os.str(), "80000ABC\n0\n");
  EXPECT_TRUE(os.flags() & std::ios::uppercase);
}

// The hexadecimal writers behind every column are printf's "%0*llx" (lower
// case) and, for pconly, "%llX"; every nibble value in every position.
TEST(HexDigits, MatchPrintf) {
  const uint64_t values[] = {0,
                             1,
                             0xf,
                             0x10,
                             0xab,
                             0x1234,
                             0xdeadbeef,
                             0x80000000,
                             0xffffffff,
                             0x100000000,
                             0x0123456789abcdef,
                             0xfedcba9876543210,
                             0x8000000000000000,
                             ~uint64_t(0)};
  et_pconly_formatter_t pconly;
  for (uint64_t v : values) {
    // Widths from 1 to 20 cover both padding past 16 nibbles and widths shorter than the value,
    // where printf does not cut: 0xdeadbeef with 4 digits still gives "deadbeef".
    for (unsigned digits : {1u, 2u, 4u, 7u, 8u, 9u, 15u, 16u, 17u, 20u}) {
      char want[64], got[64];
      std::snprintf(want, sizeof want, "%0*llx", int(digits), (unsigned long long)v);
      // put_hex returns a pointer just past its last digit, so the difference is the count
      // written; no terminator is expected or compared.
      const std::size_t n = std::size_t(et_text::put_hex(got, v, digits) - got);
      EXPECT_EQ(std::string(got, n), want) << v << " " << digits;
    }
    // got is sized for a whole record because build_record writes the full line, newline included,
    // and returns its length.
    char want[32], got[et_buffered_formatter_t::max_record];
    std::snprintf(want, sizeof want, "%llX\n", (unsigned long long)v);
    et_insn_t in = insn_with_text(v, 0x13, 0, "");
    EXPECT_EQ(std::string(got, pconly.build_record(got, in)), want);
  }
}

}  // namespace
