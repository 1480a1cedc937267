// The record decoder alone: how far each call decodes, the NOTE line kept
// with its error, and the same objects after a restart.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "etrace/stream/et_record.h"
#include "stream/et_record_decoder.h"
#include "etrace_support/trace_builder.h"

using et_test::make_insn;
using et_test::trace_builder_t;

namespace {

// A decoder of the trace's file, every hart selected.
class decoder_of_t {
public:
  explicit decoder_of_t(trace_builder_t& trace)
      : file_(std::fopen(trace.finish().c_str(), "rb")),
        decoder(file_, trace.path(), trace.config().geometry(), 0xff, false, false, false, true) {}
  ~decoder_of_t() { std::fclose(file_); }

private:
  FILE* file_;

public:
  et_record_decoder_t decoder;
};

// Objects 0 to n - 1 as their one-line texts.
std::vector<std::string> texts(const et_record_decoder_t& decoder, uint64_t n) {
  std::vector<std::string> out;
  et_object_t object{};
  uint8_t kind = et_object_t::KIND_NONE;
  uint64_t uiid = 0;
  et_record_decoder_t::slot_t* slot = decoder.ring();
  for (uint64_t k = 0; k < n; ++k, slot = decoder.slot_after(slot, 1)) {
    decoder.expand(*slot, uiid, object, kind);
    if (object.kind == et_object_t::KIND_INSN) {
      ++uiid;
      out.push_back(object.insn.to_string());
    } else {
      out.push_back(object.rvt.to_string());
    }
  }
  return out;
}

}  // namespace

TEST(RecordDecoder, DecodesToTheTargetAndNoFurther) {
  trace_builder_t trace;
  for (uint64_t k = 0; k < 10; ++k) trace.rvt(k);
  decoder_of_t d(trace);
  ASSERT_NO_THROW(d.decoder.decode_until(3));
  EXPECT_EQ(d.decoder.made(), 3u);
  ASSERT_NO_THROW(d.decoder.decode_until(3));
  EXPECT_EQ(d.decoder.made(), 3u);
  ASSERT_NO_THROW(d.decoder.decode_until(10));
  EXPECT_THROW(d.decoder.decode_until(11), std::underflow_error);
  EXPECT_EQ(d.decoder.made(), 10u);
  const std::vector<std::string> objects = texts(d.decoder, 10);
  for (uint64_t k = 0; k < 10; ++k) {
    rvt_object_t rvt{};
    rvt.data = k;
    EXPECT_EQ(objects[k], rvt.to_string()) << k;
  }
}

// The NOTE line of a missing issue record is the caller's to write, once.
TEST(RecordDecoder, NoteKeptWithItsError) {
  trace_builder_t trace;
  trace.insn(make_insn(0, 0, 0x13))
      .advance(5)
      .writer()
      .record_swt_cm(3, 0x80, false, false, 0, false);
  decoder_of_t d(trace);
  EXPECT_EQ(d.decoder.take_note(), "");
  EXPECT_THROW(d.decoder.decode_until(2), std::runtime_error);
  EXPECT_EQ(d.decoder.made(), 1u);
  EXPECT_EQ(d.decoder.take_note(),
            "NOTE etrace/src/mh_swt_reader:270: SWT_CM: cycle: 5, hid: 0, missing issue record "
            "for piid 0x3\n");
  EXPECT_EQ(d.decoder.take_note(), "");
}

// Decoding the file again from its start gives the same objects, the ring's
// second round and the piid tables included.
TEST(RecordDecoder, RestartGivesTheSameObjects) {
  const uint64_t count = et_record_decoder_t::capacity + 300;
  trace_builder_t trace;
  for (uint64_t u = 0; u < count; ++u) {
    et_insn_t insn = make_insn(u, 0x1000 + 4 * u, 0x13);
    insn.rd.addr_valid = insn.rd.data_valid = 1;
    insn.rd.addr = uint8_t(u % 32);
    insn.rd.data = u * 7;
    trace.insn(insn);
  }
  decoder_of_t d(trace);
  ASSERT_NO_THROW(d.decoder.decode_until(count - 100));
  ASSERT_NO_THROW(d.decoder.decode_until(count - 10));
  const std::vector<std::string> first = texts(d.decoder, 1000);
  d.decoder.restart();
  EXPECT_EQ(d.decoder.made(), 0u);
  ASSERT_NO_THROW(d.decoder.decode_until(count - 10));
  EXPECT_EQ(texts(d.decoder, 1000), first);
  EXPECT_THROW(d.decoder.decode_until(count + 1), std::underflow_error);
  EXPECT_EQ(d.decoder.made(), count);
}
