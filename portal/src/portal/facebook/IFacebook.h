#pragma once

#include "portal/IPortal.h"
#include "portal/facebook/CGraphRecords.h"
#include "veko/containers/IArray.h"
#include "veko/streams/IInStream.h"

namespace portal::facebook {

// One page of a feed and the address of the next one.
class IGetPostsResult : public virtual veko::IBase {
public:
  // Replaces the page by the next one; the first page again after a page
  // that named no next one. Request errors pass and keep the old page.
  virtual void fetchNext() = 0;
  virtual int32_t getCount() = 0;
  // Null when the entry is no post.
  virtual veko::P<IPost> getPost(int32_t index) = 0;
};

// What the social service's portal offers its callers; "user" arguments may
// be null: the signed-in user.
class IFacebook : public virtual IPortal {
public:
  // The client application's Graph name.
  virtual veko::String getApplicationName() = 0;
  // The pager on the feed's first page.
  virtual veko::P<IGetPostsResult> getPosts(const veko::String& user) = 0;
  virtual veko::P<veko::IArray> getAlbumList(const veko::String& user) = 0;
  // The full Graph object of the new album.
  virtual veko::P<IAlbum> createAlbum(const veko::String& name, const veko::String& user) = 0;
  // Into the album, or (null id) into the first album named after the
  // application, made when missing.
  virtual veko::P<IPhoto> uploadPhoto(veko::IInStream* stream, const veko::String& fileName,
                                      const veko::String& message, const veko::String& albumId) = 0;
  virtual veko::P<IPhoto> uploadPhotoFile(veko::IURI& file, const veko::String& message,
                                          const veko::String& albumId) = 0;
};

} // namespace portal::facebook
