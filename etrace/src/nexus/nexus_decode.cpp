// nexus_decoder_t::decode: the message reader, the walk and the listing put
// together over one Nexus file.
#include <sys/stat.h>

#include <ios>
#include <memory>
#include <stdexcept>

#include "disasm/disassembler.h"
#include "etrace/nexus/nexus_decoder.h"
#include "etrace/nexus/soc_accessor.h"
#include "nexus_hwt_words.h"
#include "nexus_listing.h"
#include "nexus_walk.h"

void nexus_decoder_t::decode(unsigned long src_mask, std::ostream& out,
                             const std::string& nexus_path,
                             const std::vector<std::string>& elf_paths,
                             const std::unique_ptr<mh_swt_reader_t>& hwt_reader,
                             bool stop_on_error) {
  open(nexus_path);
  soc_accessor_t sacc("sacc");
  for (const auto& path : elf_paths) sacc.parse_elf(path);
  nexus_hwt_words_t hwt(hwt_reader);
  nexus_word_source_t& words = elf_paths.empty() ? static_cast<nexus_word_source_t&>(hwt) : sacc;
  // Built only when no disassembler was given; own_disasm lives to the end of the call, so the
  // reference taken below stays valid for the whole loop.
  const std::unique_ptr<disassembler_t> own_disasm =
      disassembler_ ? nullptr : std::make_unique<disassembler_t>(int(xlen_));
  const disassembler_t& disasm = disassembler_ ? *disassembler_ : *own_disasm;
  nexus_listing_t listing(out, disasm, {disasm_log_, nexus_log_});
  nexus_walker_t walker(words, disasm, listing, walk_cap_);
  // The raw bytes of a message are read ahead of its parser.
  if (nexus_log_ && !framer_.seekable())
    throw std::runtime_error(
        "Nexus trace file is not seekable, which the raw-byte listing needs: " + nexus_path);
  // file_bytes stays 0 when stat fails; it is used only for the metrics.
  uint64_t file_bytes = 0;
  if (metrics_log_) {
    struct stat st;
    if (::stat(nexus_path.c_str(), &st) == 0) file_bytes = uint64_t(st.st_size);
  }
  uint64_t messages = 0;

  for (;;) {
    try {
      // With the raw-byte listing on, the next frame's bytes reach the listing before the frame is
      // read, and a false peek ends the loop just as the end frame does.
      if (nexus_log_ && !framer_.peek_frame([&](uint8_t byte) { listing.raw_byte(byte); })) break;
      const nexus_frame_t frame = framer_.next_frame();
      if (frame == nexus_frame_t::end) break;
      if (frame == nexus_frame_t::idle) continue;
      ++messages;
      parse_message();
    } catch (const std::ios_base::failure&) {
      throw std::runtime_error("Failed to read Nexus trace file: " + nexus_path);
    }
    const nexus_message_t& m = message_;
    // An Error message is counted and parsed before it stops the decoding.
    if (m.tcode == nexus_tcode::error && stop_on_error)
      throw std::runtime_error("Detected Nexus Error message");
    // The bound on m.src keeps the shift inside the mask's width, so sources 31 and up are never
    // selected; for example, src 3 with mask 0b1000 is selected.
    const bool selected =
        m.src < 31 && m.src < 8 * sizeof src_mask && ((src_mask >> m.src) & 1) != 0;
    if (!selected) continue;
    listing.begin_message(log_);
    walker.walk_message(m);
    listing.end_message();
  }

  // messages counts every message frame read, selected or not.
  if (metrics_log_) listing.write_metrics(file_bytes, messages);
}
