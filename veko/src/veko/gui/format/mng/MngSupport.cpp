#include "veko/gui/format/mng/MngSupport.h"

#include <cstdlib>

namespace veko::gui::format::mng {

mng_ptr MNG_DECL allocateZeroed(mng_size_t size) { return std::calloc(1, size); }

void MNG_DECL releaseMemory(mng_ptr memory, mng_size_t) { std::free(memory); }

mng_bool MNG_DECL ignoreTrace(mng_handle, mng_int32, mng_int32, mng_pchar) { return MNG_TRUE; }

mng_bool MNG_DECL answerTrue(mng_handle) { return MNG_TRUE; }

} // namespace veko::gui::format::mng
