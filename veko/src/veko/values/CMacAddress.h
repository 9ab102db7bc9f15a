#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/text/String.h"

namespace veko {

// A network adapter address: the 8-byte buffer of the adapter information,
// of which the first six bytes are the address. Text: 00-1A-2B-3C-4D-5E.
class CMacAddress : public CObject {
public:
  static constexpr int32_t BufferSize = 8;

  explicit CMacAddress(const uint8_t* bytes);
  // Parses 00-1A-2B-3C-4D-5E, 00:1A:2B:3C:4D:5E or 001A2B3C4D5E; throws
  // CException "Could not parse mac address '...'" for any other text.
  explicit CMacAddress(const String& text);

  static P<CMacAddress> create(const uint8_t* bytes);
  static P<CMacAddress> create(const String& text);

  const uint8_t* getBytes() const { return bytes; }
  String toString() override;

private:
  uint8_t bytes[BufferSize] = {};
};

} // namespace veko
