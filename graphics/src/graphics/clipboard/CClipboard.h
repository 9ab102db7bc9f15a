#pragma once

#include <wx/bitmap.h>
#include <wx/clipbrd.h>
#include <wx/event.h>
#include <wx/string.h>

#include "veko/base/CObject.h"
#include "veko/base/P.h"

class wxDataObjectComposite;

namespace graphics {

class CGraphicContainer;
class CGraphicDocument;

// Copy and paste of documents through the system clipboard. Every
// operation opens and closes the clipboard itself, also when it fails.
class CClipboard : public veko::CObject {
public:
  static CClipboard& get();

  void copy(CGraphicContainer* container);
  // What copy offers, in order: the only image's bitmap or the only text's
  // plain text, then the private document data.
  static wxDataObjectComposite* makeOffer(CGraphicContainer* container);

  bool hasBitmap();
  bool hasText();
  bool hasGraphicDocument();
  // Whether the clipboard offered a bitmap, a text or a graphic document
  // when it last answered, without waiting: the clipboard is asked again in
  // the background once it changed hands (at every call where the display
  // does not tell), and a changed answer wakes the idle handling so that
  // the controls are updated once more. For update events, where a waiting
  // ask would run the main loop inside them.
  bool offeredPasteable();
  wxBitmap getBitmap();
  wxString getText();
  // Null when the clipboard holds no private data.
  veko::P<CGraphicDocument> getGraphicDocument();

private:
  CClipboard();
  void onFormats(wxClipboardEvent& event);

  wxEvtHandler formatsSink;
  bool asking = false;
  bool pasteable = false;
  // Asking at every update would keep the selection's owner answering and
  // the program from ever being idle: the answer is kept until the
  // clipboard changes hands.
  bool watching = false;
  bool watched = false;
  bool stale = true;
};

} // namespace graphics
