// The user-supplied printf conversions behind the "swt" columns: each renders
// what printf renders, or is refused with the reason.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "etrace/formatters/et_printf_format.h"
#include "etrace_support/printf_reference.h"

namespace {

// The conversion renders exactly what printf renders for the argument type
// that its length modifier names.
TEST(IntFormat, MatchesPrintf) {
  const char* specs[] = {"10ld",   "08lx",     "-12llu", "x",     "d",      "i",    "+d",
                         " d",     "#o",       "#x",     "#X",    "#.0o",   ".0d",  ".5d",
                         "08.3d",  "-08d",     "hhd",    "hu",    "hx",     "lo",   "20lX",
                         "+.28ld", "#31.28lx", "31lo",   "'ld",   "jd",     "zu",   "td",
                         "0lx",    "#lo",      ".29d",   ".30ld", "#.29lx", "+.30d"};
  const uint64_t values[] = {0,
                             1,
                             42,
                             0x7f,
                             0x80,
                             0xffff,
                             0x80000000,
                             0xffffffff,
                             0x123456789abcdef0,
                             0x8000000000000000,
                             ~uint64_t(0)};
  for (const char* spec : specs) {
    // The spec is parsed once here and then reused for every value below.
    et_int_format_t f(spec);
    std::string printf_spec = std::string("%") + spec;
    for (uint64_t v : values) {
      char want[64], got[et_int_format_t::max_output + 1];
      // Any 'h', or no l, j, z or t, means printf reads an int, so the value is cut to 32 bits:
      // "hx" with 0x123456789abcdef0 passes 0x9abcdef0, and printf narrows that to "def0".
      // Otherwise it gets a long long.
      std::string len(spec);
      // Hand printf the argument type it reads for this length modifier.
      if (len.find("hh") != std::string::npos || len.find('h') != std::string::npos ||
          len.find_first_of("ljzt") == std::string::npos)
        std::snprintf(want, sizeof want, printf_spec.c_str(), int(uint32_t(v)));
      else
        std::snprintf(want, sizeof want, printf_spec.c_str(), (long long)v);
      // format writes no terminator and returns the count, so the string is built from n.
      std::size_t n = f.format(got, v);
      ASSERT_LE(n, et_int_format_t::max_output);
      EXPECT_EQ(std::string(got, n), want) << "spec " << spec << " value " << v;
    }
  }
}

// Random texts from the characters of printf conversions: each is either
// refused or rendered exactly as printf renders it, within the bound.
TEST(IntFormat, RandomSpecsAreRefusedOrMatchPrintf) {
  // 'h' and 'l' appear twice so that "hh" and "ll" come up often, and characters such as s, n, p,
  // * and q keep many specs invalid, exercising refusal as much as rendering.
  const char alphabet[] = "-+ #0'123456789.hhlljztdiouxXsncp%*qL";
  unsigned seed = 12345;
  // A fixed-seed linear congruential step, so every run draws the same 20000 specs; it keeps bits
  // 16 to 30 of the state, a value from 0 to 32767.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
  const uint64_t values[] = {0, 7, 0x80, 0xfffe, 0x80000000, 0x8000000000000000, ~uint64_t(0)};
  int accepted = 0;
  for (int k = 0; k < 20000; ++k) {
    std::string spec;
    // Each spec is 1 to 7 characters drawn from the alphabet, its terminating NUL excluded by the
    // minus one.
    for (unsigned n = 1 + next() % 7; n > 0; --n) spec += alphabet[next() % (sizeof alphabet - 1)];
    // Default-constructed and then assigned, so a refused spec leaves f untouched and the loop
    // just moves on.
    et_int_format_t f;
    try {
      f = et_int_format_t(spec);
    } catch (const std::invalid_argument&) {
      continue;
    }
    ++accepted;
    for (uint64_t v : values) {
      char got[et_int_format_t::max_output];
      const std::size_t n = f.format(got, v);
      ASSERT_LE(n, et_int_format_t::max_output) << spec;
      // The reference renders the same spec and value through the C printf; a mismatch names both.
      ASSERT_EQ(std::string(got, n), et_test::c_printf_integer(spec, v))
          << "spec '" << spec << "' value " << v;
    }
  }
  // Guards against a parser that refuses nearly everything, which would make the comparison above
  // pass vacuously.
  EXPECT_GT(accepted, 100);
}

TEST(IntFormat, RefusesAnythingButOneIntegerConversion) {
  // Besides non-integer and multiple conversions, "100d", "32d", ".31d" and "#.30lx" (0x plus 30
  // digits) would all outgrow the 31-character column.
  const char* bad[] = {"",    "n",    "ln",     "s",    "10s",    "c", "f",  "lf",  "Lf",
                       "p",   "%d",   "d%d",    "ld%n", "10ld%s", " ", "*d", ".*d", "100d",
                       "32d", ".31d", "#.30lx", "hhhd", "lld%",   "%", "q",  "Ld"};
  for (const char* spec : bad) {
    EXPECT_THROW(et_int_format_t{spec}, std::invalid_argument) << "spec '" << spec << "'";
  }
  try {
    // Beyond throwing, the message must quote the offending spec so the user can find it.
    et_int_format_t f("ld%n");
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("ld%n"), std::string::npos) << e.what();
  }
}

