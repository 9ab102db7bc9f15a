/*
 * Stands in for the MediaInfo library with a table of answers and a few switches. A test fills the
 * table and sets which steps fail, then hands the object to the code under test; the counters show
 * afterwards how often the library was loaded, released and opened, and how many bytes it was fed.
 */
#pragma once

#include <map>
#include <string>
#include <tuple>

#include "qmx2/mediainfo/loader/mediainfo/IMediaInfoLibrary.h"
#include "veko/base/CObject.h"

namespace qmx2_mediainfo_test {

// A MediaInfo library that answers scripted fields, for the mapping rules
// and the failure paths that a real file cannot show.
class FakeMediaInfo : public veko::CObject, public virtual qmx2::mediainfo::loader::mediainfo::IMediaInfoLibrary {
public:
  bool loadable = true;
  bool opensByPath = true;
  bool opensByStream = true;
  int acquired = 0;
  int released = 0;
  int pathOpens = 0;
  int bytesFed = 0;
  std::map<std::tuple<int32_t, size_t, std::string>, std::string> fields;

  void set(int32_t kind, size_t number, const std::string& name, const std::string& value) {
    fields[{kind, number, name}] = value;
  }

  bool loadLibrary() override {
    // A failed load is not counted, so a test can compare acquired with released to see whether
    // the calls balance.
    if (!loadable) return false;
    ++acquired;
    return true;
  }
  void unloadLibrary() override { ++released; }
  // The object is its own instance handle, so deleteInstance has nothing to free and all instances
  // share one table.
  void* newInstance() override { return this; }
  void deleteInstance(void*) override {}
  bool open(void*, const veko::String&) override {
    ++pathOpens;
    return opensByPath;
  }
  size_t openBufferInit(void*, uint64_t, uint64_t) override { return 1; }
  size_t openBufferContinue(void*, const uint8_t*, size_t count) override {
    bytesFed += static_cast<int>(count);
    return 0;
  }
  uint64_t openBufferContinueGoToGet(void*) override { return NoSeek; }
  size_t openBufferFinalize(void*) override { return opensByStream ? 1 : 0; }
  veko::String get(void*, int32_t kind, size_t number, const veko::String& name) override {
    auto it = fields.find({kind, number, name.toStdString()});
    // A field that was not scripted reads as empty text.
    return veko::String::fromUTF8(it == fields.end() ? std::string() : it->second);
  }
};

} // namespace qmx2_mediainfo_test
