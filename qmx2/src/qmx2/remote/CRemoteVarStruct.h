#pragma once

#include <cstdint>
#include <cstring>

#include "veko/errors/CException.h"
#include "veko/rpc/CRemoteVar.h"
#include "veko/streams/IDataInStream.h"
#include "veko/streams/IDataOutStream.h"

namespace veko {

// A fixed-size parameter record on the slave pipe: its byte count, then
// its bytes as they lie in memory, no name. A count other than the record's
// own size is refused after reading only the four count bytes, so nothing
// is ever read into the record beyond its end.
template <class T>
class CRemoteVarStruct : public CRemoteVar {
public:
  static constexpr uint32_t Size = sizeof(T);

  CRemoteVarStruct(const String& name, const T* record) : CRemoteVar(name) {
    std::memset(&value, 0, sizeof value);
    if (record) std::memcpy(&value, record, sizeof value);
  }

  const T& getValue() const { return value; }
  T& getValue() { return value; }
  void setValue(const T& record) { std::memcpy(&value, &record, sizeof value); }

  void serialize(IDataOutStream* out) override {
    out->writeUInt32(Size);
    out->write(&value, static_cast<int32_t>(Size));
  }

  bool deserialize(IDataInStream* in) override {
    if (in->readUInt32() != Size)
      throw CRemoteException(String::fromLatin1("CRemoveVarStruct: size of struct is different"), String());
    in->readFully(&value, static_cast<int32_t>(Size));
    return true;
  }

private:
  T value;
};

} // namespace veko
