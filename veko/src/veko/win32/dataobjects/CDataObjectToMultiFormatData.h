#pragma once

#include "veko/base/CObject.h"
#include "veko/containers/TSimpleHashTable.h"
#include "veko/system/IMultiFormatData.h"
#include "veko/text/String.h"
#include "veko/win32/dataobjects/DataObject.h"

namespace veko {
class IArray;
}

namespace veko::win32 {

// Multi-format data over an incoming data object, read whole at
// construction: object pointers of this process become their objects,
// "UniformResourceLocatorW" becomes ("uri", "string"), a file list
// becomes ("multipleURIs", "stringEnum") and, for one file, also
// ("multipleURIs", "string"). The first content type read wins: entries of
// another content type, and later values of a format already read, are
// dropped.
class CDataObjectToMultiFormatData : public CObject, public virtual IMultiFormatData {
public:
  explicit CDataObjectToMultiFormatData(IDataObject* dataObject);
  ~CDataObjectToMultiFormatData() override;

  String getContentType() override { return contentType; }
  bool hasFormat(const String& format) override;
  P<IConstEnum> getFormats() override;
  P<IBase> getData(const String& format) override;
  P<IBase> fetchData(const String& format) override { return getData(format); }

private:
  void read(const SFormatEtc& format);
  void readObjectPointer(const String& name, const uint8_t* block, size_t size);
  void add(const String& type, const String& format, IBase* value);

  P<IDataObject> dataObject;
  String contentType;
  TSimpleHashTable<String, P<IBase>> values{0.8, 2.0};
  P<IArray> formatNames;
};

} // namespace veko::win32
