/*
 * Turns DCT trace messages into text. append_own_payload picks the BRQ or WUP body by payload
 * shape, and each body writes labeled decimal and hex fields. The to_string methods build their
 * strings through et_text::text_of. dct_object_t's text goes through the shared append_message,
 * given the DCT BRQ and DSR codes.
 */
#include "etrace/records/dct_object.h"

#include "records/et_message_text.h"
#include "records/et_text.h"

using et_text::dec_field;
using et_text::hex_field;

namespace et_text {
void append_own_payload(std::string& out, const dct_object_t& message, et_payload_shape_t shape) {
  // Any other shape adds no payload text.
  if (shape == ET_SHAPE_BRQ) message.brq.append_text(out);
  if (shape == ET_SHAPE_WUP) message.wup.append_text(out);
}
}  // namespace et_text

void dct_brq_t::append_text(std::string& out) const {
  dec_field(out, "HID=", hid);
  dec_field(out, " OP=", op);
  hex_field(out, " F=", f, 2);
  hex_field(out, " A=", a, 16);
  hex_field(out, " KL=", kl);
  hex_field(out, " STLB=", stlb);
  // Which data fields matter depends on the operation.
  if (op == 2 && (f & 0x20)) {
    out += " WRD=ZERO";
  } else if (op == 2 || op == 7) {
    hex_field(out, " WRD=", wrd, 16);
    hex_field(out, " WRM=", wrm, 2);
  }
  // LDD and PSN appear only for ops 4 and 7, so op 7 shows both its write data and its load data.
  if (op == 4 || op == 7) {
    hex_field(out, " LDD=", ldd, 16);
    hex_field(out, " PSN=", psn);
  }
  if (op == 2 && (f & 0x08)) hex_field(out, " SCF=", scf);
  // FS is printed here only when it is nonzero, whereas the WUP text always prints it.
  if (fs != 0) hex_field(out, " FS=", fs);
  if (blk_valid) {
    // Any kind above 2 prints BLK=?.
    switch (blk_kind) {
      case 0: hex_field(out, " BLK=ID#", blk_id); break;
      case 1: out += " BLK=GEN"; break;
      case 2: out += " BLK=NONE"; break;
      default: out += " BLK=?"; break;
    }
  }
}

void dct_wup_t::append_text(std::string& out) const {
  dec_field(out, "HID=", hid);
  dec_field(out, " GV=", gv);
  dec_field(out, " V=", v);
  hex_field(out, ":", v_data);
  hex_field(out, " FS=", fs);
}

std::string dct_brq_t::to_string() const { return et_text::text_of(*this); }
std::string dct_wup_t::to_string() const { return et_text::text_of(*this); }

void dct_object_t::append_text(std::string& out) const {
  et_text::append_message(out, *this, ET_SWT_DCT_BRQ, ET_SWT_DCT_DSR);
}

std::string dct_object_t::to_string() const { return et_text::text_of(*this); }
