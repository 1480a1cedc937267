// Level patterns, the unit hierarchy, the CRC-32 hash and back-trace demangling.

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "backtrace_demangle.h"
#include "logger/logger_unit.h"
#include "logger/zarn_logger.h"
#include "str_hash.h"

namespace {

using level_t = zarn_logger_t::log_level_t;

// The empty text hashes to 0, and the same text hashes alike at runtime and at compile time.
TEST(StrHash, StandardCrc32) {
  EXPECT_EQ(str_hash_runtime(""), 0u);
  EXPECT_EQ(str_hash_runtime("123456789"), 0xCBF43926u);  // the CRC-32 check value
  EXPECT_EQ(str_hash_runtime("INFO"), str_hash("INFO"));
  EXPECT_EQ(zarn_logger_t::log_level_from_str("info"), zarn_logger_t::LOG_INFO);
  static_assert(str_hash("123456789") == 0xCBF43926u, "usable at build time");
}

// One spec is given to a fresh pattern set, and the case gives the default level and entry count
// expected after it.
struct pattern_case_t {
  const char* spec;
  level_t default_level;  // after the spec
  size_t entries;
};

TEST(Patterns, AddSetsDefaultOrAppends) {
  // "bogus" has no colon, so it is taken as a level and sets the default to LOG_UNKNOWN;
  // "a:b:INFO" appends pattern "a" and leaves the default at LOG_NEVER.
  const pattern_case_t cases[] = {
      {"DEBUG", zarn_logger_t::LOG_DEBUG, 0},      {":DEBUG", zarn_logger_t::LOG_DEBUG, 0},
      {"2", zarn_logger_t::LOG_WARNING, 0},        {"bogus", zarn_logger_t::LOG_UNKNOWN, 0},
      {"sacc:DEBUG", zarn_logger_t::LOG_NEVER, 1}, {"a:b:INFO", zarn_logger_t::LOG_NEVER, 1},
  };
  for (const pattern_case_t& c : cases) {
    zarn_logger_t::log_patterns_t patterns;
    patterns.add_log_pattern(c.spec);
    EXPECT_EQ(patterns.default_level, c.default_level) << c.spec;
    EXPECT_EQ(patterns.entries.size(), c.entries) << c.spec;
  }
}

TEST(Patterns, LevelOfAPath) {
  zarn_logger_t::log_patterns_t patterns;
  patterns.add_log_pattern("sacc:DEBUG");
  EXPECT_EQ(patterns.get_unit_log_level("/sacc"), zarn_logger_t::LOG_DEBUG);
  // Found inside "xsaccx", since patterns search the path rather than match it whole.
  EXPECT_EQ(patterns.get_unit_log_level("/top/xsaccx/z"), zarn_logger_t::LOG_DEBUG);
  EXPECT_EQ(patterns.get_unit_log_level("/other"), zarn_logger_t::LOG_NEVER);

  zarn_logger_t::log_patterns_t odd;
  odd.add_log_pattern("a:b:INFO");  // the level text is b:INFO: unknown
  EXPECT_EQ(odd.get_unit_log_level("/a"), zarn_logger_t::LOG_UNKNOWN);
}

// "/sacc/x" fits both "x" and "sacc"; "x" came first, so its level 2 (LOG_WARNING) wins. "/y" fits
// neither and takes the default set by the third spec.
TEST(Patterns, FirstMatchInOrderWins) {
  zarn_logger_t::log_patterns_t patterns;
  patterns.add_log_pattern("x:2");
  patterns.add_log_pattern("sacc:DEBUG");
  patterns.add_log_pattern("INFO");
  EXPECT_EQ(patterns.get_unit_log_level("/sacc/x"), zarn_logger_t::LOG_WARNING);
  EXPECT_EQ(patterns.get_unit_log_level("/sacc"), zarn_logger_t::LOG_DEBUG);
  EXPECT_EQ(patterns.get_unit_log_level("/y"), zarn_logger_t::LOG_INFO);
}

// The anchors keep the pattern from reaching children such as "/sacc/child".
TEST(Patterns, AnchoredPattern) {
  zarn_logger_t::log_patterns_t patterns;
  patterns.add_log_pattern("^/sacc$:DEBUG");
  EXPECT_EQ(patterns.get_unit_log_level("/sacc"), zarn_logger_t::LOG_DEBUG);
  EXPECT_EQ(patterns.get_unit_log_level("/sacc/child"), zarn_logger_t::LOG_NEVER);
}

// The throw comes before the append, so the earlier default stays and no entry is added.
TEST(Patterns, BadExpressionChangesNothing) {
  zarn_logger_t::log_patterns_t patterns;
  patterns.add_log_pattern("INFO");
  EXPECT_THROW(patterns.add_log_pattern("(unclosed:DEBUG"), std::regex_error);
  EXPECT_TRUE(patterns.entries.empty());
  EXPECT_EQ(patterns.default_level, zarn_logger_t::LOG_INFO);
}

// A path joins the parent's path and the name; a detached unit has no logger and level LOG_NEVER.
TEST(Units, PathsAndChildren) {
  logger_unit_t root("sacc");
  logger_unit_t child("elf", &root);
  logger_unit_t grandchild("seg", &child);
  EXPECT_EQ(root.path, "/sacc");
  EXPECT_EQ(grandchild.path, "/sacc/elf/seg");
  EXPECT_EQ(root.children, std::list<logger_unit_t*>{&child});
  EXPECT_EQ(grandchild.parent, &child);
  EXPECT_EQ(root.logger, nullptr);
  EXPECT_EQ(grandchild.level, zarn_logger_t::LOG_NEVER);
}

// A logger with patterns that give each level of a three-unit tree a different level.
class UnitTree : public ::testing::Test {
protected:
  // Declared before the units, so it is destroyed after them and each unit unlinks from a live
  // logger.
  zarn_logger_t logger{"test"};
  logger_unit_t root{"sacc"};
  logger_unit_t child{"elf", &root};
  logger_unit_t grandchild{"seg", &child};

