#include "etrace/mh_swt_reader.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <stdexcept>

#include "stream/et_decode_ahead.h"
#include "stream/et_record_decoder.h"

// The reader's state: its input, the decoder and its ring, how far it
// decodes ahead, and how far the objects have been handed out.
class mh_swt_reader_t::state_t {
public:
  using slot_t = et_record_decoder_t::slot_t;
  using step_t = et_decode_ahead_t::step_t;

  // Opens and owns the file at path, or borrows a stream (path "unknown").
  state_t(const std::string& path, FILE* borrowed, unsigned long hart_mask, bool skip_rvt,
          bool skip_l2t, bool skip_dct, const et_stream_geometry_t& geometry)
      : geometry_(checked(geometry)),
        input_(path, borrowed),
        decoder_(input_.file, path, geometry_, hart_mask, skip_rvt, skip_l2t, skip_dct,
                 input_.owned),
        ahead_(decoder_.reads_regular_file()) {
    init();
  }

  void init();
  et_object_t* next_object();
  void parse_more();
  uint64_t get_bits(int n);

private:
  // The file; closed on destruction when owned.
  struct input_t {
    input_t(const std::string& path, FILE* borrowed);
    ~input_t();
    input_t(const input_t&) = delete;
    input_t& operator=(const input_t&) = delete;

    FILE* file = nullptr;
    bool owned = false;
  };

  static et_stream_geometry_t checked(const et_stream_geometry_t& geometry) {
    geometry.check();
    return geometry;
  }
  // Decodes up to target objects; the end of the data or a failure ends the
  // decoding.
  void decode(uint64_t target);
  // A record that could not be taken: kept for every later step.
  void fail();
  // Decodes the stream again from its start up to again_to objects (0: not
  // at all), where a reader decoding one object at a time stands.
  void decode_again(uint64_t again_to);
  // Before a caller's own step: decodes again as `ahead_` says, then throws
  // the error met.
  void begin_own_step(uint64_t again_to);
  void rethrow_failure() const {
    if (failure_) std::rethrow_exception(failure_);
  }
  // Writes the NOTE line of the failure on standard output, once.
  void write_note();

  // Declared in this order so that the geometry is checked before the file
  // is opened.
  const et_stream_geometry_t geometry_;
  input_t input_;
  et_record_decoder_t decoder_;
  et_decode_ahead_t ahead_;

  uint64_t handed_ = 0;     // objects handed out
  uint64_t next_call_ = 0;  // handed_ at which next_object decodes again
  bool ended_ = false;      // the data has ended, or a record could not be taken
  std::exception_ptr failure_;
  // The failure's NOTE line, written once note_call_ objects have been
  // handed out: at the call in which one-at-a-time decoding meets it.
  std::string note_;
  uint64_t note_call_ = 0;
  bool note_written_ = false;

  slot_t* hand_at_ = nullptr;  // the slot of object handed_
  // The uiid of each hart's next instruction handed out: instructions are
  // made, and handed out, in uiid order, so slots need not keep it.
  uint64_t next_uiid_out_[max_harts] = {};
  // The object handed out, and the kind it was last filled as.
  uint8_t expanded_kind_ = et_object_t::KIND_NONE;
  // On cache lines of its own: it is cleared and filled at every object.
  alignas(64) et_object_t object_;
};

// ---------------------------------------------------------------------------
// Construction

mh_swt_reader_t::state_t::input_t::input_t(const std::string& path, FILE* borrowed)
    : file(borrowed) {
  if (borrowed != nullptr) return;
  int fd;  // the stream's own, closed with it
  file = open_trace(path, fd);
  owned = true;
}

mh_swt_reader_t::state_t::input_t::~input_t() {
  if (owned) fclose(file);
}

mh_swt_reader_t::mh_swt_reader_t(const std::string& path, unsigned long hart_mask, bool skip_rvt,
                                 bool skip_l2t, bool skip_dct, const et_stream_geometry_t& geometry)
    : et_reader_t(path),
      state_(std::make_unique<state_t>(path, nullptr, hart_mask, skip_rvt, skip_l2t, skip_dct,
                                       geometry)) {}

mh_swt_reader_t::mh_swt_reader_t(FILE* file, unsigned long hart_mask, bool skip_rvt, bool skip_l2t,
                                 bool skip_dct, const et_stream_geometry_t& geometry)
    : et_reader_t("unknown") {
  if (file == nullptr) throw std::invalid_argument("mh_swt_reader_t: null trace stream");
  state_ = std::make_unique<state_t>(path, file, hart_mask, skip_rvt, skip_l2t, skip_dct, geometry);
}

mh_swt_reader_t::mh_swt_reader_t(const std::string& path, unsigned long hart_mask, bool skip_rvt,
                                 bool skip_l2t, bool skip_dct, int xlen, int flen,
                                 unsigned long paddr_width, unsigned long irf_data_width,
                                 unsigned long cl_width, unsigned long cl_chunks,
                                 bool poison_enable)
    : mh_swt_reader_t(path, hart_mask, skip_rvt, skip_l2t, skip_dct,
                      et_stream_geometry_t{xlen, flen, paddr_width, irf_data_width, cl_width,
                                           cl_chunks, poison_enable}) {}