// Literal text and "%%" around the one conversion, as sprintf writes them;
// what is not one integer conversion, or could outgrow the 31 characters of
// the column, is refused with the reason.
TEST(IntFormat, TextAroundTheConversion) {
  // Each spec gets a leading "%" before parsing, so "%cycle %ld" is read as "%%cycle %ld" and
  // renders "%cycle 42", and "% %05u %%" as "%% %05u %%" renders "% 00042 %".
  const struct {
    const char* spec;
    std::uint64_t value;
    const char* want;
  } accepted[] = {
      {"10ld", 42, "        42"},
      {"ld cycles", 42, "42 cycles"},
      {"d%%", 42, "42%"},
      {"ldx", 42, "42x"},
      {"ld ", 42, "42 "},
      {"ldl", 7, "7l"},
      {"%cycle %ld", 42, "%cycle 42"},
      {"% %05u %%", 42, "% 00042 %"},
      {"#x!", 42, "0x2a!"},
      {"-5d|", 42, "42   |"},
      {"08lx h", 0xabc, "00000abc h"},
      {"ld 3456789012", ~std::uint64_t(0) >> 1, "9223372036854775807 3456789012"},
      {"ld 3456789012", std::uint64_t(1) << 63, "-9223372036854775808 3456789012"},
      {"30d.", 5, "                             5."},
      {"x.......................", 0xffffffff, "ffffffff......................."},
  };
  for (const auto& c : accepted) {
    SCOPED_TRACE(c.spec);
    const et_int_format_t f(c.spec);
    char got[et_int_format_t::max_output];
    EXPECT_EQ(std::string(got, f.format(got, c.value)), c.want);
    // Besides the listed value, each accepted spec is checked against the reference at zero, all
    // ones and the sign bit alone, the values that make the longest and shortest output.
    for (std::uint64_t v : {std::uint64_t(0), c.value, ~std::uint64_t(0), std::uint64_t(1) << 63})
      EXPECT_EQ(std::string(got, f.format(got, v)), et_test::c_printf_integer(c.spec, v)) << v;
  }

  // The length bound is the worst case over all values, not the given one: "ld 3456789012" is 20
  // characters of "-9223372036854775808" plus 11, exactly 31, and one more digit is refused; "#lo
  // 34567890" is 23 octal characters plus 9, 32 in all.
  const struct {
    const char* spec;
    const char* why;
  } refused[] = {
      {"", "missing conversion"},
      {"%", "no conversion"},
      {"%d", "no conversion"},
      {"n", "%n is not allowed"},
      {"ld%n", "%n is not allowed"},
      {"ld %5n", "%n is not allowed"},
      {"s", "'s' is not a conversion"},
      {"d%d", "only one conversion"},
      {"10ld%s", "only one conversion"},
      {"ld%", "a lone '%' at the end"},
      {"d%y", "a lone '%' before 'y'"},
      {"ld 34567890123", "longer than 31 characters"},
      {"#lo 34567890", "longer than 31 characters"},
      {"x........................", "longer than 31 characters"},
      {"31d.", "longer than 31 characters"},
  };
  for (const auto& c : refused) {
    try {
      et_int_format_t f(c.spec);
      ADD_FAILURE() << "accepted '" << c.spec << "'";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("'") + c.spec + "'"), std::string::npos)
          << e.what();
      EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
    }
  }
  // A spec with an embedded NUL is refused as a whole rather than read only up to the NUL.
  EXPECT_THROW(et_int_format_t(std::string("ld\0x", 4)), std::invalid_argument);
}

TEST(StrFormat, PadsCutsAndRefuses) {
  struct {
    const char* spec;
    const char* text;
    const char* want;
  } cases[] = {
      {"-30s", "add", "add                           "},
      {"5s", "ab", "   ab"},
      {".2s", "abcdef", "ab"},
      {"-4.2s", "abcdef", "ab  "},
      {"s", "abc", "abc"},
  };
  for (const auto& c : cases) {
    char out[et_str_format_t::max_width + 100];
    // format takes the text and its length, and returns the count written, cut by the precision
    // and padded to the width.
    std::size_t n = et_str_format_t(c.spec).format(out, c.text, std::strlen(c.text));
    EXPECT_EQ(std::string(out, n), c.want) << c.spec;
  }
  // Refused: an integer conversion, a width with no conversion letter, trailing text, a second
  // '%', a width of 256, a '*' width, "%n" and an empty spec.
  for (const char* spec : {"d", "-30", "30sx", "%s", "256s", "*s", "n", ""}) {
    EXPECT_THROW(et_str_format_t{spec}, std::invalid_argument) << spec;
  }
}

}  // namespace