  void SetUp() override {
    // Resulting levels: "/sacc/elf/seg" fits "seg" (LOG_ERROR), "/sacc" fits only the anchored
    // pattern (LOG_DEBUG), and "/sacc/elf" fits none and takes the default LOG_WARNING.
    logger.patterns.add_log_pattern("seg:ERROR");
    logger.patterns.add_log_pattern("^/sacc$:DEBUG");
    logger.patterns.add_log_pattern("WARNING");
  }
};

TEST_F(UnitTree, SetLoggerReachesEveryDescendant) {
  root.set_logger(&logger);
  // Only the root is registered, yet every descendant gets the logger and its own level.
  EXPECT_EQ(logger.units, std::list<logger_unit_t*>{&root});
  for (logger_unit_t* unit : {&root, &child, &grandchild}) EXPECT_EQ(unit->logger, &logger);
  EXPECT_EQ(root.level, zarn_logger_t::LOG_DEBUG);
  EXPECT_EQ(child.level, zarn_logger_t::LOG_WARNING);
  EXPECT_EQ(grandchild.level, zarn_logger_t::LOG_ERROR);

  // A unit made under an attached parent is attached at once, not registered itself.
  logger_unit_t late("late", &root);
  EXPECT_EQ(late.logger, &logger);
  EXPECT_EQ(late.level, zarn_logger_t::LOG_WARNING);
  EXPECT_EQ(logger.units.size(), 1u);
}

// Detaching the root empties the logger's list and resets every level in the tree to LOG_NEVER.
TEST_F(UnitTree, DetachWholeTree) {
  root.set_logger(&logger);
  root.set_logger(nullptr);
  EXPECT_TRUE(logger.units.empty());
  for (logger_unit_t* unit : {&root, &child, &grandchild}) {
    EXPECT_EQ(unit->logger, nullptr);
    EXPECT_EQ(unit->level, zarn_logger_t::LOG_NEVER);
  }
}

TEST_F(UnitTree, RecacheAfterDefaultChange) {
  root.set_logger(&logger);
  logger.patterns.default_level = zarn_logger_t::LOG_INFO;
  EXPECT_EQ(child.level, zarn_logger_t::LOG_WARNING);  // cached until recached
  logger.auto_recache_log_levels();
  EXPECT_EQ(child.level, zarn_logger_t::LOG_INFO);
  // The root keeps LOG_DEBUG because the anchored pattern comes before the default.
  EXPECT_EQ(root.level, zarn_logger_t::LOG_DEBUG);
}

// A second attach with the same logger registers nothing new; moving to another logger leaves the
// first list empty.
TEST_F(UnitTree, SetLoggerTwiceRegistersOnce) {
  root.set_logger(&logger);
  root.set_logger(&logger);
  EXPECT_EQ(logger.units.size(), 1u);
  zarn_logger_t other("other");
  root.set_logger(&other);
  EXPECT_TRUE(logger.units.empty());
  EXPECT_EQ(other.units, std::list<logger_unit_t*>{&root});
}

TEST_F(UnitTree, DestroyedUnitsLeaveNoTrace) {
  root.set_logger(&logger);
  {
    // A second root and a second child of child, destroyed in reverse order at the closing brace.
    logger_unit_t temporary_root("tmp");
    temporary_root.set_logger(&logger);
    logger_unit_t temporary_child("tmpchild", &child);
    EXPECT_EQ(logger.units.size(), 2u);
    EXPECT_EQ(child.children.size(), 2u);
  }
  EXPECT_EQ(logger.units, std::list<logger_unit_t*>{&root});
  // Both destructors unlinked their units: the logger lists root alone and child keeps only
  // grandchild.
  EXPECT_EQ(child.children, std::list<logger_unit_t*>{&grandchild});
  logger.auto_recache_log_levels();  // would touch freed memory under ASan otherwise
  root.set_logger(&logger);
}

TEST(UnitLifetime, ChildrenOfADestroyedParentStayRecached) {
  zarn_logger_t logger("test");
  logger.patterns.default_level = zarn_logger_t::LOG_INFO;
  // Held by unique_ptr so the parent can be destroyed while its child lives.
  auto parent = std::make_unique<logger_unit_t>("p");
  logger_unit_t child("c", parent.get());
  parent->set_logger(&logger);
  parent.reset();
  EXPECT_EQ(child.parent, nullptr);
  // The destroyed parent handed its child to the logger as a root unit, so the recache below still
  // reaches it.
  EXPECT_EQ(logger.units, std::list<logger_unit_t*>{&child});
  logger.patterns.default_level = zarn_logger_t::LOG_DEBUG;
  logger.auto_recache_log_levels();
  EXPECT_EQ(child.level, zarn_logger_t::LOG_DEBUG);
}

TEST(UnitLifetime, LoggerDestroyedFirstDetachesUnits) {
  logger_unit_t unit("u");
  logger_unit_t child("c", &unit);
  {
    zarn_logger_t logger("short-lived");
    logger.patterns.default_level = zarn_logger_t::LOG_DEBUG;
    // The logger leaves scope first; its destructor detaches the unit and its child, and their
    // levels fall back to LOG_NEVER.
    unit.set_logger(&logger);
  }
  EXPECT_EQ(unit.logger, nullptr);
  EXPECT_EQ(child.logger, nullptr);
  EXPECT_EQ(child.level, zarn_logger_t::LOG_NEVER);
}

// How an owner logs: test the cached level, pass the path or the name.
TEST(UnitLogging, PathOrNameAsUnitText) {
  zarn_logger_t logger("test");
  // Without the name, the header is just "[DEBUG]".
  logger.print_name = false;
  std::ostringstream out;
  logger.out = &out;
  logger.patterns.add_log_pattern("sacc:DEBUG");
  logger_unit_t unit("sacc");
  logger_unit_t child("elf", &unit);
  unit.set_logger(&logger);
  for (bool print_path : {true, false}) {
    logger.print_unit_path = print_path;
    // The owner's level test: child.level is LOG_DEBUG because "sacc" matches "/sacc/elf", so both
    // passes log.
    if (child.level > zarn_logger_t::LOG_DEBUG - 1)
      logger.log(zarn_logger_t::LOG_DEBUG, (print_path ? child.path : child.name).c_str(),
                 "Segment");
  }
  // One line per pass: the path first, then the bare name.
  EXPECT_EQ(out.str(), "[DEBUG]</sacc/elf> Segment\n[DEBUG]<elf> Segment\n");
}

struct demangle_case_t {
  const char* line;
  const char* result;
};

TEST(Demangle, BacktraceLines) {
  // The prefix before "(" is dropped and a symbol that does not demangle is kept as it is; a line
  // lacking ")" or "+", or with "+" before "(", comes back whole.
  const demangle_case_t cases[] = {
      {"./prog(_ZN3foo3barEv+0x1a) [0x4005d6]", "foo::bar() +0x1a [0x4005d6]"},
      {"./prog(main+0x10) [0x400500]", "main +0x10 [0x400500]"},
      {"./prog(+0x10) [0x400500]", " +0x10 [0x400500]"},
      {"./prog(_Zbogus+0x4) tail", "_Zbogus +0x4 tail"},
      {"no parentheses at all", "no parentheses at all"},
      {"./prog(main) [0x1]", "./prog(main) [0x1]"},
      {"a+b(c) x", "a+b(c) x"},
      {"./prog(main+0x10", "./prog(main+0x10"},
      {"", ""},
  };
  for (const demangle_case_t& c : cases) {
    // Copied with its terminating NUL into a writable buffer, because the function cuts the line
    // in place.
    std::vector<char> buffer(c.line, c.line + std::string(c.line).size() + 1);
    EXPECT_EQ(demangleBacktraceSymbol(buffer.data()), c.result) << c.line;
  }
}

}  // namespace