mh_swt_reader_t::mh_swt_reader_t(FILE* file, unsigned long hart_mask, bool skip_rvt, bool skip_l2t,
                                 bool skip_dct, int xlen, int flen, unsigned long paddr_width,
                                 unsigned long irf_data_width, unsigned long cl_width,
                                 unsigned long cl_chunks, bool poison_enable)
    : mh_swt_reader_t(file, hart_mask, skip_rvt, skip_l2t, skip_dct,
                      et_stream_geometry_t{xlen, flen, paddr_width, irf_data_width, cl_width,
                                           cl_chunks, poison_enable}) {}

mh_swt_reader_t::~mh_swt_reader_t() = default;

void mh_swt_reader_t::init() { state_->init(); }
et_object_t* mh_swt_reader_t::get_next_object() { return state_->next_object(); }
void mh_swt_reader_t::parse_more() { state_->parse_more(); }
uint64_t mh_swt_reader_t::get_bits(int n) { return state_->get_bits(n); }

// The window is emptied where a reader decoding one object at a time would
// have it: the objects made are taken as handed out, and the instructions
// that come next take their uiids on from the last ones issued.
void mh_swt_reader_t::state_t::init() {
  decode_again(ahead_.before(step_t::init, handed_).again_to);
  decoder_.forget_open_insns();
  handed_ = next_call_ = decoder_.made();
  hand_at_ = decoder_.next_slot();
  for (unsigned h = 0; h < max_harts; ++h) next_uiid_out_[h] = uint64_t(decoder_.last_uiid(h) + 1);
}

// ---------------------------------------------------------------------------
// The calls

et_object_t* mh_swt_reader_t::state_t::next_object() {
  ahead_.handing(handed_);
  if (handed_ == next_call_) {
    if (!ended_) decode(ahead_.next_object_to(handed_));
    const uint64_t available =
        ended_ ? decoder_.made() : et_decode_ahead_t::released(decoder_.made());
    if (ended_ && handed_ >= note_call_) write_note();
    if (available <= handed_) {
      rethrow_failure();
      return nullptr;
    }
    // The objects up to the next decoding, or up to the NOTE line's call,
    // are handed out without coming here.
    next_call_ = available;
    if (!note_.empty() && note_call_ > handed_) next_call_ = std::min(next_call_, note_call_);
  }
  const slot_t& slot = *hand_at_;
  const uint64_t uiid = slot.kind == et_object_t::KIND_INSN
                            ? next_uiid_out_[et_record_decoder_t::hart_of(slot)]++
                            : 0;
  decoder_.expand(slot, uiid, object_, expanded_kind_);
  ++handed_;
  hand_at_ = decoder_.slot_after(hand_at_, 1);
  // A slot is handed out long after it was made, a whole window (24 MB) of
  // writes later, so it has left the caches. Fetching it a few objects ahead
  // hides the memory latency from expand.
  decoder_.prefetch_ahead<0>(hand_at_);
  return &object_;
}

void mh_swt_reader_t::state_t::parse_more() {
  const et_decode_ahead_t::reach_t reach = ahead_.before(step_t::parse_more, handed_);
  begin_own_step(reach.again_to);
  decode(reach.to);
  write_note();
  rethrow_failure();
  if (decoder_.made() != reach.to) throw std::underflow_error("");
}

uint64_t mh_swt_reader_t::state_t::get_bits(int n) {
  if (n < 1 || n > 64)
    throw std::invalid_argument("mh_swt_reader_t::get_bits: " + std::to_string(n) +
                                " bits asked for, 1 to 64 can be had");
  begin_own_step(ahead_.before(step_t::get_bits, handed_).again_to);
  return decoder_.get_bits(n);
}

// ---------------------------------------------------------------------------
// The decoding

void mh_swt_reader_t::state_t::decode(uint64_t target) {
  try {
    decoder_.decode_until(target);
  } catch (const std::underflow_error&) {
    // The end of the data: what the ring holds is still handed out.
    ended_ = true;
  } catch (...) {
    fail();
  }
}

void mh_swt_reader_t::state_t::fail() {
  failure_ = std::current_exception();
  note_ = decoder_.take_note();
  // One object at a time, the record is met in the call that hands out the
  // first object it leaves without a full window.
  note_call_ = et_decode_ahead_t::released(decoder_.made());
  ended_ = true;
}

// The objects handed out so far and the count of them stay as they are;
// decoding the same bytes again gives the same objects.
void mh_swt_reader_t::state_t::decode_again(uint64_t again_to) {
  if (again_to == 0) return;
  next_call_ = handed_;
  decoder_.restart();
  failure_ = nullptr;
  note_.clear();
  ended_ = false;
  decode(again_to);
  if (note_written_) note_.clear();  // the calls so far have written it
}

void mh_swt_reader_t::state_t::begin_own_step(uint64_t again_to) {
  decode_again(again_to);
  write_note();
  rethrow_failure();
}

void mh_swt_reader_t::state_t::write_note() {
  if (note_.empty()) return;
  std::fputs(note_.c_str(), stdout);
  std::fflush(stdout);
  note_.clear();
  note_written_ = true;
}
