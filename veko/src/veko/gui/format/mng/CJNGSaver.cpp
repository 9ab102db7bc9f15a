/*
 * Turns an image into a JNG file by compressing it twice with libjpeg, once for alpha and once for
 * colour, and wrapping both results in libmng chunks. Each compression scans the image anew and
 * gathers its bytes in memory through a scratch block. The chunks queue up in libmng in file
 * order, and mng_write then sends them to the stream through writeData. A stream error is parked
 * in the user data and rethrown once libmng has returned.
 */
#include "veko/gui/format/mng/CJNGSaver.h"

#include <cstdio>
#include <exception>
#include <vector>

#include <jpeglib.h>

#include "veko/gui/format/mng/CMNGError.h"
#include "veko/gui/format/mng/MngSupport.h"
#include "veko/gui/image/CRGBAPixelFormat.h"
#include "veko/gui/image/IImage.h"
#include "veko/streams/IOutStream.h"
#include "veko/text/CStringFormat.h"

namespace veko::gui::format::mng {

namespace {

constexpr int32_t AlphaQuality = 90;
constexpr size_t ScratchSize = 8192;

// libmng's user data while a file is written.
struct SUserData {
  IOutStream* stream = nullptr;
  // A stream error waits here while libmng unwinds its own frames.
  std::exception_ptr pending;
};

// The written count stays 0 unless the whole block went out; MNG_FALSE tells libmng that the write
// failed.
mng_bool MNG_DECL writeData(mng_handle handle, mng_ptr buffer, mng_uint32 count, mng_uint32p written) {
  auto* user = static_cast<SUserData*>(mng_get_userdata(handle));
  *written = 0;
  try {
    user->stream->write(buffer, static_cast<int32_t>(count));
    *written = count;
    return MNG_TRUE;
  } catch (...) {
    user->pending = std::current_exception();
    return MNG_FALSE;
  }
}

String errorInLine(int32_t line) {
  CStringFormat text(String::fromLatin1("CJNGSaver error in line %d"));
  text << line;
  return text.toString();
}

// The compressed bytes collect in `output` through a scratch block.
struct SDestination {
  // Must stay the first member: libjpeg keeps just a pointer to it, and of() casts that pointer
  // back to the whole object.
  jpeg_destination_mgr manager{};
  std::vector<uint8_t> scratch = std::vector<uint8_t>(ScratchSize);
  std::vector<uint8_t> output;

  static SDestination& of(j_compress_ptr info) { return *reinterpret_cast<SDestination*>(info->dest); }

