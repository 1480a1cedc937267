/*
 * Holds one fixed table of Nexus message layouts and looks rows up by TCODE. Each row gives the
 * message name, whether it restarts the time stamp or reverses the history, and its fields in
 * carrying order, built with the fixed and variable helpers. A 64-entry index, filled once during
 * static initialization, maps a TCODE to its row. nexus_holds evaluates the conditions that decide
 * whether a field is present, reading fields decoded earlier in the same message.
 */
#include "nexus_layout.h"

#include <array>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

using field = nexus_field_t;
namespace tcode_of = nexus_tcode;

// A fixed-width field is always read, and only its logging can be conditional: a Correlation's CDF
// is always read but logged only when it is 1.
constexpr nexus_field_spec_t fixed(field id, uint8_t width, const char* label,
                                   nexus_when_t log_when = nexus_when_t::always) {
  return {id, width, nexus_when_t::always, label, log_when};
}

// A variable-length field (width 0) is read and logged under one shared condition.
constexpr nexus_field_spec_t variable(field id, const char* label,
                                      nexus_when_t when = nexus_when_t::always) {
  return {id, 0, when, label, when};
}

constexpr nexus_field_spec_t sync4 = fixed(field::sync, 4, " SYNC = 0x");
constexpr nexus_field_spec_t btype2 = fixed(field::btype, 2, " BTYPE = 0x");
constexpr nexus_field_spec_t icnt_v = variable(field::icnt, " I-CNT = 0x");
constexpr nexus_field_spec_t faddr_v = variable(field::faddr, " F-ADDR = 0x");
constexpr nexus_field_spec_t uaddr_v = variable(field::uaddr, " U-ADDR = 0x");
constexpr nexus_field_spec_t hist_v = variable(field::hist, " HIST = 0x");

// Each row holds TCODE, name, replaces_tstamp, reverses_hist, field_count and fields. field_count
// must equal the number of specs listed, because readers loop up to it. In Resource Full, RCODE
// comes first so that it can decide whether ICNT (RCODE 0) or HIST (RCODE 1) follows.
const nexus_layout_t layouts[] = {
    {tcode_of::ownership, "Ownership msg:", false, false, 1, {variable(field::ownership, "")}},
    {tcode_of::direct_branch, "Direct Branch msg:", false, false, 1, {icnt_v}},
    {tcode_of::indirect_branch, "Indirect Branch msg:", false, false, 3, {btype2, icnt_v, uaddr_v}},
    {tcode_of::error,
     "Error msg:",
     false,
     false,
     2,
     {fixed(field::etype, 4, " ETYPE = 0x"), variable(field::ecode, " ECODE = 0x")}},
    {tcode_of::sync,
     "Synchronization msg: ",
     true,
     false,
     3,
     {fixed(field::sync, 4, "  SYNC = 0x"), icnt_v, faddr_v}},
    {tcode_of::direct_branch_sync,
     "Direct Branch Sync msg:",
     true,
     false,
     3,
     {sync4, icnt_v, faddr_v}},
    {tcode_of::indirect_branch_sync,
     "Indirect Branch Sync msg:",
     true,
     false,
     4,
     {sync4, btype2, icnt_v, faddr_v}},
    {tcode_of::resource_full,
     "Resource full msg:",
     false,
     true,
     3,
     {fixed(field::rcode, 4, " RCODE = 0x"),
      variable(field::icnt, " ICNT = 0x", nexus_when_t::rcode_0),
      variable(field::hist, " HIST = 0x", nexus_when_t::rcode_1)}},
    {tcode_of::indirect_branch_history,
     "History Branch msg:",
     false,
     true,
     4,
     {btype2, icnt_v, uaddr_v, hist_v}},
    {tcode_of::indirect_branch_history_sync,
     "History Branch with SYNC msg:",
     true,
     true,
     5,
     {sync4, btype2, icnt_v, faddr_v, hist_v}},
    {tcode_of::repeat_branch,
     "Repeat Branch msg: ",
     false,
     false,
     1,
     {variable(field::bcnt, " BCNT = 0x")}},
    {tcode_of::correlation,
     "Correlation msg: ",
     false,
     true,
     4,
     {fixed(field::evcode, 4, " EVCODE = 0x"),
      fixed(field::cdf, 2, " CDF = 0x", nexus_when_t::cdf_1), icnt_v,
      variable(field::hist, " HIST = 0x", nexus_when_t::cdf_1)}},
};

// Every row's TCODE must be below this bound to fit the index, and a lookup of 64 or more finds no
// layout.
constexpr int n_tcodes = 64;

// TCODE -> index into layouts, -1 for unknown codes.
const std::array<int8_t, n_tcodes> layout_index = [] {
  // Each slot starts at -1 (unknown), and a later row with the same TCODE would overwrite an
  // earlier one.
  std::array<int8_t, n_tcodes> index{};
  index.fill(-1);
  for (std::size_t i = 0; i < sizeof layouts / sizeof layouts[0]; ++i)
    index[layouts[i].tcode] = int8_t(i);
  return index;
}();

}  // namespace

const nexus_layout_t& nexus_layout_of(uint8_t tcode) {
  // Codes of 64 and above skip the index entirely, so they are never read out of range.
  const int i = tcode < n_tcodes ? layout_index[tcode] : -1;
  if (i < 0) {
    char hex[8];
    // %X prints upper-case hex with no leading zeros; for example, unknown tcode 0x3F gives
    // "Unknown tcode: 0x3F" followed by a newline.
    std::snprintf(hex, sizeof hex, "%X", unsigned(tcode));
    throw std::runtime_error("Unknown tcode: 0x" + std::string(hex) + "\n");
  }
  return layouts[i];
}

// The field a condition reads must come earlier in the layout than the field it governs, since
// fields holds only what has been decoded so far.
bool nexus_holds(nexus_when_t when, const uint64_t* fields) {
  switch (when) {
    case nexus_when_t::always: return true;
    case nexus_when_t::cdf_1: return fields[std::size_t(field::cdf)] == 1;
    case nexus_when_t::rcode_0: return fields[std::size_t(field::rcode)] == 0;
    case nexus_when_t::rcode_1: return fields[std::size_t(field::rcode)] == 1;
  }
  // Reached only for a value outside the enum, which counts as absent.
  return false;
}
