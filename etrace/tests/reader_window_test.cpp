#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "etrace/mh_swt_reader.h"
#include "etrace_support/reader_harness.h"
#include "etrace_support/trace_builder.h"
#include "stream/et_record_decoder.h"

using et_test::make_insn;
using et_test::open_reader;
using et_test::read_all;
using et_test::source_name;
using et_test::source_t;
using et_test::trace_builder_t;
using et_test::window;
using et_test::write_numbered_rvts;

// ---------------------------------------------------------------------------
// The look-ahead ring

class ReaderRing : public ::testing::TestWithParam<source_t> {};

TEST_P(ReaderRing, FullRingIsDecodedOnFirstCallAndDrained) {
  trace_builder_t trace;
  write_numbered_rvts(trace, window);
  auto reader = open_reader(trace, GetParam());
  uint64_t k = 0;
  while (const et_object_t* object = reader->get_next_object()) {
    ASSERT_EQ(object->rvt.data, k);
    ++k;
  }
  EXPECT_EQ(k, window);
  EXPECT_EQ(reader->get_next_object(), nullptr);
}

// The object after a full window is decoded once the first one has been
// handed out, in its place, and no further: a record behind it that prints a
// NOTE when decoded shows how far each call has read.
TEST_P(ReaderRing, OneObjectMoreIsDecodedOnceTheFirstIsHandedOut) {
  trace_builder_t trace;
  write_numbered_rvts(trace, window + 1);
  trace.writer().record_swt_cm(7, 0x80, false, false, 0, false);  // no issue record
  auto reader = open_reader(trace, GetParam());
  ::testing::internal::CaptureStdout();
  const et_object_t* first = reader->get_next_object();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->rvt.data, 0u);
  // Object 131072 is decoded now, where object 0 was; the record after it is not.
  ::testing::internal::CaptureStdout();
  const et_object_t* second = reader->get_next_object();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->rvt.data, 1u);
  EXPECT_EQ(second, first);  // the reader hands out one object, refilled at every call
  ::testing::internal::CaptureStdout();
  const et_object_t* third = reader->get_next_object();
  EXPECT_NE(::testing::internal::GetCapturedStdout(), "");
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->rvt.data, 2u);
  uint64_t k = 3;
  std::string error = "(no error)";
  try {
    while (const et_object_t* object = reader->get_next_object()) {
      ASSERT_EQ(object->rvt.data, k);
      ++k;
    }
  } catch (const std::runtime_error& e) {
    error = e.what();
  }
  EXPECT_EQ(k, window + 1);
  EXPECT_EQ(error.rfind("Missing issue record for piid", 0), 0u) << error;
}

// Instructions across the ring boundary are complete when handed out: the
// records after the last issue that fits are decoded by the next call.
TEST_P(ReaderRing, InstructionsAcrossTheBoundaryAreComplete) {
  trace_builder_t trace;
  for (uint64_t uiid = 0; uiid < window + 1; ++uiid) {
    et_insn_t insn = make_insn(uiid, uiid * 4, 0x13);
    insn.rd.data_valid = 1;
    insn.rd.data = uiid;
    trace.insn(insn);
  }
  auto reader = open_reader(trace, GetParam());
  uint64_t k = 0;
  while (const et_object_t* object = reader->get_next_object()) {
    ASSERT_EQ(object->insn.uiid, k);
    ASSERT_EQ(object->insn.committed, 1) << k;
    ASSERT_EQ(object->insn.rd.data, k);
    ++k;
  }
  EXPECT_EQ(k, window + 1);
}

