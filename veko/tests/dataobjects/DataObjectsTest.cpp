/*
 * Checks the two adapters between multi-format data and data objects, the object pointer records
 * and the clipboard of the process. CTestData feeds fixed values into
 * CMultiFormatDataToDataObject, and offered() and fetch() read back the formats and blocks. In the
 * other direction CRawDataObject offers hand-built bytes to CDataObjectToMultiFormatData, and
 * formatsOf() and urisOf() list what was recognised. Expected file lists and URL blocks are built
 * byte by byte here, independent of the adapters. The clipboard is shared by the whole process, so
 * tests that set it clear it again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "veko/base/Cast.h"
#include "veko/containers/CArray.h"
#include "veko/containers/CBoxedValue.h"
#include "veko/containers/IEnum.h"
#include "veko/errors/CException.h"
#include "veko/text/String.h"
#include "veko/win32/dataobjects/CDataObjectToMultiFormatData.h"
#include "veko/win32/dataobjects/CMultiFormatDataToDataObject.h"
#include "veko/win32/dataobjects/ClipboardFormats.h"
#include "veko/win32/dataobjects/InProcessClipboard.h"
#include "veko/win32/dataobjects/ObjectPointers.h"

namespace veko::test {

using namespace win32;
using Bytes = std::vector<uint8_t>;

namespace {

String str(const char* text) { return String::fromUTF8(text); }

// Multi-format data of one content type with fixed values.
class CTestData : public CObject, public virtual IMultiFormatData {
public:
  CTestData(const char* type, std::vector<std::pair<std::string, P<IBase>>> values)
      : type(str(type)), values(std::move(values)) {}
  String getContentType() override { return type; }
  // A format whose value is null counts as absent, because find gives null in both cases.
  bool hasFormat(const String& format) override { return find(format) != nullptr; }
  P<IConstEnum> getFormats() override {
    P<IArray> names = CArray::create();
    for (const auto& v : values) names->add(str(v.first.c_str()).get());
    return names->getConstEnum();
  }
  P<IBase> getData(const String& format) override { return find(format); }
  P<IBase> fetchData(const String& format) override { return find(format); }

private:
  // Returns the first match, or null. The values are kept in a vector, not a map, so that their
  // order sets the order of the formats and one name can occur twice.
  P<IBase> find(const String& format) {
    for (const auto& v : values) {
      if (format.equals(str(v.first.c_str()))) return v.second;
    }
    return nullptr;
  }
  String type;
  std::vector<std::pair<std::string, P<IBase>>> values;
};

// The temporary String is gone when this returns, so the result has to hold a reference of its
// own.
P<IBase> text(const char* t) { return P<IBase>(str(t).get()); }

// Gives an enumerator over the strings and not the array itself, which is the kind of value the
// "stringEnum" format takes.
P<IBase> list(std::vector<const char*> items) {
  P<IArray> array = CArray::create();
  for (const char* item : items) array->add(str(item).get());
  return array->getConstEnum();
}

P<IDataObject> dataObjectOf(const char* type, std::vector<std::pair<std::string, P<IBase>>> values) {
  P<IMultiFormatData> data(new CTestData(type, std::move(values)), adoptRef);
  return P<IDataObject>(new CMultiFormatDataToDataObject(data.get()), adoptRef);
}

ClipFormat urlFormat() { return registerClipboardFormat(str("UniformResourceLocatorW")); }
// The registered name carries both the content type and the format, so each pair of them gets a
// clipboard format of its own.
ClipFormat pointerFormat(const char* type, const char* format) {
  return registerClipboardFormat(CMultiFormatDataToDataObject::getObjectPointerFormatName(str(type), str(format)));
}

// Lists the offered formats in order and checks that the records differ in nothing but the format.
// Asking for one record at a time makes the S_FALSE at the end unambiguous: no record was filled.
std::vector<ClipFormat> offered(IDataObject& object) {
  P<IEnumFORMATETC> e;
  EXPECT_EQ(object.EnumFormatEtc(DATADIR_GET, e), S_OK);
  std::vector<ClipFormat> formats;
  SFormatEtc record;
  uint32_t fetched = 0;
  while (e->Next(1, &record, &fetched) == S_OK) {
    EXPECT_EQ(record.tymed, TYMED_HGLOBAL);
    EXPECT_EQ(record.aspect, DVASPECT_CONTENT);
    EXPECT_EQ(record.index, -1);
    EXPECT_EQ(record.targetDevice, nullptr);
    formats.push_back(record.format);
  }
  return formats;
}

SFormatEtc request(ClipFormat format, uint32_t tymed = TYMED_HGLOBAL) { return {format, nullptr, DVASPECT_CONTENT, -1, tymed}; }

Bytes fetch(IDataObject& object, ClipFormat format) {
  SStgMedium medium;
  EXPECT_EQ(object.GetData(request(format), medium), S_OK);
  // EXPECT_EQ does not stop the function, so a failed request can get here without a block, which
  // must not be read.
  if (!medium.global) return {};
  EXPECT_EQ(medium.tymed, TYMED_HGLOBAL);
  return Bytes(medium.global->getData(), medium.global->getData() + medium.global->getSize());
}

// Writes the lowest byte first whatever the byte order of the host: 20 becomes the bytes 20, 0, 0,
// 0.
void putLE(Bytes& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
// Writes UTF-16 units, low byte first, and a zero unit as the end, so n units take 2n + 2 bytes.
void putText(Bytes& out, const std::u16string& t) {
  for (char16_t c : t) {
    out.push_back(static_cast<uint8_t>(c));
    out.push_back(static_cast<uint8_t>(c >> 8));
  }
  out.push_back(0);
  out.push_back(0);
}

// Builds a CF_HDROP block. The five 32-bit words form a 20-byte header: the first is the offset of
// the path list, 20, and the last marks the paths as wide text. Each path ends with a zero unit,
// and one more zero unit ends the list.
Bytes dropFiles(const std::vector<std::u16string>& paths) {
  Bytes out;
  for (uint32_t v : {20u, 0u, 0u, 0u, 1u}) putLE(out, v);
  for (const std::u16string& p : paths) putText(out, p);
  out.push_back(0);
  out.push_back(0);
  return out;
}

// A data object that offers raw blocks, as another program would.
class CRawDataObject : public CObject, public virtual IDataObject {
public:
  std::vector<std::pair<SFormatEtc, Bytes>> blocks;
  void add(ClipFormat format, Bytes bytes, uint32_t tymed = TYMED_HGLOBAL) {
    blocks.emplace_back(request(format, tymed), std::move(bytes));
  }

  // The whole record has to match, medium included, but the block handed out is global memory in
  // any case. A record added with TYMED_ISTREAM is thus found only by a request for that medium.
  HRESULT GetData(const SFormatEtc& format, SStgMedium& medium) override {
    for (const auto& [record, bytes] : blocks) {
      if (record == format) {
        medium.tymed = TYMED_HGLOBAL;
        medium.global = CGlobalMemory::create(bytes.size());
        // data() may be null for an empty vector, and memcpy must not be given a null pointer even
        // for zero bytes.
        if (!bytes.empty()) std::memcpy(medium.global->getData(), bytes.data(), bytes.size());
        return S_OK;
      }
    }
    return DV_E_FORMATETC;
  }
  HRESULT GetDataHere(const SFormatEtc&, SStgMedium&) override { return E_NOTIMPL; }
  HRESULT QueryGetData(const SFormatEtc&) override { return E_NOTIMPL; }
  HRESULT GetCanonicalFormatEtc(const SFormatEtc&, SFormatEtc&) override { return E_NOTIMPL; }
  HRESULT SetData(const SFormatEtc&, SStgMedium&, bool) override { return E_NOTIMPL; }
  HRESULT EnumFormatEtc(uint32_t, P<IEnumFORMATETC>& out) override {
    out = P<IEnumFORMATETC>(new CEnum(this), adoptRef);
    return S_OK;
  }
  HRESULT DAdvise(const SFormatEtc&, uint32_t, IBase*, uint32_t*) override { return E_NOTIMPL; }
  HRESULT DUnadvise(uint32_t) override { return E_NOTIMPL; }
  HRESULT EnumDAdvise(P<IBase>&) override { return E_NOTIMPL; }

private:
  class CEnum : public CObject, public virtual IEnumFORMATETC {
  public:
    explicit CEnum(CRawDataObject* o) : owner(o) {}
    // Fills one record whatever count is asked for, so it suits callers that ask for one at a
    // time.
    HRESULT Next(uint32_t, SFormatEtc* records, uint32_t* fetched) override {
      if (position >= owner->blocks.size()) {
        if (fetched) *fetched = 0;
        return S_FALSE;
      }
      records[0] = owner->blocks[position++].first;
      if (fetched) *fetched = 1;
      return S_OK;
    }
    HRESULT Skip(uint32_t) override { return E_NOTIMPL; }
    HRESULT Reset() override { return E_NOTIMPL; }
    HRESULT Clone(P<IEnumFORMATETC>&) override { return E_NOTIMPL; }

  private:
    // A counted reference, so the blocks stay valid while the enumerator is in use, even if its
    // creator lets go of the data object.
    P<CRawDataObject> owner;
    size_t position = 0;
  };
};

std::vector<std::string> formatsOf(IMultiFormatData& data) {
  std::vector<std::string> names;
  P<IConstEnum> e = data.getFormats();
  while (e->hasMore()) names.push_back(nextAsString(*e).toStdString());
  return names;
}

// Gives an empty result for a value that is no enumerator. The reset comes first because the
// enumerator may have been walked before, which would hide its elements.
std::vector<std::string> urisOf(const P<IBase>& value) {
  std::vector<std::string> uris;
  auto* e = castTo<IConstEnum>(value.get());
  if (!e) return uris;
  e->reset();
  while (e->hasMore()) uris.push_back(nextAsString(*e).toStdString());
  return uris;
}

// Has no content but its identity, so a test can tell whether the very same object arrived.
class CThing : public CObject {};

} // namespace

// The order of the formats is part of the expectation: the file list comes first, then the URL,
// then the object pointer.
TEST(DataObjectFormats, OneURIOffersFileListOnlyForFiles) {
  P<IDataObject> file = dataObjectOf("uri", {{"string", text("file:///data/a%20b.mp3")}});
  EXPECT_EQ(offered(*file), (std::vector<ClipFormat>{CF_HDROP, urlFormat(), pointerFormat("uri", "string")}));
  P<IDataObject> web = dataObjectOf("uri", {{"string", text("http://example.invalid/a.mp3")}});
  EXPECT_EQ(offered(*web), (std::vector<ClipFormat>{urlFormat(), pointerFormat("uri", "string")}));
}

// A file list needs all elements to be file URIs, and a URL needs exactly one element. In the
// empty list no element breaks the first rule, so a file list is offered, but there is no element
// to give a URL.
TEST(DataObjectFormats, URIListsOfferWhatTheirElementsAllow) {
  struct Case {
    std::vector<const char*> uris;
    bool fileList;
    bool url;
  } cases[] = {
      {{"file:///a.mp3", "file:///b.mp3"}, true, false},
      {{"file:///a.mp3"}, true, true},
      {{"file:///a.mp3", "http://example.invalid/b.mp3"}, false, false},
      {{"http://example.invalid/b.mp3"}, false, true},
      {{}, true, false},
  };
  for (const Case& c : cases) {
    std::vector<ClipFormat> expected;
    if (c.fileList) expected.push_back(CF_HDROP);
    if (c.url) expected.push_back(urlFormat());
    expected.push_back(pointerFormat("multipleURIs", "stringEnum"));
    EXPECT_EQ(offered(*dataObjectOf("multipleURIs", {{"stringEnum", list(c.uris)}})), expected) << c.uris.size();
  }
  // Other content types travel as object pointers only.
  EXPECT_EQ(offered(*dataObjectOf("myType", {{"string", text("file:///a")}, {"other", text("x")}})),
            (std::vector<ClipFormat>{pointerFormat("myType", "string"), pointerFormat("myType", "other")}));
}

TEST(DataObjectFormats, EqualRecordsAreSharedAndTheEnumeratorWalksThem) {
  // Both values have the same name and kind and lead to the same three records, each of which is
  // to be offered once.
  P<IDataObject> object = dataObjectOf("uri", {{"string", text("file:///a")}, {"string", text("file:///a")}});
  std::vector<ClipFormat> formats = offered(*object);
  EXPECT_EQ(formats, (std::vector<ClipFormat>{CF_HDROP, urlFormat(), pointerFormat("uri", "string")}));

  P<IEnumFORMATETC> e;
  ASSERT_EQ(object->EnumFormatEtc(DATADIR_GET, e), S_OK);
  SFormatEtc records[4];
  // Starts at a value that no call here can produce, so a count left unwritten would show.
  uint32_t fetched = 99;
  EXPECT_EQ(e->Next(2, records, &fetched), S_OK);
  EXPECT_EQ(fetched, 2u);
  // Of the three records two are taken, so the clone starts at the third. Asking e for four then
  // fills one and returns S_FALSE, without moving the clone.
  P<IEnumFORMATETC> clone;
  EXPECT_EQ(e->Clone(clone), S_OK);
  EXPECT_EQ(e->Next(4, records, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 1u);
  EXPECT_EQ(records[0].format, pointerFormat("uri", "string"));
  EXPECT_EQ(clone->Next(1, records, nullptr), S_OK) << "the clone kept its own position";
  EXPECT_EQ(records[0].format, pointerFormat("uri", "string"));
  EXPECT_EQ(e->Reset(), S_OK);
  EXPECT_EQ(e->Skip(2), S_OK);
  // From position 2 just one record is left, so skipping two fails. The position still moves to
  // the end, as the empty Next below shows.
  EXPECT_EQ(e->Skip(2), S_FALSE);
  EXPECT_EQ(e->Next(1, records, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);
}

TEST(DataObjectRendering, FileListAndURLBlocks) {
  P<IDataObject> one = dataObjectOf("uri", {{"string", text("file:///data/a%20b.mp3")}});
  // The file list holds the decoded path, with a blank for %20, while the URL block keeps the URI
  // with its escapes.
  EXPECT_EQ(fetch(*one, CF_HDROP), dropFiles({u"/data/a b.mp3"}));
  Bytes url;
  putText(url, u"file:///data/a%20b.mp3");
  EXPECT_EQ(fetch(*one, urlFormat()), url);

  P<IDataObject> two = dataObjectOf("multipleURIs", {{"stringEnum", list({"file:///x/1.wav", "file:///y/2%C3%A9.wav"})}});
  Bytes block = fetch(*two, CF_HDROP);
  EXPECT_EQ(block, dropFiles({u"/x/1.wav", u"/y/2\u00e9.wav"}));
  // The header takes 20 bytes, the 8 and 9 units with their ends take 18 and 20, and the end of
  // the list takes 2: 60 in all. The escapes %C3%A9 are two UTF-8 bytes but become one UTF-16
  // unit.
  EXPECT_EQ(block.size(), 20u + (8 * 2 + 2) + (9 * 2 + 2) + 2);
}

TEST(DataObjectRendering, ACallersBlockMustHoldTheWholeRecord) {
  P<IDataObject> object = dataObjectOf("uri", {{"string", text("file:///data/a.mp3")}});
  Bytes expected = dropFiles({u"/data/a.mp3"});
  for (ClipFormat format : {CF_HDROP, pointerFormat("uri", "string")}) {
    size_t needed = format == CF_HDROP ? expected.size() : ObjectPointerRecordSize;
    // One byte short of the record. The fill pattern shows whether a refused call wrote part of
    // the data before it noticed.
    SStgMedium tooSmall{TYMED_HGLOBAL, CGlobalMemory::create(needed - 1)};
    std::memset(tooSmall.global->getData(), 0xAB, needed - 1);
    EXPECT_EQ(object->GetDataHere(request(format), tooSmall), STG_E_MEDIUMFULL);
    EXPECT_EQ(Bytes(tooSmall.global->getData(), tooSmall.global->getData() + needed - 1), Bytes(needed - 1, 0xAB))
        << "left unchanged";
    // A block with spare room is accepted; what happens to the four extra bytes is not checked.
    SStgMedium larger{TYMED_HGLOBAL, CGlobalMemory::create(needed + 4)};
    EXPECT_EQ(object->GetDataHere(request(format), larger), S_OK);
    // The expected bytes are known for the file list alone, so for the object pointer the status
    // has to do.
    if (format == CF_HDROP) {
      EXPECT_EQ(Bytes(larger.global->getData(), larger.global->getData() + needed), expected);
    }
  }
}

TEST(DataObjectRendering, RequestsItDoesNotServe) {
  P<IDataObject> object = dataObjectOf("uri", {{"string", text("http://example.invalid/")}});
  SStgMedium medium;
  EXPECT_EQ(object->GetData(request(urlFormat(), TYMED_ISTREAM), medium), DV_E_TYMED);
  EXPECT_EQ(object->GetData(request(CF_HDROP), medium), DV_E_FORMATETC) << "not offered for a web URI";
  // Adding TYMED_ISTREAM to the accepted medium is not served either, and the two calls report it
  // differently: GetData as an unknown format, GetDataHere as a wrong medium. Callers have to ask
  // for TYMED_HGLOBAL alone.
  EXPECT_EQ(object->GetData(request(urlFormat(), TYMED_HGLOBAL | TYMED_ISTREAM), medium), DV_E_FORMATETC);
  EXPECT_EQ(object->GetDataHere(request(urlFormat(), TYMED_HGLOBAL | TYMED_ISTREAM), medium), DV_E_TYMED);
  EXPECT_EQ(object->QueryGetData(request(urlFormat())), S_OK);
  EXPECT_EQ(object->QueryGetData(request(CF_HDROP)), DV_E_FORMATETC);
  EXPECT_EQ(object->QueryGetData(request(urlFormat(), TYMED_ISTREAM)), DV_E_TYMED);
  SFormatEtc withDevice = request(urlFormat());
  int device = 0;
  // The canonical record drops the target device and keeps the rest, so it must equal the plain
  // request.
  withDevice.targetDevice = &device;
  SFormatEtc canonical;
  EXPECT_EQ(object->GetCanonicalFormatEtc(withDevice, canonical), DATA_S_SAMEFORMATETC);
  EXPECT_EQ(canonical, request(urlFormat()));
  EXPECT_EQ(object->SetData(request(urlFormat()), medium, false), E_NOTIMPL);
  P<IEnumFORMATETC> e;
  EXPECT_EQ(object->EnumFormatEtc(DATADIR_SET, e), E_NOTIMPL);
  EXPECT_EQ(object->DAdvise(request(urlFormat()), 0, nullptr, nullptr), OLE_E_ADVISENOTSUPPORTED);
  EXPECT_EQ(object->DUnadvise(1), OLE_E_ADVISENOTSUPPORTED);
  P<IBase> advises;
  EXPECT_EQ(object->EnumDAdvise(advises), OLE_E_ADVISENOTSUPPORTED);
}

// Creating the adapter already throws, before a format is requested, so a value of the wrong kind
// shows up where the data object is made.
TEST(DataObjectRendering, AValueOfTheWrongKindIsACastError) {
  EXPECT_THROW(dataObjectOf("uri", {{"string", P<IBase>(new CInt(3), adoptRef)}}), CCastError);
  EXPECT_THROW(dataObjectOf("multipleURIs", {{"stringEnum", text("file:///a")}}), CCastError);
}

TEST(ObjectPointers, ObjectsRoundTripInsideTheProcess) {
  P<CThing> thing = makeP<CThing>();
  P<IDataObject> source = dataObjectOf("my type&x", {{"obj/1", P<IBase>(thing.get())}});
  // Blank, & and / are escaped in both parts, so an & inside a content type is not taken for the
  // separator before "format=".
  EXPECT_EQ(getClipboardFormatName(pointerFormat("my type&x", "obj/1")).toStdString(),
            "veko.objectPtr:contentType=my%20type%26x&format=obj%2F1");
  setClipboardDataObject(source.get());
  // From here on the clipboard's reference has to keep the data object alive.
  source = nullptr;
  P<IMultiFormatData> received(new CDataObjectToMultiFormatData(getClipboardDataObject().get()), adoptRef);
  // Clearing after the receiver was built shows that it no longer depends on the clipboard's
  // content.
  clearClipboard();
  EXPECT_EQ(received->getContentType().toStdString(), "my type&x") << "the escapes undone";
  EXPECT_EQ(formatsOf(*received), std::vector<std::string>{"obj/1"});
  EXPECT_TRUE(received->hasFormat(str("obj/1")));
  EXPECT_EQ(received->getData(str("obj/1")).get(), static_cast<IBase*>(thing.get()));
  EXPECT_EQ(received->fetchData(str("obj/1")).get(), static_cast<IBase*>(thing.get()));
  EXPECT_FALSE(received->getData(str("other")));
  // The test gives up its own reference, so the object lives on only if received keeps it.
  thing = nullptr;
  EXPECT_TRUE(castTo<CThing>(received->getData(str("obj/1")).get())) << "the receiver holds its own reference";
}

TEST(ObjectPointers, ForgedAndForeignRecordsNameNothing) {
  P<CThing> thing = makeP<CThing>();
  uint64_t token = addObjectPointer(thing.get());
  Bytes genuine(ObjectPointerRecordSize);
  writeObjectPointerRecord(token, genuine.data());
  // Each variant departs from the genuine record in one way: a bit flipped in byte 0, a bit
  // flipped in byte 8, only the first 8 bytes kept, or one byte added. The receiver must then
  // offer no format and no content type, so the size has to match exactly as well as the content.
  Bytes otherProcess = genuine;
  otherProcess[0] ^= 1;
  Bytes otherToken = genuine;
  otherToken[8] ^= 1;
  Bytes windowsSized(genuine.begin(), genuine.begin() + 8);
  Bytes longer = genuine;
  longer.push_back(0);
  for (const Bytes& record : {otherProcess, otherToken, windowsSized, longer}) {
    P<CRawDataObject> raw = makeP<CRawDataObject>();
    raw->add(pointerFormat("t", "f"), record);
    CDataObjectToMultiFormatData received(raw.get());
    EXPECT_TRUE(formatsOf(received).empty()) << record.size();
    EXPECT_EQ(received.getContentType().toStdString(), "");
  }
  // The genuine record, under names that do not follow the pattern.
  for (const char* name : {"veko.objectPtr:format=f", "veko.objectPtr:contentType=t", "veko.objectPtr:contentType=t&f",
                           "veko.objectPtr:contentType=t&formats=f"}) {
    P<CRawDataObject> raw = makeP<CRawDataObject>();
    raw->add(registerClipboardFormat(str(name)), genuine);
    CDataObjectToMultiFormatData received(raw.get());
    EXPECT_TRUE(formatsOf(received).empty()) << name;
  }
  P<CRawDataObject> raw = makeP<CRawDataObject>();
  // The unchanged bytes under a well-formed name do give the object, so the refusals above come
  // from the altered bytes and names alone.
  raw->add(pointerFormat("t", "f"), genuine);
  CDataObjectToMultiFormatData received(raw.get());
  EXPECT_EQ(received.getData(str("f")).get(), static_cast<IBase*>(thing.get()));
  // Has to follow the last use of the token: once it is removed, even the genuine record names
  // nothing.
  removeObjectPointer(token);
  EXPECT_FALSE(readObjectPointerRecord(genuine.data(), genuine.size()));
}

TEST(DroppedData, FileListsBecomeURIs) {
  P<CRawDataObject> three = makeP<CRawDataObject>();
  three->add(CF_HDROP, dropFiles({u"/a/1.wav", u"/b/2 x.wav", u"/c/3\u00e9.wav"}));
  CDataObjectToMultiFormatData many(three.get());
  EXPECT_EQ(many.getContentType().toStdString(), "multipleURIs");
  EXPECT_EQ(formatsOf(many), std::vector<std::string>{"stringEnum"});
  EXPECT_EQ(urisOf(many.getData(str("stringEnum"))),
            (std::vector<std::string>{"file:///a/1.wav", "file:///b/2%20x.wav", "file:///c/3\xC3\xA9.wav"}))
      << "non-ASCII characters stay as they are";

  P<CRawDataObject> one = makeP<CRawDataObject>();
  one->add(CF_HDROP, dropFiles({u"/a/1.wav"}));
  CDataObjectToMultiFormatData single(one.get());
  // A single file is given in two forms, as an enumerator with one element and as a plain string.
  EXPECT_EQ(formatsOf(single), (std::vector<std::string>{"stringEnum", "string"}));
  EXPECT_EQ(castTo<IString>(single.getData(str("string")).get())->equals(u"file:///a/1.wav"), true);
}

TEST(DroppedData, TheFirstContentTypeWinsAndBadBlocksAreSkipped) {
  P<CRawDataObject> raw = makeP<CRawDataObject>();
  Bytes url;
  putText(url, u"http://example.invalid/x");
  // The URL block comes first and sets the content type to "uri", so the file list after it is
  // dropped. The last block repeats the URL format on another medium and must not add a second
  // "string".
  raw->add(registerClipboardFormat(str("UniformResourceLocatorW")), url);
  raw->add(CF_HDROP, dropFiles({u"/a/1.wav"}));
  raw->add(registerClipboardFormat(str("UniformResourceLocatorW")), url, TYMED_ISTREAM);
  CDataObjectToMultiFormatData received(raw.get());
  EXPECT_EQ(received.getContentType().toStdString(), "uri");
  EXPECT_EQ(formatsOf(received), std::vector<std::string>{"string"}) << "the file list had another content type";
  EXPECT_TRUE(castTo<IString>(received.getData(str("string")).get())->equals(u"http://example.invalid/x"));

  // A text without its end and a file list cut short still read safely.
  P<CRawDataObject> cut = makeP<CRawDataObject>();
  // Two units without a zero unit after them: the size of the block has to end the text.
  Bytes openText = {'a', 0, 'b', 0};
  cut->add(registerClipboardFormat(str("UniformResourceLocatorW")), openText);
  CDataObjectToMultiFormatData cutText(cut.get());
  EXPECT_TRUE(castTo<IString>(cutText.getData(str("string")).get())->equals(u"ab"));
  // 19 bytes are one short of the header. The other block is complete with 28 bytes, but its list
  // offset is changed from 20 to 240, which points past its end.
  for (Bytes block : {Bytes(19, 0), dropFiles({u"/a"})}) {
    if (block.size() > 20) {
      block[0] = 0xF0;  // the list beyond the block
    }
    P<CRawDataObject> bad = makeP<CRawDataObject>();
    bad->add(CF_HDROP, block);
    CDataObjectToMultiFormatData nothing(bad.get());
    EXPECT_TRUE(formatsOf(nothing).empty()) << block.size();
  }
  Bytes unended = dropFiles({u"/a/1.wav"});
  // Cuts off the end of the path and the end of the list, from 40 bytes to 36, so the path runs up
  // to the last byte of the block and must still be read whole.
  unended.resize(unended.size() - 4);
  P<CRawDataObject> open = makeP<CRawDataObject>();
  open->add(CF_HDROP, unended);
  CDataObjectToMultiFormatData partial(open.get());
  EXPECT_EQ(urisOf(partial.getData(str("stringEnum"))), std::vector<std::string>{"file:///a/1.wav"});
}

TEST(DroppedData, ARoundTripThroughBothAdapters) {
  // With two file URIs the source offers a file list and an object pointer but no URL, so both
  // offers lead to "stringEnum".
  P<IDataObject> source = dataObjectOf("multipleURIs", {{"stringEnum", list({"file:///m/a.mp3", "file:///m/b.mp3"})}});
  CDataObjectToMultiFormatData received(source.get());
  // The file list comes first; the object pointer of the same format is dropped.
  EXPECT_EQ(received.getContentType().toStdString(), "multipleURIs");
  EXPECT_EQ(formatsOf(received), std::vector<std::string>{"stringEnum"});
  EXPECT_EQ(urisOf(received.getData(str("stringEnum"))), (std::vector<std::string>{"file:///m/a.mp3", "file:///m/b.mp3"}));
}

// A fake system clipboard: what this process set, and what "another
// program" offers; set keeps an in-process copy as the GTK side does.
struct SFakeSystemClipboard {
  // Holds plain pointers for comparison only; they keep nothing alive and are not followed.
  static inline std::vector<IDataObject*> setCalls;
  // Static, so it outlives the test; the test sets it to null at its end to release the object.
  static inline P<IDataObject> offered;
  static void set(IDataObject* dataObject) {
    setCalls.push_back(dataObject);
    // Calls the platform function again from inside the hook. The guard sends this inner call to
    // the clipboard of the process; without it the two functions would call each other without
    // end.
    setClipboardDataObject(dataObject);
  }
  static P<IDataObject> get() {
    P<IDataObject> inProcess = getClipboardDataObject();
    // What this process set comes first; the other program's object shows only while the clipboard
    // of the process is empty.
    return inProcess ? inProcess : offered;
  }
};

TEST(ClipboardHook, PlatformCallsReachTheSystemClipboardWhileItsHookIsInstalled) {
  // Static because the installed pointer is kept and compared by address, so the hook must stay in
  // place as long as it is installed.
  static const SClipboardHook hook{&SFakeSystemClipboard::set, &SFakeSystemClipboard::get};
  P<IDataObject> ours = dataObjectOf("uri", {{"string", text("file:///ours")}});
  P<IDataObject> theirs = dataObjectOf("uri", {{"string", text("file:///theirs")}});
  SFakeSystemClipboard::setCalls.clear();
  SFakeSystemClipboard::offered = theirs;
  installClipboardHook(&hook);
  EXPECT_EQ(getClipboardHook(), &hook);

  setClipboardDataObject(ours.get());
  EXPECT_EQ(getClipboardDataObject().get(), ours.get()) << "the hook's own copy, kept in process";
  // Reaches the hook as a set with null, which is the second entry expected in setCalls.
  clearClipboard();
  EXPECT_EQ(getClipboardDataObject().get(), theirs.get()) << "what another program offers";
  EXPECT_EQ(SFakeSystemClipboard::setCalls, (std::vector<IDataObject*>{ours.get(), nullptr}))
      << "each platform call reached the hook once, its inner calls did not loop back";

  // Another thread's calls go to the hook as well; the guard is per thread.
  std::thread other([&] { setClipboardDataObject(ours.get()); });
  // The join has to come before setCalls is read, since the vector has no lock of its own.
  other.join();
  EXPECT_EQ(SFakeSystemClipboard::setCalls.size(), 3u);

  installClipboardHook(nullptr);
  // The object set by the other thread is still there, because the hook's inner call had stored it
  // in the process.
  EXPECT_EQ(getClipboardDataObject().get(), ours.get()) << "back to the process alone, content kept";
  clearClipboard();
  EXPECT_FALSE(getClipboardDataObject());
  // Still 3: after the hook was removed, clearClipboard no longer reached it.
  EXPECT_EQ(SFakeSystemClipboard::setCalls.size(), 3u);
  SFakeSystemClipboard::offered = nullptr;
}

} // namespace veko::test
