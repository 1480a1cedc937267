/*
 * Writes test trace files through et_writer_t into a temporary file that the builder owns.
 * Instruction calls turn each present field of an et_insn_t into one writer record. Messages that
 * the writer has no call for are packed bit by bit by record_packer_t, which writes a header code,
 * checks the count of values against the wire format's fields for that code, and pads to a byte
 * when it is destroyed. finish() closes and drops the writer, so every record must come before it.
 */
#include "etrace_support/trace_builder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "etrace/stream/et_record.h"

namespace et_test {

et_insn_t make_insn(uint64_t uiid, uint64_t pc, uint64_t chunk, uint8_t pril) {
  // Value-initialization zeroes every other field, so complete() writes no operand, address or
  // trap record for this instruction, only the CM that committed asks for.
  et_insn_t insn{};
  insn.uiid = uiid;
  insn.pc = pc;
  insn.chunk = chunk;
  insn.pril = pril;
  insn.committed = 1;
  return insn;
}

std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened yields an empty vector, because its iterator starts at end.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// mkstemp rewrites the trailing XXXXXX in place, so path_ must be a writable buffer ending in
// them; the descriptor is closed at once, and the empty file stays.
temp_file_t::temp_file_t() : path_(::testing::TempDir() + "et_trace_XXXXXX") {
  int fd = mkstemp(&path_[0]);
  if (fd < 0) throw std::runtime_error("cannot create a temporary file " + path_);
  close(fd);
}

// The result is not checked, so a file that is already gone raises nothing here.
temp_file_t::~temp_file_t() { std::remove(path_.c_str()); }

// file_ is constructed before the body runs, so the writer opens an existing path; configure gives
// the writer the same geometry that wire_ uses for packed messages.
trace_builder_t::trace_builder_t(const trace_config_t& config)
    : config_(config), wire_(config.geometry()) {
  writer_.reset(new et_writer_t(file_.path(), config_.ring_size));
  writer_->configure(config_.geometry());
}

// The writer is destroyed (members in reverse order) before the file is removed.
trace_builder_t::~trace_builder_t() = default;

const std::string& trace_builder_t::finish() {
  // writer_ is null after the first call, so later calls only return the path.
  if (writer_) {
    writer_->close();  // a failed write fails the test rather than leaving a short trace
    writer_.reset();
  }
  return file_.path();
}

std::vector<uint8_t> trace_builder_t::bytes() { return read_file(finish()); }

trace_builder_t& trace_builder_t::hart(uint8_t hart) {
  writer_->record_swt_hart(hart);
  return *this;
}

trace_builder_t& trace_builder_t::tsd1(uint8_t delta) {
  writer_->record_tsd1(delta);
  return *this;
}

trace_builder_t& trace_builder_t::advance(uint64_t cycles) {
  // Deltas are split at 255; e.g. 600 cycles give 255, 255 and 90, and 0 writes nothing.
  for (; cycles > 255; cycles -= 255) writer_->record_tsd1(255);
  if (cycles != 0) writer_->record_tsd1(uint8_t(cycles));
  return *this;
}

trace_builder_t& trace_builder_t::issue(const et_insn_t& insn) {
  writer_->record_swt_is(insn.uiid, uint8_t(insn.pril), insn.chunk);
  return *this;
}

trace_builder_t& trace_builder_t::complete(const et_insn_t& insn) {
  et_writer_t& w = *writer_;
  // Records carry the low 16 bits of the uiid; e.g. 0x12345 becomes 0x2345.
  const auto piid = uint16_t(insn.uiid);
  // Each register is paired with its selector so that every source gets the same address-then-data
  // pair of records.
  const struct {
    const et_reg_t& reg;
    uint8_t selector;
  } int_sources[] = {{insn.rs1, ET_SEL_RS1},
                     {insn.rs2, ET_SEL_RS2},
                     {insn.rs3, ET_SEL_RS3},
                     {insn.rsd, ET_SEL_RSD}},
    fp_sources[] = {{insn.frs1, ET_SEL_FRS1}, {insn.frs2, ET_SEL_FRS2}, {insn.frs3, ET_SEL_FRS3}};
  // The record order is fixed: integer sources rs1 to rsd, then rd, floating-point sources, frd,
  // FR, VA, PA, STD, and CM last.
  for (const auto& source : int_sources) {
    if (source.reg.addr_valid) w.record_swt_irfra(piid, source.selector, uint8_t(source.reg.addr));
    if (source.reg.data_valid) w.record_swt_irfrd(piid, source.selector, source.reg.data);
  }
  if (insn.rd.addr_valid) w.record_swt_irfwa(piid, uint8_t(insn.rd.addr));
  if (insn.rd.data_valid) w.record_swt_irfwd(piid, insn.rd.data);
  for (const auto& source : fp_sources) {
    if (source.reg.addr_valid) w.record_swt_frfra(piid, source.selector, uint8_t(source.reg.addr));
    if (source.reg.data_valid) w.record_swt_frfrd(piid, source.selector, source.reg.data);
  }
  if (insn.frd.addr_valid) w.record_swt_frfwa(piid, uint8_t(insn.frd.addr));
  if (insn.frd.data_valid) w.record_swt_frfwd(piid, insn.frd.data);
  if (insn.fr) w.record_swt_fr(piid, true);
  if (insn.ea_valid) w.record_swt_va(piid, insn.ea);
  if (insn.pa_valid) w.record_swt_pa(piid, insn.pa);
  if (insn.sd_valid) w.record_swt_std(piid, insn.sd);
  if (insn.committed) {
    uint64_t cause = insn.cause;
    // e.g. with xlen 64, interrupt cause 7 is written as 0x8000000000000007.
    if (insn.interrupt) cause |= uint64_t(1) << (config_.xlen - 1);
    w.record_swt_cm(piid, insn.pc, insn.frcm, insn.trap, cause, insn.trig);
  }
  return *this;
}

trace_builder_t& trace_builder_t::insns(const std::vector<et_insn_t>& list) {
  for (const et_insn_t& insn : list) this->insn(insn);
  return *this;
}

namespace {

// Packs one record of the builder's own through the writer and pads it to a
// byte boundary (the writer's records always end on one). The messages are
// packed by their fields in the wire format (et_wire_format.h).
class record_packer_t {
public:
  record_packer_t(et_writer_t& writer, const et_wire_format_t& wire, unsigned code)
      : writer_(writer), wire_(wire), code_(code) {
    put(code, et_wire::header_bits);
  }
  // Pads bits_ up to the next multiple of 8; e.g. a 13-bit record gets 3 zero bits. A temporary
  // packer pads at the end of its statement.
  ~record_packer_t() { writer_.append(0, (8 - bits_ % 8) % 8); }

