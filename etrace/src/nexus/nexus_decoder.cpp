/*
 * Reads Nexus messages from a byte stream through the framer: the first byte of each message gives
 * its TCODE, and parse_body reads the SRC and then the fields that the TCODE's layout lists, fixed
 * ones through read_fixed_field and variable ones through read_variable_field. A fixed field may
 * end inside a byte, and bit_offset_ lets the next field start in that same byte. Addresses,
 * timestamps and saved counts are kept per source in sources_ and carried from message to message,
 * while hist_ and icnt_ are kept for the whole decoder. open or attach must come before
 * read_message.
 */
#include "etrace/nexus/nexus_decoder.h"

#include <istream>
#include <stdexcept>
#include <string>

#include "etrace/nexus/nexus_framing.h"
#include "nexus_layout.h"

namespace {

using field = nexus_field_t;
namespace tcode_of = nexus_tcode;
using nexus_framing::mdo;
using nexus_framing::mdo_bits;

// The n >= 64 guard avoids a shift by the full width; for example, low_bits(0xFF, 4) gives 0xF.
uint64_t low_bits(uint64_t v, unsigned n) { return n >= 64 ? v : v & ((uint64_t(1) << n) - 1); }

// Least-significant byte first, and bytes past the eighth are zero: 0x0102 into 3 bytes gives 02
// 01 00.
void store(uint64_t value, unsigned char* out, unsigned long out_size) {
  // Byte by byte, so the order is the same on every host.
  for (unsigned long i = 0; i < out_size; ++i)
    out[i] = i < 8 ? static_cast<unsigned char>(value >> (8 * i)) : 0;
}

}  // namespace

nexus_decoder_t::nexus_decoder_t(unsigned long xlen, bool has_src, unsigned long src_bits)
    : xlen_(xlen), has_src_(has_src), src_bits_(src_bits) {
  if (src_bits > max_src_bits)
    throw std::invalid_argument("Nexus SRC field of " + std::to_string(src_bits) +
                                " bits; at most " + std::to_string(max_src_bits) +
                                " are supported");
  log_.reserve(256);
}

nexus_decoder_t::~nexus_decoder_t() = default;

// A source must fit in the SRC field: with 2 bits, source 4 gives 4 >> 2 = 1 and throws. A source
// with no messages yet gets a shared default state, and nothing is added to sources_.
const nexus_decoder_t::source_state_t& nexus_decoder_t::source(std::size_t src) const {
  if (src >> src_bits_ != 0)
    throw std::out_of_range("Nexus source " + std::to_string(src) + " outside a SRC field of " +
                            std::to_string(src_bits_) + " bits");
  static const source_state_t unseen;
  const source_state_t* state = sources_.find(uint32_t(src));
  return state ? *state : unseen;
}

void nexus_decoder_t::open(const std::string& path) {
  file_.close();
  file_.open(path, std::ios::binary);
  bool readable = bool(file_);
  // A directory opens, and fails at its first read.
  try {
    if (readable) file_.rdbuf()->sgetc();
  } catch (const std::ios_base::failure&) {
    readable = false;
  }
  if (!readable) {
    file_.close();
    throw std::runtime_error("Failed to read Nexus trace file: " + path);
  }
  // Any earlier file is closed above, and the field position starts again at a byte boundary.
  framer_.attach(file_.rdbuf());
  bit_offset_ = 0;
}

void nexus_decoder_t::attach(std::istream& in) {
  framer_.attach(in.rdbuf());
  bit_offset_ = 0;
}

// Idle frames are skipped, so each true return means exactly one message has been parsed into
// message_.
bool nexus_decoder_t::read_message() {
  if (!framer_.attached()) throw std::logic_error("Nexus decoder has no input");
  for (;;) {
    switch (framer_.next_frame()) {
      case nexus_frame_t::end: return false;
      case nexus_frame_t::idle: continue;
      case nexus_frame_t::message: parse_message(); return true;
    }
  }
}

// The data bits of the message's first byte are its TCODE; parse_body reads the rest.
void nexus_decoder_t::parse_message() {
  // A message always starts on a byte of its own, whatever the last one left.
  bit_offset_ = 0;
  log_.clear();
  // The log's digits turn upper-case here, as the messages are read for the
  // walk; a parser called directly keeps those the log had.
  upper_digits_ = true;
  if (nexus_log_) log_ += '\n';
  parse_body(mdo(framer_.byte()));
}

