#pragma once

#include <cstdint>
#include <string>

#include "veko/base/CObject.h"
#include "veko/text/String.h"

namespace qmx2::common {

// The memory a boxed source and its slave share for sample bytes: a POSIX
// shared-memory object of the user only (mode 0600) under a random name.
// The program creates it and names it to the slave, which attaches; the
// name goes as soon as the slave has attached, so nobody else finds it.
// Only bytes cross it: every offset and size comes over the pipe and is
// checked against getSize() by the reader.
class CSharedAudioRing : public veko::CObject {
public:
  // Smallest and largest ring a slave accepts.
  static constexpr int32_t MinBytes = 4096;
  static constexpr int32_t MaxBytes = 1 << 26;

  ~CSharedAudioRing() override;

  // A new ring of bytes (within the bounds), named; CException on failure.
  static veko::P<CSharedAudioRing> create(int32_t bytes);
  // The ring of that name, which must have exactly bytes; null otherwise.
  static veko::P<CSharedAudioRing> attach(const veko::String& name, int32_t bytes);

  veko::String getName() const { return veko::String::fromLatin1(name.c_str()); }
  // Removes the name (the memory stays until both ends let go).
  void unlinkName();
  uint8_t* getData() const { return data; }
  int32_t getSize() const { return size; }

private:
  CSharedAudioRing(std::string name, uint8_t* data, int32_t size, bool owner);

  std::string name;
  uint8_t* data;
  int32_t size;
  bool named;
};

} // namespace qmx2::common
