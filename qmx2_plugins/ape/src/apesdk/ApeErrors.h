/*
 * Gives the compressor and decompressor one shared set of integer result codes, in which zero
 * means success and the other values tell the caller what kind of failure ended a call.
 */
#pragma once

// The SDK's result codes that this code gives.
namespace APE {

inline constexpr int ErrorSuccess = 0;
inline constexpr int ErrorIoRead = 1000;
inline constexpr int ErrorIoWrite = 1001;
inline constexpr int ErrorInvalidInputFile = 1002;
inline constexpr int ErrorDecompressingFrame = 1010;
inline constexpr int ErrorInvalidFunctionParameter = 1012;
inline constexpr int ErrorUnsupportedFileType = 1013;
inline constexpr int ErrorInsufficientMemory = 2000;
inline constexpr int ErrorBadParameter = 5000;
inline constexpr int ErrorApeCompressTooMuchData = 6000;
inline constexpr int ErrorUndefined = -1;

} // namespace APE
