#pragma once
// The words of an HWT trace, in the order the core ran them, for the Nexus
// walk: the instructions nexus_decoder_t::get_next_hwt_insn lets through.
//
//   nexus_hwt_words_t words(reader);  // the reader may be null: a walk then throws
#include <memory>

#include "etrace/mh_swt_reader.h"
#include "etrace/nexus/nexus_word_source.h"

class nexus_hwt_words_t : public nexus_word_source_t {
public:
  explicit nexus_hwt_words_t(const std::unique_ptr<mh_swt_reader_t>& reader) : reader_(reader) {}

  bool next_word(uint64_t pc, nexus_word_t& word) override;
  bool follows_pc() const override { return false; }

private:
  const std::unique_ptr<mh_swt_reader_t>& reader_;
};
