/*
 * Connects wxImage to the toolkit's JNG codec in both directions. Loading gathers the whole stream
 * in memory, lets CMNGLoader decode it and splits the RGBA lines into the separate colour and
 * alpha arrays of wx. Saving joins these arrays into a CRGBAImage, has CJNGSaver encode it into a
 * memory stream and copies the result out. A veko::CException on either path becomes a false
 * return, logged only when verbose is set.
 */
#include "wxjng/CwxJngImageHandler.h"

#include <cstring>
#include <vector>

#include <wx/log.h>
#include <wx/stream.h>

#include "veko/errors/CException.h"
#include "veko/gui/format/mng/CJNGSaver.h"
#include "veko/gui/format/mng/CMNGLoader.h"
#include "veko/gui/image/CRGBAImage.h"
#include "veko/gui/image/CRGBAPixelFormat.h"
#include "veko/gui/image/IImageScan.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/streams/CMemoryIOStream.h"

namespace wxjng {

wxIMPLEMENT_DYNAMIC_CLASS(CwxJngImageHandler, wxImageHandler);

namespace {

const unsigned char JngSignature[8] = {0x8B, 'J', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

std::vector<unsigned char> readAll(wxInputStream& stream) {
  std::vector<unsigned char> bytes;
  unsigned char buffer[16384];
  // CanRead may still be true when no data is left, so a read of zero bytes ends the loop as well.
  // Only the bytes really received are appended, as a read may fill just part of the buffer.
  while (stream.CanRead()) {
    stream.Read(buffer, sizeof buffer);
    size_t got = stream.LastRead();
    if (got == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  return bytes;
}

} // namespace

CwxJngImageHandler::CwxJngImageHandler() {
  m_name = wxT("JNG file");
  m_extension = wxT("jng");
  m_type = BitmapTypeJng;
  m_mime = wxT("image/x-jng");
}

bool CwxJngImageHandler::DoCanRead(wxInputStream& stream) {
  unsigned char head[sizeof JngSignature];
  // A stream shorter than the signature is simply not a JNG. The bytes read are not put back here,
  // because wxImageHandler restores the position around its call of DoCanRead.
  if (!stream.Read(head, sizeof head) || stream.LastRead() != sizeof head) return false;
  return std::memcmp(head, JngSignature, sizeof head) == 0;
}

bool CwxJngImageHandler::LoadFile(wxImage* image, wxInputStream& stream, bool verbose, int) {
  std::vector<unsigned char> bytes = readAll(stream);
  // The size is tested first so that memcmp does not read past the end of a short input.
  if (bytes.size() < sizeof JngSignature || std::memcmp(bytes.data(), JngSignature, sizeof JngSignature) != 0) {
    if (verbose) wxLogError(wxT("JNG: not a JNG picture."));
    return false;
  }
  try {
    veko::P<veko::CMemoryIOStream> in = veko::CMemoryIOStream::create();
    in->write(bytes.data(), static_cast<int32_t>(bytes.size()));
    // Writing left the position at the end, and the loader has to start at the first byte.
    in->seek(0);
    veko::P<veko::gui::IImage> loaded = veko::makeP<veko::gui::format::mng::CMNGLoader>()->loadImage(*in);
    int32_t width = loaded->getWidth();
    int32_t height = loaded->getHeight();
    // Asking the scan for this format fixes the layout at four bytes a pixel, which the offsets
    // below rely on.
    veko::P<veko::gui::CRGBAPixelFormat> rgba = veko::gui::CRGBAPixelFormat::create(veko::gui::CRGBAPixelFormat::rgba());
    veko::P<veko::gui::IImageScan> scan = loaded->createScan(rgba.get());
    if (!image->Create(width, height, false)) return false;
    // Create leaves the image without alpha, so the array must be allocated before GetAlpha can
    // return it.
    image->SetAlpha();
    unsigned char* rgb = image->GetData();
    unsigned char* alpha = image->GetAlpha();
    for (int32_t y = 0; y < height && scan->nextLine(); ++y) {
      const uint8_t* line = scan->getLine(0);
      for (int32_t x = 0; x < width; ++x) {
        // Widened before multiplying, so that large pictures do not overflow int. With width 10,
        // pixel x=2, y=3 has index 32: its colours go to bytes 96 to 98 and its alpha to 32, read
        // from bytes 8 to 11 of the line.
        size_t at = size_t(y) * size_t(width) + size_t(x);
        std::memcpy(rgb + 3 * at, line + 4 * x, 3);
        alpha[at] = line[4 * x + 3];
      }
    }
    return true;
  } catch (const veko::CException& e) {
    if (verbose) wxLogError(wxT("JNG: %s"), wxString::FromUTF8(e.what()));
    return false;
  }
}

bool CwxJngImageHandler::SaveFile(wxImage* image, wxOutputStream& stream, bool verbose) {
  if (!image || !image->IsOk()) return false;
  try {
    int width = image->GetWidth();
    int height = image->GetHeight();
    veko::P<veko::gui::CRGBAImage> pixels =
        veko::gui::CRGBAImage::create(width, height, veko::gui::CRGBAPixelFormat::rgba());
    const unsigned char* rgb = image->GetData();
    const unsigned char* alpha = image->HasAlpha() ? image->GetAlpha() : nullptr;
    for (int y = 0; y < height; ++y) {
      // Rows are found through the stride, which need not equal 4 * width.
      uint8_t* row = pixels->getFirstRow() + ptrdiff_t(y) * pixels->getStride();
      for (int x = 0; x < width; ++x) {
        size_t at = size_t(y) * size_t(width) + size_t(x);
        std::memcpy(row + 4 * x, rgb + 3 * at, 3);
        row[4 * x + 3] = alpha ? alpha[at] : 255;
      }
    }
    veko::P<veko::CMemoryIOStream> out = veko::CMemoryIOStream::create();
    veko::makeP<veko::gui::format::mng::CJNGSaver>()->save(*pixels, *out);
    veko::P<veko::IMemoryBlock> block = out->getMemoryBlock();
    // Encoding is complete before the first byte goes out, so a codec exception leaves the
    // caller's stream unwritten.
    stream.Write(block->getData(), static_cast<size_t>(out->getSize()));
    return stream.IsOk();
  } catch (const veko::CException& e) {
    if (verbose) wxLogError(wxT("JNG: %s"), wxString::FromUTF8(e.what()));
    return false;
  }
}

void registerJngImageHandler() {
  // wxImage takes ownership of the handler and deletes it at cleanup.
  if (!wxImage::FindHandlerMime(wxT("image/x-jng"))) wxImage::AddHandler(new CwxJngImageHandler());
}

} // namespace wxjng
