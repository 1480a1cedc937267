// The raw lines: the record text of each instruction.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "etrace/formatters/et_raw_formatter.h"
#include "etrace_support/formatter_records.h"

using et_test::insn_with_text;

namespace {

// Each call writes in.to_string() and a newline; the prefix check pins the uiid and sub-index, the
// pc as 16 hex digits, insn_id as three digits and the instruction word as 16.
TEST(RawFormatter, RecordTextLines) {
  et_insn_t in = insn_with_text(0x80000000, 0x13, 0, "");
  in.uiid = 12;
  in.insn_id = 8;
  std::ostringstream os;
  et_raw_formatter_t f;
  f.format(os, in);
  f.format(os, in);
  const std::string line = in.to_string() + "\n";
  EXPECT_EQ(os.str(), line + line);
  EXPECT_EQ(line.rfind("(      12.0) Mc [0000000080000000]  (008) |0000000000000013|", 0), 0u);
}

}  // namespace
