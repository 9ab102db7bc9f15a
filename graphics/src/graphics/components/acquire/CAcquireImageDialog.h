#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>

#include "graphics/components/scan/IImageScanner.h"
#include "graphics/elements/CDrawingElements.h"
#include "graphics/elements/image/CGraphicImage.h"
#include "graphics/components/view/IPainter.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"

namespace veko {
class IMemoryBlock;
class IURI;
} // namespace veko

class wxButton;
class wxMenu;
class wxPanel;
class wxStaticLine;
class wxToolBar;

namespace graphics::components {

class CEditor;
class CRecentImagesList;

// The layout of the acquire-image dialog.
class CAcquireImageDialogBaseFB : public wxDialog {
public:
  CAcquireImageDialogBaseFB(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                            const wxSize& size, long style);
  ~CAcquireImageDialogBaseFB() override;

protected:
  virtual void onImportImage(wxCommandEvent& event) { event.Skip(); }
  virtual void onHelp(wxCommandEvent& event) { event.Skip(); }
  virtual void onReady(wxCommandEvent& event) { event.Skip(); }
  virtual void onUpdateReady(wxUpdateUIEvent& event) { event.Skip(); }
  virtual void onCancel(wxCommandEvent& event) { event.Skip(); }

  wxPanel* leftPanel;
  wxPanel* rightPanel;
  wxToolBar* toolBar;
  wxPanel* editorPanel;
  wxStaticLine* firstLine;
  wxButton* importButton;
  wxStaticLine* secondLine;
  wxButton* helpButton;
  wxButton* readyButton;
  wxButton* cancelButton;
};

// Gets a picture from a source, lets the user rotate, mirror and crop it,
// and hands back the cut.
class CAcquireImageDialog : public CAcquireImageDialogBaseFB, public IImageScanner::IListener {
public:
  enum Ids : int {
    RecentListId = 1001,
    FromClipboardId = 1002,
    FromInternetId = 1003,
    FromFileId = 1004,
    FromScannerId = 1005,
    SelectSourceId = 1006,
    FirstProviderId = 1007,
    LastProviderId = 1057,
    RotateLeftId = 5222,
    RotateRightId = 5249,
    FlipVerticalId = 5223,
    FlipHorizontalId = 5224,
  };
  static constexpr int MaxScanSide = 3000;
  // Bodies above this are stopped: they are no picture the dialog takes.
  static constexpr int64_t MaxDownloadBytes = int64_t{50} << 20;

  // The listener of a web download (download/CImageDownload.h).
  class CHttpListener;

  CAcquireImageDialog(CEditor* editor, wxWindow* parent);
  ~CAcquireImageDialog() override;

  // The chosen bitmap, owned by the dialog, or null when cancelled.
  const wxBitmap* run();
  bool Show(bool show = true) override;
  // GTK lets go of a modal window's hold on input once the window turns
  // insensitive and never takes it back: the window below would get the
  // clicks and keys and the dialog none. While it runs, it is disabled by
  // disabling what it holds.
  bool Enable(bool enable = true) override;
  // Deletion waits for idle time: a scan stops at once all the same.
  bool Destroy() override;
  void onImage(const wxBitmap& bitmap) override;
  void setImage(const wxBitmap& bitmap, bool fromRecent);

  // After a confirmed modal run: the cut, added to the recent images unless
  // it came from there.
  const wxBitmap* takeResult();
  // The source menu as the Import button offers it; the caller deletes it.
  wxMenu* createSourceMenu();
  // The file dialog's two choices.
  static wxString imageFileFilter();
  // Reports a picture that could not be read and keeps the current one.
  void reportUnreadable();

  // The task of a web download, on its own thread: GETs the address into a
  // temporary file and returns one block, its bytes; an empty block for any
  // status but 200, an empty body, a transfer error or a body over the
  // limit. The temporary file is removed on every path; nothing is thrown.
  static std::vector<veko::P<veko::IMemoryBlock>> fetchImageData(veko::IURI* uri, CHttpListener* listener,
                                                                 int64_t maxBytes = MaxDownloadBytes);
  static veko::P<CHttpListener> createHttpListener();

  bool hasImage() const { return currentImage.IsOk(); }
  const wxBitmap& getCurrentImage() const { return currentImage; }
  bool isFromRecent() const { return fromRecent; }
  CEditor* getPreview() const { return preview; }
  veko::P<CGraphicDummy> getCropArea() const { return cropArea; }
  veko::P<CGraphicImage> getImageElement() const { return imageElement; }
  CRecentImagesList* getRecentList() const { return recentList; }
  wxButton* getReadyButton() const { return readyButton; }
  wxButton* getCancelButton() const { return cancelButton; }
  wxButton* getHelpButton() const { return helpButton; }
  wxButton* getImportButton() const { return importButton; }
  wxToolBar* getToolBar() const { return toolBar; }

  void onRotateLeft(wxCommandEvent& event);
  void onRotateRight(wxCommandEvent& event);
  void onFlipVertical(wxCommandEvent& event);
  void onFlipHorizontal(wxCommandEvent& event);
  void onFromClipboard(wxCommandEvent& event);
  void onFromInternet(wxCommandEvent& event);
  void onFromFile(wxCommandEvent& event);
  void onFromScanner(wxCommandEvent& event);
  void onSelectSource(wxCommandEvent& event);
  void onFromImageProvider(wxCommandEvent& event);
  void onRecentImageActivated(wxListEvent& event);

protected:
  void onImportImage(wxCommandEvent& event) override;
  void onHelp(wxCommandEvent& event) override;
  void onReady(wxCommandEvent& event) override;
  void onUpdateReady(wxUpdateUIEvent& event) override;
  void onCancel(wxCommandEvent& event) override;

private:
  class CPainter;
  void transform(const std::function<wxImage(const wxImage&)>& operation);
  void takeIfValid(const wxBitmap& bitmap);

  veko::P<veko::ISignal> scanStop;
  veko::P<IImageScanner> activeScanner;
  bool fromRecent = false;
  bool contentsEnabled = true;
  wxBitmap currentImage;
  wxBitmap result;
  CEditor* preview = nullptr;
  CEditor* callingEditor;
  veko::P<CGraphicDummy> cropArea;
  veko::P<CGraphicImage> imageElement;
  veko::P<CPainter> painter;
  CRecentImagesList* recentList = nullptr;
};

} // namespace graphics::components
