#pragma once
// Stream reader: decodes a binary trace record stream into trace objects and
// hands them out oldest first. Before it hands out an object it decodes
// until a full window of objects waits undelivered (or the data ends), so
// that the records following an instruction's issue record have completed
// the instruction before anybody sees it.
//
// The object handed out is one et_object_t of the reader's, filled from the
// oldest object of the window. Everything runs in the caller's thread, and
// nothing is read before the first call.
//
// A regular file is decoded a batch of objects ahead of the window, so that the decoding loop runs
// long stretches at a time; each object is still handed out exactly as the window rule leaves it.
// The caller's own steps (parse_more, get_bits, and init after objects were
// asked for) find the stream where a reader decoding one object at a time
// would stand: the first of them decodes the file again from its start up to
// there, once, and from then on the reader decodes one object at a time.
// Any other input (a pipe, a stream) is decoded one object at a time from
// the start.
//
// A record the decoder cannot take ends the decoding like the end of the
// data: the objects made before it are still handed out, then its error is
// thrown, and from the moment a reader decoding one object at a time would
// have met it, every step throws it too. Its NOTE line goes to standard
// output at that moment, before the error leaves the reader, once.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "etrace/records/et_object.h"
#include "etrace/stream/et_reader.h"
#include "etrace/stream/et_stream_geometry.h"

class mh_swt_reader_t : public et_reader_t {
public:
  // Objects decoded ahead: the look-ahead window.
  static constexpr std::size_t window = 131072;
  // The window's former name, for code written against it.
  [[deprecated("the look-ahead window: use window")]] static constexpr std::size_t ring_slots =
      window;
  // Harts 0 to max_harts-1 can be selected.
  static constexpr unsigned max_harts = 8;

  // Opens the trace file at path, then runs init(). hart_mask bit n selects
  // hart n; the skip flags drop RVT, L2T and DCT messages. Throws
  // std::runtime_error for a geometry the stream cannot have
  // (et_stream_geometry_t::check), before the file is opened, and when the
  // file cannot be opened.
  mh_swt_reader_t(const std::string& path, unsigned long hart_mask, bool skip_rvt, bool skip_l2t,
                  bool skip_dct, const et_stream_geometry_t& geometry);
  // Reads an open stream, which stays the caller's; bytes its buffer holds
  // already are read through it.
  mh_swt_reader_t(FILE* file, unsigned long hart_mask, bool skip_rvt, bool skip_l2t, bool skip_dct,
                  const et_stream_geometry_t& geometry);
  // The same with the geometry's values one by one.
  mh_swt_reader_t(const std::string& path, unsigned long hart_mask, bool skip_rvt, bool skip_l2t,
                  bool skip_dct, int xlen, int flen, unsigned long paddr_width,
                  unsigned long irf_data_width, unsigned long cl_width, unsigned long cl_chunks,
                  bool poison_enable);
  mh_swt_reader_t(FILE* file, unsigned long hart_mask, bool skip_rvt, bool skip_l2t, bool skip_dct,
                  int xlen, int flen, unsigned long paddr_width, unsigned long irf_data_width,
                  unsigned long cl_width, unsigned long cl_chunks, bool poison_enable);
  ~mh_swt_reader_t() override;

  // Empties the piid tables of the selected harts and the window: the
  // objects made but not handed out are dropped, and a later record for an
  // instruction issued before finds none. Each hart's last uiid, the running
  // cycle and the current hart stay, and the decoding goes on from where a
  // reader decoding one object at a time stands (a regular file stops
  // decoding a batch ahead, as at a caller's own step). Run by the
  // constructor; a call before the first read changes nothing.
  void init();

  // The oldest undelivered object, or null once the trace is exhausted. A
  // record the reader cannot take ends the parsing: the objects made before
  // it are handed out first, then every call throws its std::runtime_error.
  // The object is the reader's and stays valid until the next call; every
  // field the stream did not deliver is zero.
  et_object_t* get_next_object() override;

  // The steps beneath get_next_object(), for a caller that takes part of the
  // stream itself; after a record the reader cannot take, each throws its
  // error.
  // Decodes records until a window of objects waits undelivered or the data
  // ends (std::underflow_error).
  void parse_more();
  // The next n bits (1 to 64) of the stream, least-significant first. Throws
  // std::underflow_error with an empty text when fewer than n bits are left,
  // and at every call after; std::invalid_argument for n outside 1 to 64.
  uint64_t get_bits(int n);

private:
  // The reader's state: its input, the decoding and the objects handed out
  // (mh_swt_reader.cpp).
  class state_t;
  std::unique_ptr<state_t> state_;
};
