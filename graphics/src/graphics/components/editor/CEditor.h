#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <wx/filename.h>
#include <wx/font.h>
#include <wx/timer.h>

#include "graphics/components/IEditor.h"
#include "graphics/components/IEditorListener.h"
#include "graphics/components/controls/CGraphicControls.h"
#include "graphics/components/controls/CGraphicHandle.h"
#include "graphics/components/controls/CGraphicHandleAnimation.h"
#include "graphics/components/drag/CDragController.h"
#include "graphics/components/drag/CDragInfos.h"
#include "graphics/components/editor/CEditorNotifyEvent.h"
#include "graphics/components/guides/CGuideLine.h"
#include "graphics/components/operations/COperationHistory.h"
#include "graphics/skin/CSkinManager.h"
#include "graphics/components/view/CView.h"

namespace graphics {
class CFreeForm;
class CGraphicTable;
class CSkinManager;
}

namespace graphics {
class CGraphicImage;
class CGraphicShape;
class CGraphicText;
namespace animation {
class CGraphicAnimationImage;
}
} // namespace graphics

namespace graphics::components {

class CAcquireImageDialog;
class CDragController;
class CDragInfos;
class CGraphicControl;
class CGraphicControls;
class CGraphicHandle;
class CGraphicHandleAnimation;
class COperation;
class COperationElement;
class COperationHistory;

// Feature switches of the editor's option word.
enum EditorFeature : uint32_t {
  FeatureInsert = 0x1,
  FeatureEdit = 0x4,
  FeatureFitToImage = 0x8,
  FeatureClear = 0x10,
  FeatureToFront = 0x20,
  FeatureToBack = 0x40,
  FeatureRotateLeft = 0x80,
  FeatureRotateRight = 0x100,
  FeatureFlipVertical = 0x200,
  FeatureFlipHorizontal = 0x400,
  FeatureCut = 0x800,
  FeatureCopy = 0x1000,
  FeaturePaste = 0x2000,
  FeatureDelete = 0x4000,
  FeatureToolTips = 0x8000,
  FeatureBackground = 0x10000,
  FeatureArrange = 0x20000,
  FeatureDuplicate = 0x40000,
  FeatureRotateHandle = 0x80000,
  FeatureAutoScroll = 0x100000,
  FeatureShapes = 0x200000,
  FeatureContextMenu = 0x400000,
  FeatureMouseSelect = 0x800000,
  FeatureGroup = 0x1000000,
  FeatureProperties = 0x4000000,
  FeatureAcquire = 0x8000000,
  FeatureAnimations = 0x10000000,
  FeatureReflection = 0x20000000,
  FeatureTextDialogFlag = 0x40000000,
  FeatureDefaults = 0x41FFFFFF,
};

// The command ids the editor's menus, tools and keys send.
enum EditorCommandId : int {
  CmdActivateContextControl = 5199,
  CmdSelectAll = 5200,
  CmdUndo = 5201,
  CmdRedo = 5202,
  CmdEdit = 5203,
  CmdClear = 5204,
  CmdUseAsBackground = 5206,
  CmdLoadBackground = 5207,
  CmdClearBackground = 5208,
  CmdDelete = 5209,
  CmdCut = 5210,
  CmdCopy = 5211,
  CmdPaste = 5212,
  CmdPasteAndResize = 5213,
  CmdDuplicate = 5214,
  CmdToFront = 5215,
  CmdToBack = 5216,
  CmdAddText = 5217,
  CmdAddShape = 5218,
  CmdAddTextCircle = 5219,
  CmdToggleTransparentHitTest = 5220,
  CmdAddTable = 5221,
  CmdRotateLeft = 5222,
  CmdFlipVertical = 5223,
  CmdFlipHorizontal = 5224,
  CmdFitPlaceholderToImage = 5225,
  CmdAssignContentId = 5226,
  CmdAssignContentIdLast = 5246,
  CmdEditContentIndex = 5247,
  CmdEditTextId = 5248,
  CmdRotateRight = 5249,
  CmdAddImage = 5250,
  CmdAddAnimation = 5251,
  CmdCreateReflection = 5252,
  CmdZoomSelection = 5253,
  CmdGroupSelection = 5254,
  CmdConvertToTextCircle = 5255,
  CmdUngroupSelection = 5256,
  CmdMoveResize = 5257,
  CmdPlay = 5259,
  CmdStop = 5260,
  CmdScaleMargins = 5261,
  CmdAutomaticText = 5264,
  CmdAutomaticTextLast = 5364,
  CmdAssignToRegion = 5365,
  CmdAssignToRegionLast = 5465,
  CmdArrangeEntry = 5466,
  CmdArrangeEntryLast = 5566,
  CmdAcquireImage = 5567,
  CmdAcquireBackground = 5568,
};

// The editor window: a view with a selection, handles, drags, undoable
// operations and notifications to its host.
class CEditor : public CView, public IEditor {
public:
  CEditor();
  CEditor(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
          veko::gui::IBaseSkinProvider* scrollBarSkin, long style);
  ~CEditor() override;

