/*
 * Feeds the Nexus walk the instruction words of an HWT trace in trace order. next_word pulls from
 * the shared reader through get_next_hwt_insn, which skips objects that are not committed
 * instructions and stops at a fused pair or at a plain word with no interrupt, trigger or
 * exception.
 */
#include "nexus_hwt_words.h"

#include <stdexcept>

#include "etrace/nexus/nexus_decoder.h"
#include "etrace/records/et_object.h"

bool nexus_hwt_words_t::next_word(uint64_t, nexus_word_t& word) {
  if (!reader_)
    throw std::runtime_error(
        "Nexus walk has neither an ELF file nor an HWT trace to read instructions from");
  unsigned long w = 0;
  // The pc argument is unused because words come in trace order, which is why follows_pc() reports
  // false.
  if (!nexus_decoder_t::get_next_hwt_insn(reader_, w, word.fused, word.exception)) return false;
  word.word = w;
  return true;
}

bool nexus_decoder_t::get_next_hwt_insn(const std::unique_ptr<mh_swt_reader_t>& reader,
                                        unsigned long& word, bool& fused, bool& exception) {
  for (;;) {
    const et_object_t* object = reader->get_next_object();
    if (object == nullptr) return false;
    if (object->kind != et_object_t::KIND_INSN) continue;
    const et_insn_t& insn = object->insn;
    if (!insn.committed) continue;
    const uint64_t cause = insn.cause;
    // Environment calls and breakpoints complete the instruction.
    exception = insn.trap && cause != 3 && cause != 8 && cause != 9 && cause != 11;
    word = insn.chunk;
    // A fused pair is returned even with its exception flag set, so the walk can list only its
    // first half.
    if (insn.is_fused()) {
      fused = true;
      return true;
    }
    // A plain instruction that was interrupted, triggered or raised an exception is skipped and
    // the loop reads on.
    if (!insn.interrupt && !insn.trig && !exception) {
      fused = false;
      return true;
    }
  }
}
