#pragma once

#include <cstdint>

namespace veko::gui {

// BT.601 limited-range YUV to 32-bit pixels B, G, R, 255, row after row
// without padding (width x height x 4 bytes). The routines allocate
// nothing and keep no state.
//
// 4:2:0 (13-bit fixed point): luma pitch width; chroma one pair per 2 x 2
// block, either interleaved (first source, Cb then Cr, pitch width) or in
// two planes (Cb from the first source, Cr from the second, pitch
// width / 2). With an odd height the last row repeats the one above; with
// an odd width the last column repeats the one to its left; a picture
// narrower or lower than 2 comes out black. Only matrix 0 exists; any
// other, or a negative size, converts nothing and answers false.
bool convertYuv420ToBgra(int32_t width, int32_t height, const uint8_t* luma, const uint8_t* chroma1,
                         const uint8_t* chroma2, uint8_t* output, bool interleaved, int32_t matrix = 0);
bool convertNv12ToBgra(int32_t width, int32_t height, const uint8_t* luma, const uint8_t* chroma, uint8_t* output);
bool convertPlanarYuv420ToBgra(int32_t width, int32_t height, const uint8_t* luma, const uint8_t* cb,
                               const uint8_t* cr, uint8_t* output);

// YUY2 (8-bit fixed point): (width x height) / 2 groups Y0 Cb Y1 Cr, two
// pixels each; with an odd pixel count the last pixel comes out black.
void convertYuy2ToBgra(int32_t width, int32_t height, const uint8_t* input, uint8_t* output);

// The 4:2:0 routine above picks its AVX2 path where the processor has one;
// this is its SSE2 path alone.
bool convertYuv420ToBgraSse2(int32_t width, int32_t height, const uint8_t* luma, const uint8_t* chroma1,
                             const uint8_t* chroma2, uint8_t* output, bool interleaved, int32_t matrix = 0);

// The plain integer formulas, one pixel at a time: the reference the
// vector paths above must equal byte for byte.
bool convertYuv420ToBgraScalar(int32_t width, int32_t height, const uint8_t* luma, const uint8_t* chroma1,
                               const uint8_t* chroma2, uint8_t* output, bool interleaved, int32_t matrix = 0);
void convertYuy2ToBgraScalar(int32_t width, int32_t height, const uint8_t* input, uint8_t* output);

} // namespace veko::gui