  bool Create(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size) override;

  // IEditor: the overlay objects handed to every drag are the guide lines.
  int32_t getGuideLineCount() override { return getOverlayCount(); }
  void addGuideLine(CGuideLine* line) override { addOverlay(line); }
  void removeGuideLine(CGuideLine* line) override { removeOverlay(line); }
  veko::P<CGuideLine> getGuideLine(int32_t index) override;
  void setSelection(const ElementList& elements, bool refreshHandles) override;
  ElementList getSelection() override { return selection; }

  int32_t getOverlayCount() const { return int32_t(overlayList.size()); }
  void addOverlay(CGuideLine* object);
  void removeOverlay(CGuideLine* object);

  // Selection.
  void addToSelection(CGraphicElement* element, bool refreshHandles);
  void selectWithGroup(CGraphicElement* element, bool refreshHandles);
  void clearSelection(bool refreshHandles);
  veko::P<CGraphicElement> getSelectedElement(int index) const { return selection.at(size_t(index)); }
  int getSelectionCount() const { return int(selection.size()); }
  CRectD getSelectionBounds();
  // True when the window point (device pixels) lies within the selection's
  // bounding rectangle on the screen.
  bool isInSelectionBounds(int x, int y);
  std::vector<int32_t> getSelectionGroups(bool commonOnly);
  bool canRotateSelection();
  bool canMirrorSelection();
  void addSelectionTo(COperationElement* operation);
  void updateHandles();
  void placeHandles();
  veko::P<CGraphicDocument> buildSceneDocument(bool withoutSelection);
  veko::P<CGraphicControls> getHandlesLayer() const { return handlesLayer; }
  veko::P<CGraphicHandle> getHandle(int index) const { return handles.at(size_t(index)); }
  veko::P<CGraphicHandle> getRotateHandle() const { return rotateHandle; }
  const std::vector<veko::P<CGraphicHandleAnimation>>& getAnimationHandles() const { return animationHandles; }

  // Execution.
  bool executeOperation(COperation* operation);
  void undo();
  void redo();
  veko::P<COperation> peekUndoOperation();
  veko::P<COperation> peekRedoOperation();
  veko::P<COperationHistory> getHistory() const { return history; }
  void setDocument(CGraphicContainer* container) override;
  void startTransition(CGraphicContainer* container, CTransitionController* controller) override;

