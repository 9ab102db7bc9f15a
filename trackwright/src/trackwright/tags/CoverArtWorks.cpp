/*
 * Edits the pictures of a file tag in memory, with at most one replaced per incoming picture.
 * Storing and copying both find the old picture by its type, remove it and add the new one;
 * repairing instead writes values back through the picture objects themselves. None of these
 * functions saves the tag, so that is left to the caller.
 */
#include "trackwright/tags/CoverArtWorks.h"

#include "filetag/CFileTagFactory.h"
#include "filetag/MimeTypes.h"
#include "filetag/taglib/PictureBlocks.h"
#include "veko/base/Cast.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/memory/IMemoryManager.h"
#include "veko/uri/IURI.h"

namespace trackwright {

using filetag::ICoverArt;
using filetag::ICoverArtFileTag;
using veko::P;

int fileTagIndexOfCoverArtType(ICoverArtFileTag& tag, int type) {
  const int count = tag.getCoverArtCount();
  for (int i = 0; i < count; ++i) {
    P<ICoverArt> picture = tag.getCoverArt(i);
    if (picture && picture->getType() == type) return i;
  }
  return -1;
}

void storeCoverArtFromUri(ICoverArtFileTag& tag, int type, const veko::IURI& picture, veko::IMemoryManager* manager) {
  // Read and typed before anything is removed: an unreadable, oversized or
  // untyped file throws here and the tag keeps its picture.
  filetag::readUriToBlock(picture, manager);
  filetag::mimeTypeOfUri(picture);
  int index = fileTagIndexOfCoverArtType(tag, type);
  if (index >= 0) tag.removeCoverArt(index);
  tag.setMemoryManager(manager);
  tag.addCoverArtFromUri(picture, type);
}

void loadAllCoverArtFromFile(ICoverArtFileTag& tag, const veko::IURI& other, veko::IMemoryManager* manager) {
  P<filetag::IFileTag> created = filetag::getFileTagFactory()->createFileTag(other);
  P<ICoverArtFileTag> source(veko::castTo<ICoverArtFileTag>(created.get(), true));
  // Leaves before the target tag is touched, so a file without a cover-art tag changes nothing.
  if (!source) return;
  source->setMemoryManager(manager);
  tag.setMemoryManager(manager);
  const int count = source->getCoverArtCount();
  for (int i = 0; i < count; ++i) {
    P<ICoverArt> picture = source->getCoverArt(i);
    if (!picture) continue;
    int type = picture->getType();
    P<veko::IMemoryBlock> data = picture->getData();
    // Checked before the removal below, so a picture without data does not cost the tag its own
    // one.
    if (!data) continue;
    // Looked up anew for each picture, since removals and additions shift the indexes. If the
    // source holds two pictures of type 3, the second replaces the first one just copied.
    int index = fileTagIndexOfCoverArtType(tag, type);
    if (index >= 0) tag.removeCoverArt(index);
    tag.addCoverArt(data.get(), picture->getMimeType(), type);
  }
}

void repairAutoCorrectedCoverArt(ICoverArtFileTag& tag, veko::IMemoryManager* manager) {
  tag.setMemoryManager(manager);
  const int count = tag.getCoverArtCount();
  for (int i = 0; i < count; ++i) {
    P<ICoverArt> picture = tag.getCoverArt(i);
    if (!picture || !picture->wasCorrected()) continue;
    veko::CMimeType mimeType = picture->getMimeType();
    P<veko::IMemoryBlock> data = picture->getData();
    if (!data) continue;
    // Both values were read before either is written, and a picture without data is skipped whole,
    // so its MIME type is not written back alone.
    picture->setMimeType(mimeType);
    picture->setData(data.get());
  }
}

} // namespace trackwright