// The current byte is shared only when a fixed field left bit_offset_ nonzero. If mdo_bits is 6, a
// 4-bit field at offset 4 has end 8: the current byte gives bits 4 to 5, one new byte gives bits 6
// to 11, the shift and mask keep bits 4 to 7, and bit_offset_ becomes 2.
uint64_t nexus_decoder_t::read_fixed_field(unsigned long width) {
  if (width > max_fixed_width)
    throw std::invalid_argument("Nexus fixed field of " + std::to_string(width) +
                                " bits; at most " + std::to_string(max_fixed_width) +
                                " are supported");
  const unsigned offset = bit_offset_;
  const unsigned end = unsigned(width) + offset;
  uint64_t bits = 0;
  unsigned pos = 0;
  if (offset != 0) {
    bits = mdo(framer_.byte());
    pos = mdo_bits;
  }
  // Bits past the end of the message are absent and read as 0.
  while (pos < end && !framer_.end_of_message()) {
    bits |= uint64_t(mdo(framer_.next_byte())) << pos;
    pos += mdo_bits;
  }
  // A field cut short by the end of the message leaves no byte to share.
  bit_offset_ = pos < end ? 0 : static_cast<uint8_t>(end % mdo_bits);
  return low_bits(bits >> offset, unsigned(width));
}

// A variable field never leaves a shared byte: it starts with the remaining high bits of a byte
// that a fixed field began, if there is one, and runs to the byte whose end flag is set. At the
// end of the message with no shared byte it reads as 0.
uint64_t nexus_decoder_t::read_variable_field() {
  uint64_t value = 0;
  unsigned pos = 0;
  if (bit_offset_ != 0) {
    const unsigned offset = bit_offset_;
    bit_offset_ = 0;
    value = mdo(framer_.byte()) >> offset;
    if (nexus_framing::ends_field(framer_.byte())) return value;
    pos = mdo_bits - offset;
  } else if (framer_.end_of_message()) {
    return 0;
  }
  for (;;) {
    const uint8_t byte = framer_.next_byte();
    const uint64_t bits = mdo(byte);
    // Once 64 bits are taken, any further byte fails; a byte that straddles bit 64 fails only if
    // it carries bits above it.
    if (pos >= 64 || (pos > 64 - mdo_bits && (bits >> (64 - pos)) != 0))
      throw std::runtime_error("Nexus variable field longer than 64 bits");
    value |= bits << pos;
    pos += mdo_bits;
    if (nexus_framing::ends_field(byte)) return value;
  }
}

void nexus_decoder_t::parse_fixed_field(unsigned long width, unsigned char* out,
                                        unsigned long out_size) {
  store(read_fixed_field(width), out, out_size);
}

void nexus_decoder_t::parse_variable_field(unsigned char* out, unsigned long out_size) {
  store(read_variable_field(), out, out_size);
}

// These entry points parse the current message with a fixed TCODE and, unlike parse_message, leave
// bit_offset_, log_ and upper_digits_ as they are.
void nexus_decoder_t::parse_sync() { parse_body(tcode_of::sync); }
void nexus_decoder_t::parse_ownership() { parse_body(tcode_of::ownership); }
void nexus_decoder_t::parse_dir_brch(bool sync) {
  parse_body(sync ? tcode_of::direct_branch_sync : tcode_of::direct_branch);
}
void nexus_decoder_t::parse_repeat_brch() { parse_body(tcode_of::repeat_branch); }
void nexus_decoder_t::parse_indir_brch(bool sync) {
  parse_body(sync ? tcode_of::indirect_branch_sync : tcode_of::indirect_branch);
}
void nexus_decoder_t::parse_error() { parse_body(tcode_of::error); }
void nexus_decoder_t::parse_correlation() { parse_body(tcode_of::correlation); }
void nexus_decoder_t::parse_history(bool sync) {
  parse_body(sync ? tcode_of::indirect_branch_history_sync : tcode_of::indirect_branch_history);
}
void nexus_decoder_t::parse_resource_full() { parse_body(tcode_of::resource_full); }