  // Notifications.
  veko::P<CEditorHub> getContentEditedHub() { return contentEditedHub; }
  veko::P<CEditorHub> getDocumentChangedHub() { return documentChangedHub; }
  veko::P<CEditorHub> getSelectionChangedHub() { return selectionChangedHub; }
  veko::P<CEditorHub> getElementsChangedHub() { return elementsChangedHub; }
  veko::P<CEditorHub> getPropertiesChangedHub() { return propertiesChangedHub; }
  veko::P<CEditorHub> getElementAddedHub() { return elementAddedHub; }
  veko::P<CEditorHub> getControlActivatedHub() { return controlActivatedHub; }
  void setEditorListener(IEditorListener* value) { listener = value; }
  IEditorListener* getEditorListener() const { return listener; }
  void notifyDocumentChanged();
  void notifySelectionChanged();
  void notifyElementsChanged();
  void notifyPropertiesChanged();
  void notifyContentEdited();
  void notifyElementAdded(CGraphicElement* element);
  void notifyControlActivated(CGraphicControl* control, int id);

  // Host settings.
  void setLocked(bool on);
  bool isLocked() const { return locked; }
  // A read-only editor disables its editing commands and leaves editing
  // entries out of its context menu; its in-document controls still work.
  void setReadOnly(bool on) { setLocked(on); }
  bool isReadOnly() const { return locked; }
  void setPaintMode(int32_t mode) {
    paintMode = mode;
    Refresh();
  }
  int32_t getPaintMode() const { return paintMode; }
  void setShowElementInfo(bool on);
  bool getShowElementInfo() const { return showElementInfo; }
  void setRegionContainer(CGraphicContainer* container) { regionContainer = container; }
  // The look of the region labels; the window is drawn again in it. An
  // invalid font or colour changes nothing.
  void setLabelFont(const wxFont& font);
  void setLabelColour(const wxColour& colour);
  const wxFont& getLabelFont() const { return labelFont; }
  const wxColour& getLabelColour() const { return labelColour; }
  veko::P<CGraphicContainer> getRegionContainer() const { return regionContainer; }
  void setDragLimit(const CRectD& rect) {
    dragLimit = rect;
    dragLimitSet = true;
  }
  void clearDragLimit() { dragLimitSet = false; }
  wxFileName getLastFolder(int index) const { return index == 0 ? imageFolder : backgroundFolder; }
  void setLastFolder(int index, const wxFileName& folder) { (index == 0 ? imageFolder : backgroundFolder) = folder; }
  void setQuickInsert(bool on) { quickInsert = on; }
  // New elements without a position go to the middle of the visible part of
  // the page instead of the fixed default centres.
  void setInsertInView(bool on) { insertInView = on; }
  const std::vector<wxString>& getContentIdChoices() const { return contentIdChoices; }

  // Virtual operations the editor adds.
  virtual void startDrag(CDragController* controller, int x, int y);
  virtual bool getQuickInsert() { return quickInsert; }
  virtual int32_t getDialogMode() { return 0; }
  // The host's listener may take over; the dialogs are the host's.
  virtual veko::P<COperation> editElement(CGraphicElement* element);
  // A new picture or animation from a file, kept in its box with its own
  // proportions; the table through its dialog on a copy.
  virtual veko::P<COperation> changeImage(CGraphicImage* element);
  virtual veko::P<COperation> changeAnimation(animation::CGraphicAnimationImage* element);
  virtual veko::P<COperation> editTable(CGraphicTable* element);
  // The rich-text dialog for a text or text circle, the shape dialog for a
  // shape; virtual so that a host's editor can run its own.
  virtual veko::P<COperation> editText(CGraphicText* element);
  virtual veko::P<COperation> editShape(CGraphicShape* element);
  // A picture from the acquire dialog as a new image (true) or the background.
  veko::P<CGraphicElement> acquireImage(bool asImage);
  // Pictures wider or higher than this are stored scaled down.
  static constexpr int MaxPictureSide = 3000;
  static wxBitmap limitPictureSize(const wxBitmap& bitmap);
  virtual void paintEdgeArrows(CPaintContext& context);
  virtual void paintRegionLabels(CPaintContext& context);
  virtual void paintElementInfo(CPaintContext& context, CGraphicElement* element);
  virtual void paintElementHook(CPaintContext&, CGraphicElement*) {}
  virtual void paintElementInfos(CPaintContext& context, CGraphicContainer* container);
  void paintOverlays(CPaintContext& context) override;

