#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "veko/base/CObject.h"
#include "veko/containers/TSimpleArray.h"
#include "veko/system/IMultiFormatData.h"
#include "veko/text/String.h"
#include "veko/win32/dataobjects/DataObject.h"

namespace veko::win32 {

// A data object over multi-format data, for the clipboard and drag and
// drop. URIs are offered as file lists (CF_HDROP, for "file" URIs) and as
// "UniformResourceLocatorW" (one URI); every format is also offered as an
// object pointer of this process ("veko.objectPtr:contentType=...&format=...").
// The formats are fixed at construction; values are fetched from the data
// on every render.
class CMultiFormatDataToDataObject : public CObject, public virtual IDataObject {
public:
  // Throws CCastError when a well-known format's value is of the wrong kind.
  explicit CMultiFormatDataToDataObject(IMultiFormatData* data);
  ~CMultiFormatDataToDataObject() override;

  HRESULT GetData(const SFormatEtc& format, SStgMedium& medium) override;
  HRESULT GetDataHere(const SFormatEtc& format, SStgMedium& medium) override;
  HRESULT QueryGetData(const SFormatEtc& format) override;
  HRESULT GetCanonicalFormatEtc(const SFormatEtc& format, SFormatEtc& canonical) override;
  HRESULT SetData(const SFormatEtc& format, SStgMedium& medium, bool release) override;
  HRESULT EnumFormatEtc(uint32_t direction, P<IEnumFORMATETC>& formats) override;
  HRESULT DAdvise(const SFormatEtc& format, uint32_t flags, IBase* sink, uint32_t* connection) override;
  HRESULT DUnadvise(uint32_t connection) override;
  HRESULT EnumDAdvise(P<IBase>& advises) override;

  int32_t getFormatCount() const { return formats.getCount(); }
  const SFormatEtc& getFormat(int32_t index) const { return formats[index]; }

  // The formats of one data object, from a position on.
  class CFormatEnum : public CObject, public virtual IEnumFORMATETC {
  public:
    CFormatEnum(CMultiFormatDataToDataObject* dataObject, int32_t position);

    HRESULT Next(uint32_t count, SFormatEtc* records, uint32_t* fetched) override;
    HRESULT Skip(uint32_t count) override;
    HRESULT Reset() override;
    HRESULT Clone(P<IEnumFORMATETC>& clone) override;

  private:
    P<CMultiFormatDataToDataObject> dataObject;
    int32_t position;
  };

  // The registered name of the object-pointer format of a content type
  // and format name, both percent-escaped.
  static String getObjectPointerFormatName(const String& contentType, const String& formatName);

private:
  struct SFormatAssoc {
    String contentType;
    String formatName;
    int32_t formatIndex = -1;
    bool objectPointer = false;
    // The object-pointer token of the last value rendered; 0 before.
    uint64_t token = 0;
  };

  void offer(const String& contentType, const String& formatName, ClipFormat format, bool objectPointer);
  HRESULT render(const SFormatEtc& request, SStgMedium& medium, bool intoCallersBlock);
  bool renderBytes(SFormatAssoc& assoc, ClipFormat format, std::vector<uint8_t>& bytes);

  P<IMultiFormatData> data;
  TSimpleArray<SFormatEtc> formats{10};
  TSimpleArray<SFormatAssoc> associations{10};
  std::mutex tokenLock;
};

} // namespace veko::win32
