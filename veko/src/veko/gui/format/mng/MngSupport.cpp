#include "veko/gui/format/mng/MngSupport.h"

#include <cstdlib>

namespace veko::gui::format::mng {

mng_ptr MNG_DECL allocateZeroed(mng_size_t size) { return std::calloc(1, size); }

void MNG_DECL releaseMemory(mng_ptr memory, mng_size_t) { std::free(memory); }

mng_bool MNG_DECL ignoreTrace(mng_handle, mng_int32, mng_int32, mng_pchar) { return MNG_TRUE; }

mng_bool MNG_DECL answerTrue(mng_handle) { return MNG_TRUE; }

bool canvasFitsImage(uint32_t width, uint32_t height) {
  return width <= INT32_MAX && height <= INT32_MAX && uint64_t{4} * width * height <= INT32_MAX;
}

} // namespace veko::gui::format::mng