  // Insertion: a negative coordinate asks for automatic placement.
  CPointD findFreePosition(CPointD point, double step);
  // The centre nearest the preferred one where a box of the size lies within
  // the area and on no element's box but the ignored one's (backgrounds take
  // no place); none where every such place is taken.
  std::optional<CPointD> findFreeCentre(const CRectD& area, const CPointD& size, const CPointD& preferred,
                                        const CGraphicElement* ignored = nullptr);
  // Moves the element to a free place in the page's part in sight, nearest
  // its middle; false, leaving it, where there is none.
  bool moveToFreePlaceInView(CGraphicElement* element);
  veko::P<CGraphicElement> addNewText(const CPointD& position, bool select, const wxString& contentId);
  veko::P<CGraphicElement> addNewImage(const CPointD& position, bool select, const wxBitmap* bitmap);
  // Centred in the region under the position, else on the page.
  veko::P<CGraphicElement> addNewTextCircle(const CPointD& position, bool select, const wxString& contentId);
  veko::P<CGraphicElement> addNewTable(const CPointD& position, CGraphicTable* table, bool select);
  // One column, one row of automatic height; always selected.
  veko::P<CGraphicElement> addNewDefaultTable(const CPointD& position);
  veko::P<CGraphicElement> addNewAnimation(const CPointD& position, bool select);
  veko::P<CGraphicElement> addNewShape(const CPointD& position, bool select, int shapeType, CFreeForm* freeForm);
  veko::P<CGraphicElement> addMirrorForSelection(bool select);

  // Editing commands.
  void deleteSelection();
  void duplicate();
  void clearElementsContent();
  void changeZOrderSelection(bool toFront);
  void convertToTextCircle();
  void arrange(int32_t type, const CRectD& target);
  void collectBackgroundElements(COperationElement* operation);
  void clearBackground();
  veko::P<CGraphicElement> setBackground(const wxBitmap* bitmap);
  void useAsBackground();
  // Inserts a copied document's elements, selected; the clipboard's paste
  // hands its document here.
  void pasteDocument(CGraphicDocument* pasted);
  // Stretches a copied document onto the content box, each axis on its
  // own, and inserts it; an axis without extent keeps its size.
  void pasteDocumentResized(CGraphicDocument* pasted);
  // A picture and a text from the clipboard, each 0.3 of the page on the
  // free spot; an invalid bitmap or an empty text is left out.
  void pastePictureAndText(const wxBitmap& bitmap, const wxString& text);
  void copySelection();
  void cutSelection();
  void pasteFromClipboard();
  void pasteAndResize();
  void selectAll();

  // Geometry and grouping.
  void mirrorSelection(int axis);
  void rotateSelection(double degrees);
  void rotateQuarterTurn(bool left);
  void fitPlaceholderToImage();
  void groupSelection();
  void ungroupSelection();

  // Commands: labels, enable rules, dispatch.
  wxString getCommandLabel(int id, const wxString& shortcut);
  wxString getZoomLabel(int id, const wxString& accelerator) override { return getCommandLabel(id, accelerator); }
  bool isCommandEnabled(int id);
  void runCommand(int id);
  // The host's menus and tool bar; entries follow the feature switches.
  virtual void fillEditMenu(wxMenu* menu);
  virtual void fillInsertMenu(wxMenu* menu);
  virtual void fillElementMenu(wxMenu* menu);
  void addZoomMenuItems(wxMenu* menu) override;
  void addZoomTools(wxToolBar* toolBar) override;
  void collectAccelerators(std::vector<wxAcceleratorEntry>& list) override;
  void toggleTagOnSelection(const wxString& tag);
  void zoomSelection();
  virtual void OnCommand(wxCommandEvent& event) { runCommand(event.GetId()); }
  virtual void OnUpdateCommand(wxUpdateUIEvent& event);
  // The text box of the content-index and text-id commands; false: cancelled.
  virtual bool promptText(const wxString& message, const wxString& caption, wxString& value);
  // Tells the user what a command could not do.
  virtual void reportProblem(const wxString& message);
  // The chosen picture of the dialog's modal run, or null.
  virtual const wxBitmap* runAcquireDialog(CAcquireImageDialog& dialog);
  // The first file the host's file question gives, or empty; it starts in
  // the last image (0) or background (1) folder.
  wxString askImageFile(const wxString& caption, const wxString& wildcard, int folderIndex = 0);
  // A picture of the user's choice for the background, or an invalid bitmap
  // when cancelled or unreadable (then reported).
  wxBitmap askBackgroundPicture();

