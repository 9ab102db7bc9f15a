/*
 * Turns Graph reply objects into typed album, photo, video and post records. A record holds a
 * pointer to its reply map and no parsed fields, so a getter looks its key up anew and hands the
 * text, or the whole map, to the reading functions of Records.h. Albums, photos and videos report
 * absent texts as null through text(), while posts go through member() and report them as empty.
 * The album and photo times go through time(), which keeps an absent time apart from one that does
 * not parse.
 */
#pragma once

#include <cstdint>

#include "portal/IRecords.h"
#include "portal/facebook/Records.h"
#include "veko/base/CObject.h"
#include "veko/uri/IURI.h"
#include "veko/values/CVariant.h"

namespace portal::facebook {

// The records wrap one Graph reply object each and read it on every call.
class CGraphRecord {
public:
  // The map is shared, not copied, and must not be null, because the getters dereference it
  // without a check.
  explicit CGraphRecord(const veko::P<veko::CVariantMap>& object) : object(object) {}
  const veko::P<veko::CVariantMap>& getObject() const { return object; }
  // The raw time texts; null when absent.
  veko::String getUpdatedTimeText() const { return text("updated_time"); }
  veko::String getCreatedTimeText() const { return text("created_time"); }

protected:
  // The member's text; null when absent.
  veko::String text(const char* key) const;
  // -1 when absent, else the parsed time.
  int64_t time(const char* key) const;

  veko::P<veko::CVariantMap> object;
};

// These add no members of their own; IFacebook returns them from createAlbum and the upload calls.
class IAlbum : public virtual portal::IAlbum {};
class IPhoto : public virtual portal::IPhoto {};

class CAlbum : public veko::CObject, public CGraphRecord, public virtual IAlbum {
public:
  using CGraphRecord::CGraphRecord;
  veko::String getId() override { return text("id"); }
  veko::String getName() override { return albumName(*object); }
  int64_t getUpdatedTime() override { return time("updated_time"); }
  int64_t getCreatedTime() override { return time("created_time"); }
};

class CPhoto : public veko::CObject, public CGraphRecord, public virtual IPhoto {
public:
  using CGraphRecord::CGraphRecord;
  veko::String getId() override { return text("id"); }
  veko::String getName() override { return text("name"); }
  int64_t getUpdatedTime() override { return time("updated_time"); }
  int64_t getCreatedTime() override { return time("created_time"); }
  // The height comes before the width. Both keep the caller's values when the photo has no images,
  // so set them before the call.
  veko::String getImageSource(int64_t area, int32_t& height, int32_t& width) const {
    return imageSource(*object, area, height, width);
  }
  veko::String getLargestImageSource() const { return largestImageSource(*object); }
  veko::String getExtension() const { return photoExtension(*object); }
};

class CVideo : public veko::CObject, public CGraphRecord {
public:
  using CGraphRecord::CGraphRecord;
  veko::String getId() const { return text("id"); }
  veko::String getName() const { return text("name"); }
  veko::String getExtension() const { return videoExtension(*object); }
};

// A feed post; its texts are empty, not null, when absent.
class IPost : public virtual portal::IPost {
public:
  virtual veko::P<veko::IURI> getPicture() = 0;
  virtual veko::P<veko::IURI> getLink() = 0;
  virtual veko::String getName() = 0;
  virtual veko::String getCaption() = 0;
  virtual veko::String getDescription() = 0;
  virtual veko::P<veko::IURI> getIcon() = 0;
  virtual veko::String getType() = 0;
};

class CPost : public veko::CObject, public CGraphRecord, public virtual IPost {
public:
  using CGraphRecord::CGraphRecord;
  veko::String getId() override { return member("id"); }
  veko::String getMessage() override { return member("message"); }
  // An absent time reaches parseTime as the empty text here, so the -1 that time() gives for
  // albums and photos does not occur for posts.
  int64_t getCreatedTime() override { return parseTime(member("created_time")); }
  int64_t getUpdatedTime() override { return parseTime(member("updated_time")); }
  veko::P<veko::IURI> getPicture() override { return address("picture"); }
  veko::P<veko::IURI> getLink() override { return address("link"); }
  veko::String getName() override { return member("name"); }
  veko::String getCaption() override { return member("caption"); }
  veko::String getDescription() override { return member("description"); }
  veko::P<veko::IURI> getIcon() override { return address("icon"); }
  veko::String getType() override { return member("type"); }

private:
  veko::String member(const char* key) const;
  // Builds the address from member(), so an absent one goes to CURI::create as the empty text
  // rather than as null.
  veko::P<veko::IURI> address(const char* key) const;
};

} // namespace portal::facebook