  static void init(j_compress_ptr info) {
    SDestination& self = of(info);
    self.manager.next_output_byte = self.scratch.data();
    self.manager.free_in_buffer = self.scratch.size();
  }
  // Takes the whole scratch block whatever free_in_buffer says, because libjpeg calls this when
  // the block is full and need not have updated the manager's fields. Init then makes the block
  // empty again.
  static boolean empty(j_compress_ptr info) {
    SDestination& self = of(info);
    self.output.insert(self.output.end(), self.scratch.begin(), self.scratch.end());
    init(info);
    return TRUE;
  }
  // Runs from jpeg_finish_compress and saves the last, partly filled block: with 8000 of 8192
  // bytes free, 192 are appended.
  static void term(j_compress_ptr info) {
    SDestination& self = of(info);
    const size_t used = self.scratch.size() - self.manager.free_in_buffer;
    self.output.insert(self.output.end(), self.scratch.begin(), self.scratch.begin() + static_cast<ptrdiff_t>(used));
  }
};

// A fatal libjpeg error ends the save; warnings and traces are dropped.
[[noreturn]] void failJpeg(j_common_ptr info) {
  char text[JMSG_LENGTH_MAX] = {};
  (*info->err->format_message)(info, text);
  throw CMNGError(String::fromLatin1(text));
}

void ignoreMessage(j_common_ptr, int) {}
void ignoreOutput(j_common_ptr) {}

struct SCompressGuard {
  jpeg_compress_struct* info;
  ~SCompressGuard() { jpeg_destroy_compress(info); }
};

enum class Channels { Alpha, Colour };

// The quality counts for colour alone; alpha uses AlphaQuality whatever is passed.
std::vector<uint8_t> compress(IImage& image, Channels channels, int32_t quality) {
  int32_t width = 0;
  int32_t height = 0;
  image.getSize(width, height);
  P<CRGBAPixelFormat> rgba = makeP<CRGBAPixelFormat>(CRGBAPixelFormat::rgba());
  P<IImageScan> scan = image.createScan(rgba.get(), SImageScanArea{nullptr, true});

  SDestination destination;
  destination.manager.init_destination = &SDestination::init;
  destination.manager.empty_output_buffer = &SDestination::empty;
  destination.manager.term_destination = &SDestination::term;

  jpeg_error_mgr errors{};
  jpeg_std_error(&errors);
  errors.error_exit = &failJpeg;
  errors.emit_message = &ignoreMessage;
  errors.output_message = &ignoreOutput;

  jpeg_compress_struct info{};
  // Set before jpeg_create_compress, which can already report errors through it; the destination
  // follows later because that call clears the other fields.
  info.err = &errors;
  jpeg_create_compress(&info);
  SCompressGuard guard{&info};
  info.dest = &destination.manager;
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  const bool alpha = channels == Channels::Alpha;
  info.input_components = alpha ? 1 : 3;
  info.in_color_space = alpha ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  // TRUE limits the quantisation tables to baseline values, matching the compression type declared
  // in the JHDR chunk.
  jpeg_set_quality(&info, alpha ? AlphaQuality : quality, TRUE);
  jpeg_start_compress(&info, TRUE);

  std::vector<JSAMPLE> row(static_cast<size_t>(width) * (alpha ? 1 : 3));
  while (info.next_scanline < info.image_height) {
    if (!scan->nextLine()) throw CMNGError(String::fromLatin1("could not fetch scanlines from vekoimage"));
    const uint8_t* pixel = scan->getLine(0);
    JSAMPLE* out = row.data();
    // Picks channels from four-byte RGBA pixels: (10,20,30,40) and (50,60,70,80) give the alpha
    // row 40,80 or the colour row 10,20,30,50,60,70.
    for (int32_t x = 0; x < width; ++x, pixel += 4) {
      if (alpha) {
        *out++ = pixel[3];
      } else {
        *out++ = pixel[0];
        *out++ = pixel[1];
        *out++ = pixel[2];
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  // Output is a member, not the local itself, so without the move it would be copied.
  return std::move(destination.output);
}

// Cleans the handle up when a save fails half-way.
struct SHandleGuard {
  mng_handle handle;
  ~SHandleGuard() {
    if (handle) mng_cleanup(&handle);
  }
};

} // namespace

void CJNGSaver::save(IImage& image, IOutStream& stream) {
  SUserData user;
  user.stream = &stream;
  CMngAllocations allocations;
  CMngAllocations::CScope scope(allocations);
  // Declared after the user data and allocation scope, so on an exception the handle is cleaned up
  // while both still exist.
  SHandleGuard guard{createHandle(&user)};
  if (!guard.handle) throw CMNGError(String::fromLatin1("call to mng_initialize failed"));
  mng_handle handle = guard.handle;
  auto check = [&](mng_retcode result, int32_t line) {
    if (user.pending) std::rethrow_exception(user.pending);
    if (result != MNG_NOERROR) throw CMNGError(errorInLine(line), result);
  };

  check(mng_setcb_openstream(handle, &answerTrue), 183);
  check(mng_setcb_closestream(handle, &answerTrue), 184);
  check(mng_setcb_writedata(handle, &writeData), 185);
  check(mng_create(handle), 186);
  int32_t width = 0;
  int32_t height = 0;
  image.getSize(width, height);
  // Interlace 0: both JPEG streams are sequential.
  check(mng_putchunk_jhdr(handle, static_cast<mng_uint32>(width), static_cast<mng_uint32>(height),
                          MNG_COLORTYPE_JPEGCOLORA, 8, MNG_COMPRESSION_BASELINEJPEG, 0, 8, MNG_COMPRESSION_BASELINEJPEG, 0,
                          0),
        200);
  std::vector<uint8_t> alpha = compress(image, Channels::Alpha, AlphaQuality);
  check(mng_putchunk_jdaa(handle, static_cast<mng_uint32>(alpha.size()), alpha.data()), 171);
  std::vector<uint8_t> colour = compress(image, Channels::Colour, quality);
  check(mng_putchunk_jdat(handle, static_cast<mng_uint32>(colour.size()), colour.data()), 129);
  check(mng_putchunk_iend(handle), 208);
  check(mng_write(handle), 209);
  // Works on the guard's own handle, which mng_cleanup sets to null, so the guard does not free it
  // again.
  check(mng_cleanup(&guard.handle), 210);
}

} // namespace veko::gui::format::mng
