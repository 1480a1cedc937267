// The Nexus decoder walking a message file through a small fixed ELF image.
#include <elf.h>

#include "nexus_fuzz.h"
#include "etrace_support/elf_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The ELF image is built and written to the scratch directory only on the first input, and its
  // path is kept for every later run; .text holds program_size pattern bytes at program_base,
  // under one PT_LOAD segment.
  static const std::string elf = [] {
    et_test::elf_writer_t writer(ELFCLASS64);
    writer.add_section(et_test::elf_section_t::progbits(
        ".text", SHF_ALLOC | SHF_EXECINSTR, fuzz::program_base,
        et_test::pattern_bytes(fuzz::program_size, fuzz::program_seed)));
    writer.add_segment(PT_LOAD, fuzz::program_base, fuzz::program_base, fuzz::program_size);
    return fuzz::scratch_dir_t::get().write("program.elf", writer.image());
  }();
  fuzz::input_t in(data, size);
  // The decoder gets this image as its only ELF and no HWT reader.
  fuzz::decode_messages(in, {elf}, nullptr);
  return 0;
}
