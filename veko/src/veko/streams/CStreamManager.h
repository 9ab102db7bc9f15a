/*
 * Declares a registry that is itself a stream factory, so callers open streams through it just as
 * through a single factory. It overrides the nine try forms, which share one private search, and
 * inherits the throwing forms that build on them. The list and the lock are its only state.
 */
#pragma once

#include <vector>

#include "veko/streams/CStreamFactory.h"
#include "veko/streams/IStreamManager.h"

namespace veko {

class IMutex;

// The stream registry. Searches and list changes run under its re-entrant
// lock, so a factory may open further streams through the registry from
// the same thread. An exception of a factory ends the search.
class CStreamManager : public CStreamFactory, public virtual IStreamManager {
public:
  CStreamManager();
  ~CStreamManager() override;

  // The order of adding is the order of asking. Null is ignored.
  void addStreamFactory(IStreamFactory* factory) override;
  void removeStreamFactory(IStreamFactory* factory) override;

  P<IInStream> tryCreateInStream(IURI& uri, int32_t sharingMode) override;
  P<IResetableInStream> tryCreateResetableInStream(IURI& uri, int32_t sharingMode) override;
  P<ISeekableInStream> tryCreateSeekableInStream(IURI& uri, int32_t sharingMode) override;
  P<IOutStream> tryCreateOutStream(IURI& uri, int32_t sharingMode, int32_t creationMode,
                                   bool deleteOnClose) override;
  P<IResetableOutStream> tryCreateResetableOutStream(IURI& uri, int32_t sharingMode, int32_t creationMode,
                                                     bool deleteOnClose) override;
  P<ISeekableOutStream> tryCreateSeekableOutStream(IURI& uri, int32_t sharingMode, int32_t creationMode,
                                                   bool deleteOnClose) override;
  P<IIOStream> tryCreateIOStream(IURI& uri, int32_t sharingMode, int32_t creationMode, bool deleteOnClose) override;
  P<IResetableIOStream> tryCreateResetableIOStream(IURI& uri, int32_t sharingMode, int32_t creationMode,
                                                   bool deleteOnClose) override;
  P<ISeekableIOStream> tryCreateSeekableIOStream(IURI& uri, int32_t sharingMode, int32_t creationMode,
                                                 bool deleteOnClose) override;

private:
  // Defined in the source file, which is enough because only the try methods there use it.
  template <class T, class Open>
  P<T> firstOpened(Open open);

  P<IMutex> lock;
  // Holds counted references, so a factory stays alive at least as long as it is listed.
  std::vector<P<IStreamFactory>> factories;
};

} // namespace veko
