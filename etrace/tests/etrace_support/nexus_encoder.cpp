/*
 * Packs Nexus messages into bytes whose upper six bits carry message data (MDO) and whose low two
 * bits carry MSEO framing. push emits one byte and clears the partial state. put feeds fixed-width
 * fields into partial_ one bit at a time, and var_bytes fills what is left of that byte and then
 * whole bytes. message chains tcode, SRC, fields, TSTAMP and end, and a message must be ended
 * before the next tcode.
 */
#include "etrace_support/nexus_encoder.h"

#include <stdexcept>

namespace et_test {

void nexus_encoder_t::push(uint8_t mdo, uint8_t mseo) {
  // MDO goes in bits 7..2 and MSEO in bits 1..0; e.g. mdo 5 with mseo 1 gives 0x15.
  bytes_.push_back(static_cast<uint8_t>((mdo & 0x3F) << 2 | mseo));
  partial_ = 0;
  used_ = 0;
}

nexus_encoder_t& nexus_encoder_t::tcode(unsigned tcode) {
  // A partly filled byte here means a fixed field was left open without end().
  if (used_ != 0) throw std::logic_error("previous Nexus message not ended");
  push(static_cast<uint8_t>(tcode), 0);
  return *this;
}

nexus_encoder_t& nexus_encoder_t::put(nexus_value_t field) {
  if (field.width == 0) return var_bytes(field.value, 1);
  for (unsigned i = 0; i < field.width; ++i) {
    const uint64_t bit = i < 64 ? (field.value >> i) & 1 : 0;
    partial_ = static_cast<uint8_t>(partial_ | bit << used_);
    // A full byte of fixed-field bits goes out with MSEO 0; e.g. a 2-bit SRC after the TCODE
    // leaves used_ at 2 for the next field.
    if (++used_ == 6) push(partial_, 0);
  }
  return *this;
}

nexus_encoder_t& nexus_encoder_t::var_bytes(uint64_t value, unsigned min_bytes) {
  // The field takes what is left of a partly used byte, then whole bytes.
  unsigned bytes = 0;
  for (;;) {
    // e.g. with used_ 2, value 0x25 puts 5 in the upper four MDO bits of this byte with MSEO 0,
    // then 2 in a new byte with MSEO 1.
    const unsigned room = 6 - used_;
    partial_ = static_cast<uint8_t>(partial_ | (value & ((1u << room) - 1)) << used_);
    value = room < 64 ? value >> room : 0;
    ++bytes;
    // bytes is counted before the test, so a zero value still takes one byte.
    if (value == 0 && bytes >= min_bytes) {
      push(partial_, 1);
      return *this;
    }
    push(partial_, 0);
  }
}

nexus_encoder_t& nexus_encoder_t::end() {
  // A pending partial byte closes with MSEO 3; otherwise the last byte's MSEO is raised to 3; an
  // empty buffer gets nothing.
  if (used_ != 0)
    push(partial_, 3);
  else if (!bytes_.empty())
    bytes_.back() |= 3;
  return *this;
}

nexus_encoder_t& nexus_encoder_t::idle(unsigned count) {
  bytes_.insert(bytes_.end(), count, 0xFF);
  return *this;
}

nexus_encoder_t& nexus_encoder_t::raw(uint8_t byte) {
  bytes_.push_back(byte);
  return *this;
}

nexus_encoder_t& nexus_encoder_t::message(unsigned code, unsigned src,
                                          std::initializer_list<nexus_value_t> fields,
                                          std::optional<uint64_t> tstamp) {
  tcode(code);
  // SRC is written only when configured with a nonzero width; TSTAMP always comes last, as a
  // variable field.
  if (has_src_ && src_bits_ > 0) put(fixed(src, src_bits_));
  for (const nexus_value_t& f : fields) put(f);
  if (tstamp) put(var(*tstamp));
  return end();
}

}  // namespace et_test
