#pragma once
// How far the stream reader decodes before each step of its caller.
//
// A regular file is decoded a batch of objects beyond the look-ahead window,
// so that the decoding loop runs long stretches at a time; any other input
// one object at a time, as far as the window needs. Both hand out the same
// objects. A caller's own step (parse_more, get_bits, or init once objects
// have been asked for) finds the stream where a reader decoding one object
// at a time would stand: the first of them has the file decoded again from
// its start up to there, and from then on the reader decodes one object at
// a time.
#include <cstddef>
#include <cstdint>

#include "etrace/mh_swt_reader.h"

class et_decode_ahead_t {
public:
  // Objects decoded ahead of the one handed out: the look-ahead window.
  static constexpr std::size_t window = mh_swt_reader_t::window;
  // Objects decoded beyond the window, in one go, while batching.
  static constexpr std::size_t batch = 10240;
  // The slots of the ring that holds them.
  static constexpr std::size_t capacity = window + batch;

  // A step of the reader's caller.
  enum class step_t { next_object, parse_more, get_bits, init };

  // How far to decode before a step: first again from the stream's start up
  // to again_to objects made (0: not again), then on up to `to` objects made
  // (0: no further).
  struct reach_t {
    uint64_t again_to;
    uint64_t to;
  };

  // batching: the input is a regular file, which can be decoded ahead, and
  // again from its start.
  explicit et_decode_ahead_t(bool batching) : lead_(batching ? capacity : window) {}

  // Before `step`, with `handed` objects handed out so far.
  reach_t before(step_t step, uint64_t handed) {
    switch (step) {
      case step_t::next_object:
        handing(handed);
        return {0, next_object_to(handed)};
      case step_t::parse_more: return {stop_batching(), handed + window};
      case step_t::get_bits: return {stop_batching(), 0};
      case step_t::init: return {one_at_a_time_to_ != 0 ? stop_batching() : 0, 0};
    }
    return {0, 0};
  }

  // The two halves of before(next_object), for the reader's hot path, where
  // the second is needed only when it decodes: every call counts toward
  // where one object at a time would stand, ...
  void handing(uint64_t handed) { one_at_a_time_to_ = handed + window; }
  // ... and a call that decodes goes this far.
  uint64_t next_object_to(uint64_t handed) const { return handed + lead_; }

  // The objects that may be handed out once `made` objects have been made:
  // those with a full window after them.
  static uint64_t released(uint64_t made) { return made >= window ? made - window + 1 : 0; }

private:
  // Where one object at a time would stand, when the batches end here and
  // objects have been asked for; else 0.
  uint64_t stop_batching() {
    const bool batching = lead_ != window;
    lead_ = window;
    return batching ? one_at_a_time_to_ : 0;
  }

  // Objects decoded ahead of the next one handed out: the window, and a
  // batch beyond it while batching. Added, not chosen, on every call.
  uint64_t lead_;
  // How far a reader decoding one object at a time would have decoded after
  // the calls of get_next_object so far: to this many objects (or the end);
  // 0 before the first.
  uint64_t one_at_a_time_to_ = 0;
};
