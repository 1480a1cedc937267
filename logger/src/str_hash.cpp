#include "str_hash.h"

// Lets runtime strings, such as parsed level names, use the compile-time hash.
uint32_t str_hash_runtime(const std::string& text) { return str_hash(text); }
