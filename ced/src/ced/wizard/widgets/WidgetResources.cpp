#include "ced/wizard/widgets/WidgetResources.h"

#include <memory>

#include <wx/log.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>
#include <wx/xrc/xmlres.h>

#include "veko/errors/CException.h"

namespace ced {

namespace {

const char* const WidgetsXrc = R"XRC(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxDialog" name="ced.SelectDriveDialog">
    <style>wxCAPTION|wxCLOSE_BOX|wxSYSTEM_MENU</style>
    <title>Select drive</title>
    <object class="wxBoxSizer">
      <orient>wxVERTICAL</orient>
      <object class="sizeritem">
        <flag>wxALL|wxEXPAND</flag>
        <border>10</border>
        <object class="wxStaticText" name="DrivesLabel">
          <label>Please choose the drive that holds the disc:</label>
        </object>
      </object>
      <object class="sizeritem">
        <flag>wxLEFT|wxRIGHT|wxEXPAND</flag>
        <border>10</border>
        <object class="wxBoxSizer">
          <orient>wxHORIZONTAL</orient>
          <object class="sizeritem">
            <flag>wxRIGHT|wxALIGN_CENTER_VERTICAL</flag>
            <border>6</border>
            <object class="wxBitmapButton" name="DiscImageButton">
              <bitmap stock_id="wxART_CDROM" stock_client="wxART_BUTTON"/>
              <style>wxBORDER_NONE</style>
            </object>
          </object>
          <object class="sizeritem">
            <option>1</option>
            <flag>wxALIGN_CENTER_VERTICAL</flag>
            <object class="wxComboBox" name="DrivesComboBox">
              <size>300,-1</size>
              <style>wxCB_READONLY</style>
            </object>
          </object>
        </object>
      </object>
      <object class="sizeritem">
        <flag>wxALL|wxEXPAND</flag>
        <border>10</border>
        <object class="wxStdDialogButtonSizer">
          <object class="button">
            <object class="wxButton" name="wxID_OK">
              <label>OK</label>
              <default>1</default>
            </object>
          </object>
          <object class="button">
            <object class="wxButton" name="wxID_CANCEL">
              <label>Cancel</label>
            </object>
          </object>
        </object>
      </object>
    </object>
  </object>
  <object class="wxDialog" name="ced.ContentPanelEditor">
    <style>wxCAPTION|wxCLOSE_BOX|wxSYSTEM_MENU</style>
    <title>Edit entry</title>
    <object class="wxBoxSizer">
      <orient>wxVERTICAL</orient>
      <object class="sizeritem">
        <flag>wxALL|wxEXPAND</flag>
        <border>10</border>
        <object class="wxBoxSizer">
          <orient>wxHORIZONTAL</orient>
          <object class="sizeritem">
            <flag>wxRIGHT</flag>
            <border>10</border>
            <object class="wxBoxSizer">
              <orient>wxVERTICAL</orient>
              <object class="sizeritem">
                <flag>wxALIGN_CENTER_HORIZONTAL</flag>
                <object class="wxStaticBitmap" name="Thumbnail">
                  <size>100,100</size>
                </object>
              </object>
              <object class="sizeritem">
                <flag>wxTOP|wxEXPAND</flag>
                <border>6</border>
                <object class="wxButton" name="LoadThumbButton">
                  <label>Load thumbnail</label>
                </object>
              </object>
            </object>
          </object>
          <object class="sizeritem">
            <option>1</option>
            <flag>wxEXPAND</flag>
            <object class="wxFlexGridSizer">
              <cols>2</cols>
              <vgap>6</vgap>
              <hgap>8</hgap>
              <growablecols>1</growablecols>
              <object class="sizeritem">
                <flag>wxALIGN_CENTER_VERTICAL</flag>
                <object class="wxStaticText" name="TitleLabel">
                  <label>Title:</label>
                </object>
              </object>
              <object class="sizeritem">
                <flag>wxEXPAND</flag>
                <object class="wxTextCtrl" name="TitleEdit">
                  <size>260,-1</size>
                </object>
              </object>
              <object class="sizeritem">
                <flag>wxALIGN_CENTER_VERTICAL</flag>
                <object class="wxStaticText" name="PerformerLabel">
                  <label>Performer:</label>
                </object>
              </object>
              <object class="sizeritem">
                <flag>wxEXPAND</flag>
                <object class="wxTextCtrl" name="PerformerEdit">
                  <size>260,-1</size>
                </object>
              </object>
              <object class="sizeritem">
                <flag>wxALIGN_CENTER_VERTICAL</flag>
                <object class="wxStaticText" name="DurationLabel">
                  <label>Duration:</label>
                </object>
              </object>
              <object class="sizeritem">
                <flag>wxEXPAND</flag>
                <object class="wxTextCtrl" name="DurationEdit">
                  <size>260,-1</size>
                </object>
              </object>
              <object class="sizeritem">
                <flag>wxALIGN_CENTER_VERTICAL</flag>
                <object class="wxStaticText" name="FilenameLabel">
                  <label>Filename:</label>
                </object>
              </object>
              <object class="sizeritem">
                <flag>wxEXPAND</flag>
                <object class="wxTextCtrl" name="FilenameEdit">
                  <size>260,-1</size>
                </object>
              </object>
              <object class="sizeritem">
                <flag>wxALIGN_CENTER_VERTICAL</flag>
                <object class="wxStaticText" name="SizeLabel">
                  <label>Size:</label>
                </object>
              </object>
              <object class="sizeritem">
                <flag>wxEXPAND</flag>
                <object class="wxTextCtrl" name="SizeEdit">
                  <size>260,-1</size>
                </object>
              </object>
            </object>
          </object>
        </object>
      </object>
      <object class="sizeritem">
        <flag>wxLEFT|wxRIGHT|wxBOTTOM|wxEXPAND</flag>
        <border>10</border>
        <object class="wxBoxSizer">
          <orient>wxHORIZONTAL</orient>
          <object class="sizeritem">
            <object class="wxButton" name="HelpButton">
              <label>Help</label>
            </object>
          </object>
          <object class="spacer">
            <option>1</option>
          </object>
          <object class="sizeritem">
            <flag>wxRIGHT</flag>
            <border>6</border>
            <object class="wxButton" name="PrevButton">
              <label>&lt; Previous</label>
            </object>
          </object>
          <object class="sizeritem">
            <flag>wxRIGHT</flag>
            <border>6</border>
            <object class="wxButton" name="NextButton">
              <label>Next &gt;</label>
            </object>
          </object>
          <object class="sizeritem">
            <object class="wxButton" name="OkButton">
              <label>OK</label>
              <default>1</default>
            </object>
          </object>
        </object>
      </object>
    </object>
  </object>
</resource>
)XRC";

} // namespace

void ensureResources(const char* xrcText, const wxString& probe, const wxString& documentName) {
  wxXmlResource* resources = wxXmlResource::Get();
  {
    wxLogNull quiet;
    if (resources->GetResourceNode(probe)) return;
  }
  wxStringInputStream stream(wxString::FromUTF8(xrcText));
  auto document = std::make_unique<wxXmlDocument>();
  // The registry owns the document once it is handed over.
  if (!document->Load(stream) || !resources->LoadDocument(document.release(), documentName))
    throw veko::CError(veko::String::fromUTF8("Could not load the dialog resources " + documentName.utf8_string()));
}

void ensureWizardWidgetResources() { ensureResources(WidgetsXrc, "ced.SelectDriveDialog", "ced-wizard-widgets.xrc"); }

} // namespace ced
