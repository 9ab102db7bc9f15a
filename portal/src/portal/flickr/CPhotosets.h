#pragma once

#include <map>

#include "portal/IPortalOAuth.h"
#include "portal/flickr/Records.h"
#include "veko/containers/CArray.h"
#include "veko/values/CVariant.h"

namespace portal::flickr {

class CPortal;

// The answer of the REST interface without its "jsonFlickrApi(...)" frame.
veko::String stripJsonp(const veko::String& text);

// The account's albums and each album's photos, read once and kept.
class CPhotosets : public veko::CObject {
public:
  explicit CPhotosets(CPortal* portal) : portal(portal) {}

  // The album list, read from the service while it is empty.
  veko::P<veko::IArray> getPhotosets();
  // The album's photos (videos left out), read while the list is empty.
  veko::P<veko::IArray> getPhotos(const CPhotoset& album);
  veko::P<CPhotoset> findPhotoset(const veko::String& albumId);
  // Null for an unknown album or photo.
  veko::P<CPhoto> findPhoto(const veko::String& albumId, const veko::String& photoId);
  void clearAlbums();

  // One signed GET to the REST host: the answer's object when its "stat" is
  // "ok"; code 102 otherwise, and "fail" also logs the portal out.
  veko::P<veko::CVariantMap> callRest(const std::string& pathAndQuery);

private:
  CPortal* portal;  // the owner, which holds this cache
  veko::P<veko::IArray> albums = veko::CArray::create(10);
  std::map<veko::String, veko::P<veko::IArray>> photosByAlbum;
};

} // namespace portal::flickr
