// The message-log line of a Nexus message: its name, SRC, the fields its
// layout labels and the time stamps, in hexadecimal.
#include <string>

#include "etrace/nexus/nexus_decoder.h"
#include "nexus_layout.h"

namespace {

// Writes v with no leading zeros, most significant digit first, and zero still writes one digit.
// Example: 0x1A0 collects '0', 'A', '1', then appends "1A0"; sixteen slots fit any 64-bit value.
void append_hex(std::string& s, uint64_t v, const char* digit) {
  char digits[16];
  int n = 0;
  do {
    digits[n++] = digit[v & 0xF];
    v >>= 4;
  } while (v != 0);
  while (n > 0) s += digits[--n];
}

}  // namespace

void nexus_decoder_t::write_line(const nexus_layout_t& layout, const source_state_t& state) {
  const char* const digit = upper_digits_ ? "0123456789ABCDEF" : "0123456789abcdef";
  const auto hex = [&](uint64_t v) { append_hex(log_, v, digit); };
  log_ += layout.name;
  const uint64_t* const fields = message_.fields;
  log_ += " SRC = 0x";
  hex(message_.src);
  for (unsigned i = 0; i < layout.field_count; ++i) {
    const nexus_field_spec_t& spec = layout.fields[i];
    // A field is left out if it was skipped when read or if its log condition is false; for
    // example, a Resource Full with RCODE 1 logs no ICNT.
    if (!nexus_holds(spec.read_when, fields) || !nexus_holds(spec.log_when, fields)) continue;
    const uint64_t v = fields[std::size_t(spec.id)];
    switch (spec.id) {
      case nexus_field_t::ownership: {
        // Bits 2 and 3 give the privilege, shown with its letter, so priv 3 prints "PRIV =
        // 0x3[M]"; bit 4 is printed as V.
        const uint64_t priv = (v >> 2) & 3;
        log_ += " PRIV = 0x";
        hex(priv);
        log_ += '[';
        log_ += "US?M"[priv];
        log_ += "] V = 0x";
        hex((v >> 4) & 1);
        break;
      }
      // Address fields print the source's reconstructed address rather than the raw field value.
      case nexus_field_t::faddr:
        log_ += spec.label;
        hex(state.full_address);
        break;
      case nexus_field_t::uaddr:
        log_ += spec.label;
        hex(state.unique_address);
        break;
      default:
        log_ += spec.label;
        hex(v);
        break;
    }
  }
  // Sync forms show only the global time stamp, while the others show their own TSTAMP followed by
  // the global one in parentheses.
  if (layout.replaces_tstamp) {
    log_ += " GLOBAL TSTAMP = 0x";
    hex(state.timestamp);
  } else {
    log_ += " TSTAMP = 0x";
    hex(fields[std::size_t(nexus_field_t::tstamp)]);
    log_ += " (GLOBAL TSTAMP = 0x";
    hex(state.timestamp);
    log_ += ')';
  }
  log_ += '\n';
}
