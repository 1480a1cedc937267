/*
 * Checks two CSR name lookups against each other. csr_name returns "unknown-csr" for any number it
 * has no name for, or that lies outside 0..0xfff. The csr_arg operand printer falls back to
 * "unknown_" followed by a decimal number. A named number must print the same through both
 * lookups, and the whole 12-bit space must hold exactly 477 names, none of them used twice.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "csr_names.h"
#include "disasm/arg.h"

namespace {

// Places the CSR number in bits 31..20 of a csrrs word (opcode 0x73, funct3 2) so that csr_arg
// decodes it; 0x321 gives 0x32102073.
std::string csr_operand(unsigned csr) {
  return csr_arg.to_string(insn_t(uint64_t(csr) << 20 | 0x2073));
}

struct named_csr_t {
  unsigned number;
  char const* name;
};

// Both lookups agree wherever a name exists, including the range boundaries
// and the custom registers.
TEST(csr_names, named_numbers) {
  named_csr_t const cases[] = {
      {0x000, "ustatus"},        {0x001, "fflags"},        {0x017, "jvt"},
      {0x049, "uscratchcswl"},   {0x10c, "sstateen0"},     {0x10f, "sstateen3"},
      {0x120, "scountinhibit"},  {0x181, "srmcfg"},        {0x31c, "mstateen0h"},
      {0x31f, "mstateen3h"},     {0x320, "mcountinhibit"}, {0x321, "mcyclecfg"},
      {0x322, "minstretcfg"},    {0x323, "mhpmevent3"},    {0x33f, "mhpmevent31"},
      {0x3a0, "pmpcfg0"},        {0x3af, "pmpcfg15"},      {0x3b0, "pmpaddr0"},
      {0x3ef, "pmpaddr63"},      {0x5a8, "scontext"},      {0x723, "mhpmevent3h"},
      {0x73f, "mhpmevent31h"},   {0x7c0, "nmitvec"},       {0xb03, "mhpmcounter3"},
      {0xb9f, "mhpmcounter31h"}, {0xbc0, "xhpmevent"},     {0xbe8, "xscfg"},
      {0xc00, "cycle"},          {0xc22, "vlenb"},         {0xc9f, "hpmcounter31h"},
      {0xda0, "scountovf"},      {0xe12, "hgeip"},         {0xf15, "mconfigptr"},
      {0xfb0, "mtopi"},
  };
  for (auto const& c : cases) {
    EXPECT_STREQ(csr_name(int(c.number)), c.name) << std::hex << c.number;
    EXPECT_EQ(csr_operand(c.number), c.name) << std::hex << c.number;
  }
}

// The operand fallback prints the number in decimal, padded to three digits: 0x006 gives
// "unknown_006", 0x010 gives "unknown_016", and 0xfff gives "unknown_4095".
TEST(csr_names, unnamed_numbers_take_each_lookups_default) {
  struct {
    unsigned number;
    char const* operand;
  } const cases[] = {
      {0x006, "unknown_006"},  {0xfff, "unknown_4095"}, {0x400, "unknown_1024"},
      {0x4ff, "unknown_1279"}, {0x800, "unknown_2048"}, {0xfb1, "unknown_4017"},
      {0x010, "unknown_016"},
  };
  for (auto const& c : cases) {
    EXPECT_EQ(csr_operand(c.number), c.operand);
    EXPECT_STREQ(csr_name(int(c.number)), "unknown-csr");
  }
  // Numbers outside the 12-bit range, negative ones included, also get the csr_name default.
  EXPECT_STREQ(csr_name(-1), "unknown-csr");
  EXPECT_STREQ(csr_name(0x1000), "unknown-csr");
  EXPECT_STREQ(csr_name(0x7fffffff), "unknown-csr");
}

// Equal counts of named numbers and of distinct names mean that no two numbers share a name.
TEST(csr_names, table_holds_477_distinct_names) {
  std::set<std::string> names;
  int named = 0;
  for (int csr = 0; csr <= 0xfff; ++csr) {
    std::string name = csr_name(csr);
    if (name == "unknown-csr") continue;
    ++named;
    names.insert(name);
    EXPECT_EQ(csr_operand(unsigned(csr)), name);
  }
  EXPECT_EQ(named, 477);
  EXPECT_EQ(names.size(), 477u);
}

}  // namespace