  // Drags.
  veko::P<CDragInfos> makeDragInfos();
  void endDrag(bool cancel);
  void prepareDragCache(CPaintContext& context);
  void autoScrollTick();
  void updateDragFromMouse();
  veko::P<CDragController> getDragController() const { return dragController; }
  bool canScrollTowards(int side);
  CRectD getEdgeArrowRect(int side);
  double getAutoScrollSpeed(int side) const { return autoScrollSpeed.at(size_t(side)); }
  bool hasDragBackground() const { return bool(dragBackground); }
  bool hasDragImage() const { return bool(dragImage); }
  // The label text of an element's information: content id, index, tags, text id.
  static wxString elementInfoText(CGraphicElement* element);

  // View overrides.
  void clearLayers() override;
  void clearContent() override;
  void addHandlesLayer();
  void paint(wxDC& target) override;
  void paintBackground(CPaintContext& context, int width, int height) override;
  void paintContent(CPaintContext& context) override;
  void paintUpperLayers(CPaintContext& context) override;
  void paintDragBelowHandles(CPaintContext& context);
  void paintRulers(CPaintContext& context) override;
  void paintExtra(CPaintContext& context) override;
  void paintLayer(CPaintContext& context, SViewLayer& layer) override;
  void preparePaintContext(CPaintContext& context) override;

  // Input.
  void OnButtonDown(wxMouseEvent& event) override;
  void OnButtonUp(wxMouseEvent& event) override;
  void OnMotion(wxMouseEvent& event) override;
  void OnLeaveWindow(wxMouseEvent& event) override;
  void OnKeyDown(wxKeyEvent& event) override;
  virtual void OnCaptureLost(wxMouseCaptureLostEvent& event);
  // Key-up and typed characters stop here, but for a command key (Ctrl or
  // Alt held) that no accelerator of the editor took: the frame's menus get it.
  virtual void OnKeyConsumed(wxKeyEvent& event) {
    if (event.GetEventType() == wxEVT_CHAR && (event.ControlDown() || event.AltDown())) event.Skip();
  }
  virtual void OnAutoScrollTimer(wxTimerEvent&) { autoScrollTick(); }
  // The mouse reactions by what is under the pointer (null: empty space).
  virtual void onHitButtonDown(wxMouseEvent& event, CGraphicBase* hit);
  virtual void onHitMotion(wxMouseEvent& event, CGraphicBase* hit);
  // Pops the menu up and waits for it; tests replace it.
  virtual void showContextMenu(wxMenu& menu, int x, int y);
  // Appends the entries that fit the state at a window point ((-1, -1):
  // none); without insert entries for pop-ups of other editors.
  void buildContextMenu(wxMenu& menu, int x, int y, bool withInsert);

