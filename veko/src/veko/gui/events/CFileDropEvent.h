#pragma once

#include "veko/containers/IArray.h"
#include "veko/gui/events/CEventBase.h"
#include "veko/gui/events/IFileDropEvent.h"

namespace veko {
class IURI;
}

namespace veko::gui {

class CFileDropEvent : public CEventBase, public virtual IFileDropEvent {
public:
  // files: IURI objects, kept as given; null for none.
  CFileDropEvent(IBase* source, const SPoint& position, const P<IArray>& files = nullptr);
  // Appends a copy of the URI.
  void addFile(const IURI& uri);
  SPoint getPosition() override { return position; }
  P<IEnum> getFiles() override;

private:
  SPoint position;
  P<IArray> files;
};

} // namespace veko::gui
