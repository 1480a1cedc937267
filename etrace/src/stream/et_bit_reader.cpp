#include "et_bit_reader.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "et_chunk_ring.h"

const uint8_t et_bit_reader_t::no_data_[16] = {};

et_bit_reader_t::et_bit_reader_t(FILE* input, const std::string& path, bool input_is_ours)
    // A stream handed over part-way reports positions in the whole file; a
    // pipe has no position and counts from 0.
    : start_offset_(std::max(0L, ftell(input))) {
  chunks_.reset(new et_chunk_ring_t(input, path, start_offset_, input_is_ours));
}

bool et_bit_reader_t::reads_regular_file() const { return chunks_->reads_regular_file(); }

void et_bit_reader_t::rewind() {
  chunks_->rewind();
  data_ = no_data_;
  pos_ = end_ = 0;
  buffer_start_ = 0;
  at_eof_ = false;
}

et_bit_reader_t::~et_bit_reader_t() = default;

et_bit_cursor_t et_bit_reader_t::fill(et_bit_cursor_t cursor, unsigned n) {
  // A chunk from a pipe holds what was there, which may be less than n bits.
  while (!at_eof_ && cursor.pos_ + n > cursor.end_) {
    // Carry the unread bytes (the current partial byte included) over to
    // the front of the next chunk.
    const std::size_t first = cursor.pos_ >> 3;
    const std::size_t kept = (cursor.end_ >> 3) - first;
    const et_chunk_ring_t::chunk_t chunk = chunks_->next();
    uint8_t* const data = chunk.data - kept;
    std::memcpy(data, cursor.data_ + first, kept);
    buffer_start_ += first;
    cursor.data_ = data;
    cursor.pos_ &= 7;
    cursor.end_ = (kept + chunk.size) * 8;
    at_eof_ = chunk.last;
    store(cursor);
  }
  if (cursor.pos_ + n > cursor.end_) {
    // The bits left are lost: the data has ended for every read after this
    // one too, from whatever position it starts.
    cursor.pos_ = cursor.end_;
    store(cursor);
    throw std::underflow_error("");
  }
  return cursor;
}

long et_bit_reader_t::block_position(et_bit_cursor_t cursor) {
  const uint64_t bits_used = buffer_start_ * 8 + cursor.pos_;
  constexpr uint64_t block_bytes = et_chunk_ring_t::block_bytes;
  const uint64_t block_end = (bits_used + block_bytes * 8 - 1) / (block_bytes * 8) * block_bytes;
  if (buffer_start_ + cursor.end_ / 8 < block_end) {
    // Load up to the block's end, or as far as the data goes.
    try {
      fill(cursor, unsigned(block_end * 8 - bits_used));
    } catch (const std::underflow_error&) {
    }
  }
  const uint64_t bytes_read = buffer_start_ + end_ / 8;
  return start_offset_ + long(std::min(block_end, bytes_read));
}