  static constexpr int AutoScrollTimerId = 6110;
  static constexpr int ContextControlCommand = 5199;

protected:
  void onElementButtonDown(wxMouseEvent& event, CGraphicBase* element) override;
  void onElementDoubleClick(wxMouseEvent& event, CGraphicBase* element) override;
  void onElementMotion(wxMouseEvent& event, CGraphicBase* element) override;
  void updateCursor(CGraphicBase* element) override;
  // Editing of one element through its dialog; the host may take over.
  virtual void editSelected();
  // Run the move/resize and scale-margins dialogs on the selection.
  void moveResizeSelected();
  void scaleMarginsSelected();
  // The context menu's entries for a window point.
  virtual void fillContextMenu(wxMenu& menu, int x, int y);
  void stopDocumentAnimations();
  void stopSelectionAnimations();
  // Menu-bar pictures at the screen's icon size, through the host's modifier.
  wxBitmap menuIcon(const char* name);
  wxBitmap menuTypeIcon(int type);
  void dispatch(CEditorHub* hub, int id = 0, veko::IBase* object = nullptr);
  // Invalidates the whole window once until it is painted again: many
  // changes between two paints cost the toolkit's region work only once.
  void refreshWhole();
  // Places, edits unless quick, executes and selects a new element.
  veko::P<CGraphicElement> insertElement(CGraphicElement* element, const wxString& text, const CPointD& position,
                                         const CPointD& defaultCentre, bool select, bool openEditor);
  void place(CGraphicElement* element, const CPointD& position, const CPointD& defaultCentre);
  // The page's part in the view; none when none of it shows.
  std::optional<CRectD> pageInSight();
  veko::P<CGraphicElement> insertPlaced(CGraphicElement* element, const wxString& text, bool select, bool openEditor);
  // The new element becomes the selection; the host hears of both.
  void selectNew(CGraphicElement* element);
  // Selects the elements of a succeeded operation and tells the host.
  void selectInserted(COperationElement* operation);
  wxPoint logicalPosition(wxMouseEvent& event);

  bool locked = false;
  bool menuShown = false;
  veko::P<CDragController> dragController;
  veko::P<CGraphicControls> handlesLayer;
  veko::P<COperationHistory> history;
  std::array<veko::P<CGraphicHandle>, 9> handles;
  veko::P<CGraphicHandle> rotateHandle;
  veko::P<CEditorHub> contentEditedHub;
  veko::P<CEditorHub> documentChangedHub;
  veko::P<CEditorHub> selectionChangedHub;
  veko::P<CEditorHub> elementsChangedHub;
  veko::P<CEditorHub> propertiesChangedHub;
  veko::P<CEditorHub> elementAddedHub;
  veko::P<CEditorHub> controlActivatedHub;
  veko::P<CGraphicBase> contextControl;
  veko::P<CGraphicContainer> regionContainer;
  // Where the context menu was opened, in document units; (-1, -1) while no
  // context menu is open, so that menu-bar and button insertions are placed
  // by the editor instead of at the page's corner.
  CPointD menuPosition{-1, -1};
  std::vector<veko::P<CGuideLine>> overlayList;
  ElementList selection;
  std::vector<veko::P<CGraphicHandleAnimation>> animationHandles;
  struct SArrangeTarget {
    int32_t type = 0;
    CRectD rect;
  };
  std::vector<SArrangeTarget> arrangeTargets;
  int32_t paintMode = 1;
  wxFileName imageFolder;
  wxFileName backgroundFolder;
  std::unique_ptr<wxBitmap> dragBackground;
  CRectD dragBackgroundRect;
  std::unique_ptr<wxBitmap> dragImage;
  std::unique_ptr<wxTimer> autoScrollTimer;
  bool showElementInfo = false;
  bool wholeRefreshPending = false;
  veko::P<CGraphicContainer> draggedElements;
  CRectD dragLimit;
  bool dragLimitSet = false;
  bool quickInsert = false;
  bool insertInView = false;
  IEditorListener* listener = nullptr;
  wxFont labelFont;
  wxColour labelColour;
  std::array<double, 4> autoScrollSpeed{};
  std::vector<wxString> contentIdChoices;
  veko::P<CSkinManager> skinManager;

private:
  void initEditor();
  // Delete and cut differ only in the operation's label.
  void deleteSelectionAs(const wxString& label);
  // What a geometric command does once its operation ran.
  void afterGeometryChange();
  // Layers that hide during drags become visible (true) or hidden.
  void showDragHiddenLayers(bool visible);
  wxDECLARE_EVENT_TABLE();
};

} // namespace graphics::components
