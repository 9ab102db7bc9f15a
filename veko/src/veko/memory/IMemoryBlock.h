#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/streams/ISerializable.h"

namespace veko {

// A resizable byte buffer: size bytes in use out of capacity. Sizes and
// offsets are signed 32-bit. Serialised as a 32-bit size and the bytes.
class IMemoryBlock : public virtual IBase, public virtual ISerializable {
public:
  // Reallocates to exactly this capacity (per class).
  virtual void setCapacity(int32_t capacity) = 0;
  // setCapacity with exactly the argument when the capacity is smaller.
  virtual void reserve(int32_t capacity) = 0;
  virtual int32_t getCapacity() const = 0;
  // reserve, then the new size; new bytes are not initialised.
  virtual void setSize(int32_t size) = 0;
  virtual int32_t getSize() const = 0;
  virtual void fill(uint8_t value) = 0;
  virtual uint8_t* getData() = 0;
  virtual const uint8_t* getData() const = 0;
  virtual void assign(const void* bytes, int32_t count) = 0;
  // Size difference when the sizes differ, else -1, 0 or 1 by the first
  // differing byte (unsigned).
  virtual int32_t compare(const IMemoryBlock& other) const = 0;
  virtual bool startsWith(const IMemoryBlock& other) const = 0;
  virtual void remove(int32_t offset, int32_t count) = 0;
  virtual void append(const IMemoryBlock& other) = 0;
  virtual void append(const void* bytes, int32_t count) = 0;
  // Makes sure the block owns its buffer before it is rewritten in place.
  virtual void makeWritable() = 0;
};

} // namespace veko
