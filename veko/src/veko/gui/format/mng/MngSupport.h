#pragma once

#include <cstdint>
#include <cstdio>

#include <libmng.h>

namespace veko::gui::format::mng {

// What every libmng handle of ours is made with: zero-filled memory (libmng
// relies on it) and a trace function that ignores everything.
mng_ptr MNG_DECL allocateZeroed(mng_size_t size);
void MNG_DECL releaseMemory(mng_ptr memory, mng_size_t size);
mng_bool MNG_DECL ignoreTrace(mng_handle handle, mng_int32 function, mng_int32 seq, mng_pchar text);
mng_bool MNG_DECL answerTrue(mng_handle handle);

inline mng_handle createHandle(void* userData) {
  return mng_initialize(userData, &allocateZeroed, &releaseMemory, &ignoreTrace);
}

} // namespace veko::gui::format::mng
