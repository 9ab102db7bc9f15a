#pragma once

#include <cstdint>

namespace veko::win32 {

// COM's result type and the codes that the shell namespace and the data
// objects both answer.
using HRESULT = int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);

} // namespace veko::win32
