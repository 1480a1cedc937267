/*
 * Opens mh_swt_reader_t readers over a trace file or over the same bytes in a memory stream, and
 * drains them into copied objects or an error text. The memory path finishes the builder and
 * copies its bytes into a private base that owns an fmemopen stream. Readers over a builder always
 * call finish() first, so the writer is closed before anything is read.
 */
#include "etrace_support/reader_harness.h"

#include <cstdio>
#include <stdexcept>

namespace et_test {
namespace {

// The stream in memory, made before the reader and closed after it.
class memory_stream_t {
protected:
  // bytes_ is declared before stream_, so the copy exists when fmemopen takes its buffer, and that
  // buffer lives as long as the stream.
  explicit memory_stream_t(const std::vector<uint8_t>& bytes)
      : bytes_(bytes), stream_(fmemopen(bytes_.data(), bytes_.size(), "rb")) {
    if (stream_ == nullptr) throw std::runtime_error("fmemopen failed");
  }
  // This runs after the reader base is destroyed, because bases are destroyed in reverse order of
  // construction.
  ~memory_stream_t() { std::fclose(stream_); }

  std::vector<uint8_t> bytes_;
  FILE* stream_;
};

// memory_stream_t comes first in the base list, so stream_ is open before the mh_swt_reader_t
// constructor receives it.
class memory_reader_t : private memory_stream_t, public mh_swt_reader_t {
public:
  memory_reader_t(const std::vector<uint8_t>& bytes, const trace_config_t& c,
                  const reader_options_t& o)
      : memory_stream_t(bytes),
        mh_swt_reader_t(stream_, o.hart_mask, o.skip_rvt, o.skip_l2t, o.skip_dct, c.geometry()) {}
};

}  // namespace

std::unique_ptr<mh_swt_reader_t> open_reader(const std::string& path, const trace_config_t& c,
                                             const reader_options_t& o) {
  return std::make_unique<mh_swt_reader_t>(path, o.hart_mask, o.skip_rvt, o.skip_l2t, o.skip_dct,
                                           c.geometry());
}

std::string source_name(const ::testing::TestParamInfo<source_t>& info) {
  return info.param == source_t::file ? "File" : "Memory";
}

std::unique_ptr<mh_swt_reader_t> open_reader(trace_builder_t& trace, const reader_options_t& o,
                                             source_t source) {
  // Both paths need the closed file; trace.bytes() calls finish() again, which only returns the
  // path.
  const std::string& path = trace.finish();
  if (source == source_t::memory)
    return std::make_unique<memory_reader_t>(trace.bytes(), trace.config(), o);
  return open_reader(path, trace.config(), o);
}

std::unique_ptr<mh_swt_reader_t> open_reader(trace_builder_t& trace, source_t source) {
  return open_reader(trace, {}, source);
}

std::vector<et_object_t> read_all(et_reader_t& reader) {
  std::vector<et_object_t> objects;
  while (const et_object_t* object = reader.get_next_object()) objects.push_back(*object);
  return objects;
}

std::vector<et_object_t> read_all(trace_builder_t& trace, const reader_options_t& o) {
  return read_all(*open_reader(trace, o));
}

std::string read_error(et_reader_t& reader) {
  // std::underflow_error is a std::runtime_error and is caught too; other exceptions pass through,
  // and a full read returns "(no error)".
  try {
    read_all(reader);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "(no error)";
}

void write_numbered_rvts(trace_builder_t& trace, uint64_t count) {
  // Word k holds k, for k from 0 to count-1.
  for (uint64_t k = 0; k < count; ++k) trace.rvt(k);
}

}  // namespace et_test
