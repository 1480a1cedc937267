// How far the stream reader decodes before each step of its caller, without
// a file: a batch ahead of the window until the caller takes a step of its
// own, then where a reader decoding one object at a time stands.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "stream/et_decode_ahead.h"

namespace {

using step_t = et_decode_ahead_t::step_t;
constexpr uint64_t window = et_decode_ahead_t::window;
constexpr uint64_t capacity = et_decode_ahead_t::capacity;

// A step with the objects handed out before it, and how far it is to decode.
struct call_t {
  step_t step;
  uint64_t handed;
  uint64_t again_to;
  uint64_t to;
};

const char* step_name(step_t step) {
  static const char* const names[] = {"next_object", "parse_more", "get_bits", "init"};
  return names[int(step)];
}

}  // namespace

TEST(DecodeAhead, HowFarEachStepDecodes) {
  struct case_t {
    const char* name;
    bool batching;
    std::vector<call_t> calls;
  } cases[] = {
      {"one object at a time: a window after the objects handed out",
       false,
       {{step_t::next_object, 0, 0, window},
        {step_t::next_object, 1, 0, 1 + window},
        {step_t::parse_more, 2, 0, 2 + window},
        {step_t::get_bits, 2, 0, 0},
        {step_t::init, 3, 0, 0},
        {step_t::next_object, 3, 0, 3 + window}}},
      {"a batch beyond the window, until the caller's bits",
       true,
       {{step_t::next_object, 0, 0, capacity},
        {step_t::next_object, 7, 0, 7 + capacity},
        {step_t::get_bits, 8, 7 + window, 0},
        {step_t::next_object, 8, 0, 8 + window},
        {step_t::get_bits, 9, 0, 0}}},
      {"parse_more after an object",
       true,
       {{step_t::next_object, 0, 0, capacity},
        {step_t::parse_more, 1, window, 1 + window},
        {step_t::next_object, 1, 0, 1 + window}}},
      {"init before any object changes nothing",
       true,
       {{step_t::init, 0, 0, 0}, {step_t::init, 0, 0, 0}, {step_t::next_object, 0, 0, capacity}}},
      {"init after objects",
       true,
       {{step_t::next_object, 0, 0, capacity},
        {step_t::next_object, 1, 0, 1 + capacity},
        {step_t::init, 2, 1 + window, 0},
        {step_t::next_object, 5, 0, 5 + window},
        {step_t::init, 6, 0, 0}}},
      {"the caller's bits before any object: nothing to decode again",
       true,
       {{step_t::get_bits, 0, 0, 0}, {step_t::next_object, 0, 0, window}}},
      {"parse_more before any object",
       true,
       {{step_t::parse_more, 0, 0, window}, {step_t::next_object, 0, 0, window}}},
  };
  for (const case_t& c : cases) {
    et_decode_ahead_t ahead(c.batching);
    for (std::size_t k = 0; k < c.calls.size(); ++k) {
      const call_t& call = c.calls[k];
      const et_decode_ahead_t::reach_t reach = ahead.before(call.step, call.handed);
      EXPECT_EQ(reach.again_to, call.again_to)
          << c.name << ", call " << k << " " << step_name(call.step);
      EXPECT_EQ(reach.to, call.to) << c.name << ", call " << k << " " << step_name(call.step);
    }
  }
}

// An object is released once the window after it is full.
TEST(DecodeAhead, ObjectsReleasedByTheWindow) {
  const uint64_t cases[][2] = {{0, 0}, {1, 0}, {window - 1, 0}, {window, 1}, {window + 5, 6}};
  for (const auto& c : cases) EXPECT_EQ(et_decode_ahead_t::released(c[0]), c[1]) << c[0];
}
