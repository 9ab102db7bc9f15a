#pragma once

#include <cstdint>

namespace ced {

// A picture handed over by a host: width x height RGBA pixels, stride
// bytes a row, owned by the host.
struct SContentThumbnail {
  int width = 0;
  int height = 0;
  int stride = 0;
  const uint8_t* bytes = nullptr;
};

// The content of one of the host's own projects. Texts are zero-terminated
// UTF-16 owned by the source (null reads as empty); indices run from 0.
class IContentSource {
public:
  virtual ~IContentSource() = default;
  virtual int getContentType() = 0;
  virtual const char16_t* getTitle() = 0;
  virtual const char16_t* getSubtitle() = 0;
  virtual int getItemCount() = 0;
  virtual const char16_t* getItemTitle(int index) = 0;
  // A native path.
  virtual const char16_t* getItemFileName(int index) = 0;
  virtual const char16_t* getItemDisplayFileName(int index) = 0;
  virtual double getItemDuration(int index) = 0;
  virtual int64_t getItemSize(int index) = 0;
  // False when the entry has no picture.
  virtual bool getItemThumbnail(int index, SContentThumbnail& picture) = 0;
};

} // namespace ced