  void put(uint64_t value, unsigned bits) {
    writer_.append(value, bits);
    bits_ += bits;
  }

  // The values of the record's fields, in order; a repeated field takes its
  // count of values.
  void fields(const std::vector<uint64_t>& values) {
    // The expected count sums wire_.count over the record's fields, so a repeated field takes
    // several values. A mismatch throws after the header is written but before any field.
    const et_wire_record_t& record = *et_wire::find(code_);
    std::size_t count = 0;
    for (const et_wire_field_t& field : record) count += wire_.count(field);
    if (count != values.size())
      throw std::logic_error(std::string("trace_builder_t: ") + record.name + " takes " +
                             std::to_string(count) + " values, not " +
                             std::to_string(values.size()));
    auto value = values.begin();
    for (const et_wire_field_t& field : record)
      for (unsigned n = wire_.count(field); n != 0; --n) put(*value++, wire_.bits(field));
  }

  void payload(const l2t_rq_t& rq) { fields({rq.rid, rq.id, rq.t, rq.a, rq.f, rq.u}); }

  void payload(const l2t_wd_t& wd) {
    // Only the first `words` entries of wd.d are written, then psn and cn; more than 8 words
    // throw.
    const unsigned words = wire_.count(et_wire::wd_d);
    if (words > 8) throw std::runtime_error("trace_builder_t: more than 8 words per chunk");
    std::vector<uint64_t> values(wd.d, wd.d + words);
    values.push_back(wd.psn);
    values.push_back(wd.cn);
    fields(values);
  }

  void payload(const l2t_rs_t& rs) { fields({rs.rid, rs.mid, rs.sid, rs.f}); }

