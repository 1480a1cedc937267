#pragma once
// Readers over traces made with trace_builder_t, and what reading them gives.
//
//   trace_builder_t trace;
//   trace.rvt(1).insn(make_insn(0, 0x10, 0x13));
//   std::vector<et_object_t> objects = read_all(trace);
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "etrace/mh_swt_reader.h"
#include "etrace_support/trace_builder.h"

namespace et_test {

constexpr unsigned long all_harts = 0xff;
constexpr std::size_t window = mh_swt_reader_t::window;

struct reader_options_t {
  unsigned long hart_mask = all_harts;
  bool skip_rvt = false;
  bool skip_l2t = false;
  bool skip_dct = false;
};

std::unique_ptr<mh_swt_reader_t> open_reader(const std::string& path, const trace_config_t& c,
                                             const reader_options_t& o = {});

// Where a reader takes the trace from: a regular file, which the reader
// decodes a batch ahead, or a stream in memory, which it decodes one object
// at a time, as it does a pipe.
enum class source_t { file, memory };

std::string source_name(const ::testing::TestParamInfo<source_t>& info);

std::unique_ptr<mh_swt_reader_t> open_reader(trace_builder_t& trace, const reader_options_t& o = {},
                                             source_t source = source_t::file);

std::unique_ptr<mh_swt_reader_t> open_reader(trace_builder_t& trace, source_t source);

// Every object of the trace, copied (the reader's pointers go stale).
std::vector<et_object_t> read_all(et_reader_t& reader);

std::vector<et_object_t> read_all(trace_builder_t& trace, const reader_options_t& o = {});

// The text of the std::runtime_error that reading the whole trace throws.
std::string read_error(et_reader_t& reader);

// Objects are RVT words numbered in stream order.
void write_numbered_rvts(trace_builder_t& trace, uint64_t count);

}  // namespace et_test
