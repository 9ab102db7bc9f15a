#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "veko/text/String.h"

namespace veko::win32 {

// The CF_HDROP block: a DROPFILES header (32-bit offset of the list, 20;
// point 0, 0; fNC 0; fWide 1; little-endian) and the native paths in
// UTF-16, each ended by a 0 character, the list by one more.
inline constexpr uint32_t DropFilesHeaderSize = 20;

// 20, plus the UTF-16 bytes of each path and 2, plus 2.
size_t getDropFilesSize(const std::vector<String>& paths);
void writeDropFiles(const std::vector<String>& paths, uint8_t* block);
// The paths of a block; false when it is shorter than its header or the
// offset of its list lies outside it. A list that the block cuts short
// ends with the block.
bool readDropFiles(const uint8_t* block, size_t size, std::vector<String>& paths);

} // namespace veko::win32