  void payload(const l2t_rl_t& rl) { fields({rl.id}); }

  void payload(const l2t_sr_t& sr) { fields({sr.m, sr.id, sr.t, sr.a}); }

  void payload(const l2t_hm2_t& hm2) {
    const l2t_hm2_group_t& hv = hm2.hv_group;
    const l2t_hm2_group_t& iv = hm2.iv_group;
    fields({hm2.id,     hm2.a,     hm2.op,    hm2.ser,    hm2.hv,     hv.value4,  hv.bit_a,
            hv.bit_b,   hv.value8, hm2.iv,    iv.value4,  iv.bit_a,   iv.bit_b,   iv.value8,
            hm2.vca,    hm2.we0,   hm2.we1,   hm2.fen[0], hm2.fen[1], hm2.fen[2], hm2.fen[3],
            hm2.fen[4], hm2.fl[0], hm2.fl[1], hm2.fl[2]});
  }

  void payload(const dct_brq_t& brq) {
    fields({brq.kl, brq.stlb, brq.op, brq.f, brq.a, brq.wrd, brq.wrm, brq.ldd, brq.psn, brq.scf,
            brq.fs, brq.blk_valid, brq.blk_kind, brq.blk_id});
  }

  void payload(const dct_wup_t& wup) { fields({wup.gv, wup.v, wup.v_data, wup.fs}); }

  // The shapes only one message kind has.
  void own_payload(const l2t_object_t& m, et_payload_shape_t shape) {
    if (shape == ET_SHAPE_HM2) payload(m.hm2);
  }
  void own_payload(const dct_object_t& m, et_payload_shape_t shape) {
    if (shape == ET_SHAPE_BRQ) payload(m.brq);
    if (shape == ET_SHAPE_WUP) payload(m.wup);
  }

  template <class Message>
  void message(const Message& m) {
    // Shapes shared by both message types go to the common payloads; the rest go to the
    // own_payload overload of the message's type.
    const et_payload_shape_t shape = et_message_shape(m.letter);
    switch (shape) {
      case ET_SHAPE_RQ: payload(m.rq); break;
      case ET_SHAPE_WD: payload(m.wd); break;
      case ET_SHAPE_RS: payload(m.rs); break;
      case ET_SHAPE_RL: payload(m.rl); break;
      case ET_SHAPE_SR: payload(m.sr); break;
      default: own_payload(m, shape); break;
    }
  }

private:
  et_writer_t& writer_;
  const et_wire_format_t& wire_;
  unsigned code_;
  unsigned bits_ = 0;
};

// Both bounds are inclusive.
void check_letter(const char* kind, unsigned letter, unsigned first, unsigned last) {
  if (letter < first || letter > last)
    throw std::runtime_error(std::string("trace_builder_t: not a ") + kind +
                             " letter: " + std::to_string(letter));
}

}  // namespace

trace_builder_t& trace_builder_t::record(unsigned code,
                                         const std::vector<std::pair<uint64_t, unsigned>>& fields) {
  // The fields are not checked against the wire format; the packer pads when it leaves scope at
  // the return.
  record_packer_t packer(*writer_, wire_, code);
  for (const auto& field : fields) packer.put(field.first, field.second);
  return *this;
}

trace_builder_t& trace_builder_t::rvt(uint64_t word) {
  record_packer_t(*writer_, wire_, ET_SWT_RVT).fields({word});
  return *this;
}

trace_builder_t& trace_builder_t::dct_hart(uint8_t hart) {
  record_packer_t(*writer_, wire_, ET_SWT_DCT_HART).fields({hart});
  return *this;
}

trace_builder_t& trace_builder_t::l2t(const l2t_object_t& message) {
  // The range is checked before the packer writes the header, so a bad letter writes nothing.
  check_letter("L2T", message.letter, ET_SWT_L2T_URQ, ET_SWT_L2T_HM2);
  record_packer_t(*writer_, wire_, message.letter).message(message);
  return *this;
}

trace_builder_t& trace_builder_t::dct(const dct_object_t& message) {
  check_letter("DCT", message.letter, ET_SWT_DCT_BRQ, ET_SWT_DCT_DSR);
  record_packer_t(*writer_, wire_, message.letter).message(message);
  return *this;
}

}  // namespace et_test