void nexus_decoder_t::parse_body(uint8_t tcode) {
  const nexus_layout_t& layout = nexus_layout_of(tcode);
  nexus_message_t& m = message_;
  // The SRC is read before message_ is reset, so without a SRC field each message keeps the source
  // of the one before.
  const uint32_t src = has_src_ ? static_cast<uint32_t>(read_fixed_field(src_bits_)) : m.src;
  m = nexus_message_t();
  m.tcode = tcode;
  m.src = src;
  uint64_t* const fields = m.fields;
  fields[std::size_t(field::src)] = src;
  source_state_t& state = sources_[src];

  for (unsigned i = 0; i < layout.field_count; ++i) {
    const nexus_field_spec_t& spec = layout.fields[i];
    // A field is read only when the fields already read call for it, so fields that are absent
    // stay 0.
    if (!nexus_holds(spec.read_when, fields)) continue;
    uint64_t v = spec.width != 0 ? read_fixed_field(spec.width) : read_variable_field();
    switch (spec.id) {
      case field::icnt:
        v &= 0xFFFFFFFF;
        icnt_ = m.icnt = v;
        break;
      case field::bcnt:
        v &= 0xFFFFFFFF;
        m.bcnt = static_cast<uint32_t>(v);
        break;
      case field::ecode:
      case field::ownership: v &= 0xFFFFFFFF; break;
      // The state keeps these addresses shifted left by one, while the message's field array keeps
      // the raw value.
      case field::faddr: state.full_address = v << 1; break;
      case field::uaddr: state.unique_address = v << 1; break;
      case field::hist:
        m.hist_use = nexus_hist_use_t::set;
        m.hist = reverse_history_bits(v);
        break;
      default: break;
    }
    fields[std::size_t(spec.id)] = v;
  }

  // The timestamp is an optional trailing field: the layout says whether it replaces the held
  // value or adds to it, so a held 100 plus 5 gives 105.
  if (!framer_.end_of_message()) {
    const uint64_t tstamp = read_variable_field();
    fields[std::size_t(field::tstamp)] = tstamp;
    state.timestamp = layout.replaces_tstamp ? tstamp : state.timestamp + tstamp;
  }

  const uint64_t rcode = fields[std::size_t(field::rcode)];
  const bool resource_full = tcode == tcode_of::resource_full;
  // Resource Full with code 0 sets the history to 1, only the marker bit; code 1 sets the count to
  // all ones.
  if (resource_full && rcode == 0) {
    m.hist_use = nexus_hist_use_t::set;
    m.hist = 1;
  }
  if (resource_full && rcode == 1) icnt_ = m.icnt = ~uint64_t(0);
  // The messages that reverse HIST and carry none reverse the one held.
  if (layout.reverses_hist && m.hist_use == nexus_hist_use_t::none)
    m.hist_use = nexus_hist_use_t::reverse_held;
  // hist_ is shared by all sources, not kept per source.
  hist_ = m.history_after(hist_);
  // A Repeat Branch walks the count of its source's last other message.
  if (tcode == tcode_of::repeat_branch)
    m.icnt = state.saved_icnt;
  else
    state.saved_icnt = static_cast<uint32_t>(m.icnt);
  // The message carries copies of its source's state as it stands after this message.
  m.timestamp = state.timestamp;
  m.full_address = state.full_address;
  m.unique_address = state.unique_address;

  // Resource Full codes other than 0 and 1 carry nothing worth a line.
  if (nexus_log_ && !(resource_full && rcode > 1)) write_line(layout, state);
}

// Set returns the message's own history, reverse_held returns the held one reversed, and none
// keeps the held one.
uint64_t nexus_message_t::history_after(uint64_t held) const {
  switch (hist_use) {
    case nexus_hist_use_t::set: return hist;
    case nexus_hist_use_t::reverse_held: return nexus_decoder_t::reverse_history_bits(held);
    case nexus_hist_use_t::none: break;
  }
  return held;
}

// The highest set bit is a marker that stays in place, and the n bits below it are reversed:
// 0b1011 gives 0b1110, and 0 or 1 gives 1.
uint64_t nexus_decoder_t::reverse_history_bits(uint64_t hist) {
  if (hist <= 1) return 1;
  const unsigned n = 63 - unsigned(__builtin_clzll(hist));
  uint64_t result = uint64_t(1) << n;
  for (unsigned i = 0; i < n; ++i)
    if ((hist >> i) & 1) result |= uint64_t(1) << (n - 1 - i);
  return result;
}