// A record that comes after a newer object took its instruction's slot fails
// instead of landing on the newer object.
TEST_P(ReaderRing, RecordForInstructionThatLeftTheWindowFails) {
  struct case_t {
    uint64_t objects_between;
    bool committed_when_handed_out;
    bool fails;
  } cases[] = {// The commit record is read before the instruction is handed out.
               {window - 2, true, false},
               // Handed out first; its slot still holds it, so the late record
               // completes it in place.
               {window - 1, false, false},
               // A newer object now lives in the slot.
               {window, false, true},
               {window + 1, false, true}};
  for (const case_t& c : cases) {
    trace_builder_t trace;
    trace.tsd1(4).issue(make_insn(0, 0, 0x13));
    write_numbered_rvts(trace, c.objects_between);
    trace.writer().record_swt_cm(0, 0x40, false, false, 0, false);
    auto reader = open_reader(trace, GetParam());
    std::string error = "(no error)";
    const et_object_t* first = reader->get_next_object();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->insn.committed != 0, c.committed_when_handed_out) << c.objects_between;
    uint64_t handed_out = 1;
    try {
      while (reader->get_next_object()) ++handed_out;
    } catch (const std::runtime_error& e) {
      error = e.what();
    }
    // The issue record and every word before the late record reach the caller.
    EXPECT_EQ(handed_out, 1 + c.objects_between);
    if (c.fails) {
      EXPECT_EQ(error,
                "Record for an instruction that has left the look-ahead window: current record: "
                "SWT_CM, cycle: 4, hart: 0, piid: 0, window: 131072 objects")
          << c.objects_between;
    } else {
      EXPECT_EQ(error, "(no error)") << c.objects_between;
    }
  }
}

// Past the window the ring's slots are reused; objects stay in order and
// complete, each instruction's late records included, however far the
// decoding has run ahead of the caller.
TEST_P(ReaderRing, ObjectsStayInOrderOverManyRounds) {
  const uint64_t count = 3 * et_record_decoder_t::capacity + 5;
  trace_builder_t trace;
  for (uint64_t uiid = 0; uiid < count; ++uiid) {
    et_insn_t insn = make_insn(uiid, uiid * 4, 0x13);
    insn.rd.data_valid = 1;
    insn.rd.data = ~uiid;
    if (uiid % 3 == 0) trace.rvt(uiid);
    trace.insn(insn);
  }
  auto reader = open_reader(trace, GetParam());
  uint64_t insns = 0, rvts = 0;
  while (const et_object_t* object = reader->get_next_object()) {
    if (object->kind == et_object_t::KIND_RVT) {
      ASSERT_EQ(object->rvt.data, 3 * rvts);
      ASSERT_EQ(rvts * 3, insns);  // right before its instruction
      ++rvts;
      continue;
    }
    ASSERT_EQ(object->insn.uiid, insns);
    ASSERT_EQ(object->insn.pc, insns * 4);
    ASSERT_EQ(object->insn.rd.data, ~insns);
    ASSERT_EQ(object->insn.committed, 1);
    ++insns;
  }
  EXPECT_EQ(insns, count);
  EXPECT_EQ(rvts, (count + 2) / 3);
}

// A reader may be dropped at any point: before its first call, part-way
// through and after the end. None of these may hang or leak.
TEST_P(ReaderRing, DroppedAtAnyPoint) {
  trace_builder_t trace;
  write_numbered_rvts(trace, 2 * et_record_decoder_t::capacity);
  trace.finish();
  for (const uint64_t taken : {uint64_t(0), uint64_t(1), uint64_t(window + 100),
                               uint64_t(2 * et_record_decoder_t::capacity + 1)}) {
    auto reader = open_reader(trace, GetParam());
    for (uint64_t k = 0; k < taken; ++k) {
      const et_object_t* object = reader->get_next_object();
      if (k < 2 * et_record_decoder_t::capacity) {
        ASSERT_NE(object, nullptr) << k;
        ASSERT_EQ(object->rvt.data, k);
      } else {
        ASSERT_EQ(object, nullptr);
      }
    }
  }
}

// init() before the first read leaves the reader as it was made.
TEST_P(ReaderRing, InitBeforeTheFirstReadChangesNothing) {
  trace_builder_t trace;
  write_numbered_rvts(trace, window + 5);
  auto reader = open_reader(trace, GetParam());
  reader->init();
  reader->init();
  const std::vector<et_object_t> objects = read_all(*reader);
  ASSERT_EQ(objects.size(), window + 5);
  for (uint64_t k = 0; k < objects.size(); ++k) ASSERT_EQ(objects[k].rvt.data, k);
}

INSTANTIATE_TEST_SUITE_P(Sources, ReaderRing, ::testing::Values(source_t::file, source_t::memory),
                         source_name);
