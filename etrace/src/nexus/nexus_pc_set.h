#pragma once
// Program counters a walk has come to since it was last cleared. Clearing
// costs nothing (slots of an older generation count as empty), and the table
// only grows with the program counters it holds, never with the steps.
//
//   seen.clear();
//   if (!seen.insert(pc)) ...  // been here
#include <cstddef>
#include <cstdint>
#include <vector>

class nexus_pc_set_t {
public:
  void clear() {
    size_ = 0;
    if (++generation_ != 0) return;
    for (slot_t& slot : slots_) slot.generation = 0;
    generation_ = 1;
  }

  // False when pc is there already.
  bool insert(uint64_t pc) {
    if (2 * (size_ + 1) > slots_.size()) grow();
    if (!place(pc)) return false;
    ++size_;
    return true;
  }

private:
  struct slot_t {
    uint64_t pc = 0;
    uint32_t generation = 0;
  };

  bool place(uint64_t pc) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = std::size_t((pc >> 1) * 0x9E3779B97F4A7C15ull >> 32) & mask;;
         i = (i + 1) & mask) {
      slot_t& slot = slots_[i];
      if (slot.generation != generation_) {
        slot = {pc, generation_};
        return true;
      }
      if (slot.pc == pc) return false;
    }
  }

  void grow() {
    std::vector<slot_t> old(slots_.empty() ? 64 : 2 * slots_.size());
    old.swap(slots_);
    for (const slot_t& slot : old)
      if (slot.generation == generation_) place(slot.pc);
  }

  std::vector<slot_t> slots_;
  uint32_t generation_ = 1;
  std::size_t size_ = 0;
};
