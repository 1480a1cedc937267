/*
 * Writes a register operand as [addr]=data in hex, putting question marks in place of each half
 * whose valid flag is clear.
 */
#include "etrace/records/et_reg.h"

#include "records/et_text.h"

void et_reg_t::append_text(std::string& out) const {
  if (addr_valid) {
    out += '[';
    et_text::hex(out, addr, 2);
    out += "]=";
  } else {
    out += "[??]=";
  }
  // The sixteen question marks stand in for the data at the same width.
  if (data_valid)
    et_text::hex(out, data, 16);
  else
    out += "????????????????";
}

std::string et_reg_t::to_string() const { return et_text::text_of(*this); }
