#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <exception>

#include "etrace/mh_swt_reader.h"
#include "etrace_support/reader_harness.h"
#include "etrace_support/trace_builder.h"
#include "stream/et_record_decoder.h"

using et_test::open_reader;
using et_test::trace_builder_t;
using et_test::window;
using et_test::write_numbered_rvts;

// ---------------------------------------------------------------------------
// fork(): a reader made before it goes on in the child, decoding in the
// child, at its own position, and in the parent as before

namespace {

// Exit statuses of the child.
enum child_status_t : int { child_ok = 0, child_wrong_objects = 1, child_error = 2 };

// Takes objects from k on, RVT words numbered in order, until the end;
// true when all of them up to count are there.
bool drain_numbered(mh_swt_reader_t& reader, uint64_t k, uint64_t count) {
  while (const et_object_t* object = reader.get_next_object()) {
    if (object->kind != et_object_t::KIND_RVT || object->rvt.data != k) return false;
    ++k;
  }
  return k == count;
}

// Takes the first n objects: RVT words 0 to n - 1.
bool drain_numbered_prefix(mh_swt_reader_t& reader, uint64_t n) {
  for (uint64_t k = 0; k < n; ++k) {
    const et_object_t* object = reader.get_next_object();
    if (object == nullptr || object->rvt.data != k) return false;
  }
  return true;
}

}  // namespace

TEST(ReaderFork, ChildAndParentEachDrainTheTrace) {
  const uint64_t count = 2 * et_record_decoder_t::capacity + 7;
  trace_builder_t trace;
  write_numbered_rvts(trace, count);
  trace.finish();
  struct case_t {
    const char* name;
    uint64_t taken_before;  // objects taken before fork()
    bool parse_first;       // a parse_more of the caller's before them
  } cases[] = {
      {"right after construction", 0, false},
      {"after some objects", window / 2, false},
      {"after a window and a batch", et_record_decoder_t::capacity + 3, false},
      {"decoding one object at a time", 5, true},
  };
  for (const case_t& c : cases) {
    auto reader = open_reader(trace);
    if (c.parse_first) reader->parse_more();
    ASSERT_TRUE(c.taken_before == 0 || drain_numbered_prefix(*reader, c.taken_before)) << c.name;
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      alarm(60);  // a hang ends the child, and the parent sees the signal
      int status = child_ok;
      try {
        if (!drain_numbered(*reader, c.taken_before, count)) status = child_wrong_objects;
        reader.reset();
      } catch (const std::exception&) {
        status = child_error;
      }
      _exit(status);
    }
    EXPECT_TRUE(drain_numbered(*reader, c.taken_before, count)) << c.name << ": parent";
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << c.name << ": the child hung or crashed, status " << status;
    if (WIFEXITED(status)) {
      EXPECT_EQ(WEXITSTATUS(status), child_ok) << c.name;
    }
  }
}
