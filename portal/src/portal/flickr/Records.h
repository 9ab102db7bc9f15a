#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/containers/IArray.h"
#include "veko/time/CDateTime.h"
#include "veko/values/CVariant.h"

namespace portal::flickr {

// One album (photoset) of the account.
class CPhotoset : public veko::CObject {
public:
  explicit CPhotoset(const veko::CVariantMap& element);
  const veko::String& getTitle() const { return title; }
  const veko::String& getId() const { return id; }

private:
  veko::String title, id;
};

// One photo of an album, with its thumbnails (veko::IThumbnail) in the
// order sq, t, s, m.
class CPhoto : public veko::CObject {
public:
  explicit CPhoto(const veko::CVariantMap& element);
  const veko::P<veko::IArray>& getThumbnails() const { return thumbnails; }
  const veko::String& getId() const { return id; }
  const veko::String& getSecret() const { return secret; }
  const veko::String& getServer() const { return server; }
  int64_t getFarm() const { return farm; }
  const veko::String& getTitle() const { return title; }
  const veko::String& getMedia() const { return media; }
  const veko::CDateTime& getTakenTime() const { return takenTime; }
  const veko::CDateTime& getUploadedTime() const { return uploadedTime; }
  const veko::CDateTime& getUpdatedTime() const { return updatedTime; }

private:
  veko::P<veko::IArray> thumbnails;
  veko::String id, secret, server, title, media;
  int64_t farm = 0;
  veko::CDateTime takenTime, uploadedTime, updatedTime;
};

// A member as a 32-bit integer, sent as a number or as decimal text;
// CParseError for text that is no number.
int32_t readIntMember(const veko::CVariantMap& object, const veko::String& key, int32_t defaultValue);

} // namespace portal::flickr
