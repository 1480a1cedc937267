#pragma once
// The fields of each Nexus message, in the order it carries them after its
// TCODE (and SRC), with the labels of its message-log line.
//
//   const nexus_layout_t& layout = nexus_layout_of(tcode);  // throws for an unknown TCODE
//   for (unsigned i = 0; i < layout.field_count; ++i) ...
#include <cstddef>
#include <cstdint>

#include "etrace/nexus/nexus_message.h"

// When a field is present, decided by a field read before it.
enum class nexus_when_t : uint8_t { always, cdf_1, rcode_0, rcode_1 };

struct nexus_field_spec_t {
  nexus_field_t id;
  uint8_t width;  // 0: variable length
  nexus_when_t read_when;
  const char* label;  // nullptr: not logged
  nexus_when_t log_when;
};

struct nexus_layout_t {
  static constexpr std::size_t max_fields = 5;

  uint8_t tcode;
  const char* name;
  bool replaces_tstamp;  // the forms with Sync restart the time stamp
  bool reverses_hist;
  uint8_t field_count;
  nexus_field_spec_t fields[max_fields];
};

// Throws std::runtime_error "Unknown tcode: 0x" + TCODE + newline.
const nexus_layout_t& nexus_layout_of(uint8_t tcode);

// Whether the condition holds for the fields read so far (indexed by
// nexus_field_t).
bool nexus_holds(nexus_when_t when, const uint64_t* fields);
