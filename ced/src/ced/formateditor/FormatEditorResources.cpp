/*
 * Keeps the XRC layouts of the wizard's button bar and of its four kinds of pages in one string
 * and registers them with the resource system on request. Code loads a panel by its name and then
 * looks up the controls in it by theirs, so the name attributes are the contract between this text
 * and the C++ classes, and a misspelt one shows up only at run time. Registration has to come
 * before the first load, which is why CWizardDialog::createControls calls
 * ensureFormatEditorResources first.
 */
#include "ced/formateditor/FormatEditorResources.h"

#include "ced/wizard/widgets/WidgetResources.h"

namespace ced {

namespace {

// As XML, the text needs &amp; and &lt; in labels: &amp;Help marks H as the access key. Grids fill
// cell by cell, so each items row must supply five cells: check box, picture, label, count, and
// Folded or an empty spacer. Without the spacer in the DVD row, the Booklet check box would slip
// into its fifth column. Growable columns count from 0, so 2 is the label column. Each wxRB_GROUP
// starts a new radio group, keeping orientation and sheet count independent. DetailView has class
// unknown, a placeholder that code must fill with a real control, and %d in the items header
// awaits the sheet number.
const char* const FormatEditorXrc = R"XRC(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxPanel" name="ced.WizardDialogPanel">
    <object class="wxBoxSizer">
      <orient>wxHORIZONTAL</orient>
      <object class="sizeritem">
        <flag>wxALL|wxALIGN_CENTER_VERTICAL</flag>
        <border>5</border>
        <object class="wxButton" name="HelpButton">
          <label>&amp;Help</label>
        </object>
      </object>
      <object class="spacer">
        <option>1</option>
        <size>0,0</size>
      </object>
      <object class="sizeritem">
        <flag>wxALL|wxALIGN_CENTER_VERTICAL</flag>
        <border>5</border>
        <object class="wxButton" name="PrevButton">
          <label>&lt;&lt; &amp;Back</label>
        </object>
      </object>
      <object class="sizeritem">
        <flag>wxALL|wxALIGN_CENTER_VERTICAL</flag>
        <border>5</border>
        <object class="wxButton" name="NextButton">
          <label>&amp;Next &gt;&gt;</label>
        </object>
      </object>
      <object class="sizeritem">
        <flag>wxALL|wxALIGN_CENTER_VERTICAL</flag>
        <border>5</border>
        <object class="wxButton" name="QuitButton">
          <label>&amp;Quit</label>
        </object>
      </object>
    </object>
  </object>
  <object class="wxPanel" name="ced.FormatEditorSheetPanel">
    <object class="wxBoxSizer">
      <orient>wxVERTICAL</orient>
      <object class="sizeritem">
        <flag>wxALL|wxEXPAND</flag>
        <border>5</border>
        <object class="wxStaticText" name="HeaderLabel">
          <label>Define the sheet</label>
          <font><weight>bold</weight></font>
        </object>
      </object>
      <object class="sizeritem">
        <option>1</option>
        <flag>wxALL|wxEXPAND</flag>
        <border>5</border>
        <object class="wxFlexGridSizer">
          <cols>2</cols>
          <vgap>6</vgap>
          <hgap>8</hgap>
          <growablecols>1</growablecols>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxStaticText">
            <label>Paper format:</label>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxEXPAND</flag>
          <object class="wxComboBox" name="PaperFormatComboBox"><style>wxCB_READONLY</style></object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxStaticText">
            <label>Width:</label>
          </object>
        </object>
        <object class="sizeritem">
          <object class="wxBoxSizer">
            <orient>wxHORIZONTAL</orient>
        <object class="sizeritem">
          <flag>wxEXPAND</flag>
          <object class="wxTextCtrl" name="PaperWidthTextCtrl"><size>70,-1</size></object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL|wxLEFT</flag>
          <border>4</border>
          <object class="wxStaticText" name="PaperWidthExtLabel">
            <label>mm</label>
          </object>
        </object>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxStaticText">
            <label>Height:</label>
          </object>
        </object>
        <object class="sizeritem">
          <object class="wxBoxSizer">
            <orient>wxHORIZONTAL</orient>
        <object class="sizeritem">
          <flag>wxEXPAND</flag>
          <object class="wxTextCtrl" name="PaperHeightTextCtrl"><size>70,-1</size></object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL|wxLEFT</flag>
          <border>4</border>
          <object class="wxStaticText" name="PaperHeightExtLabel">
            <label>mm</label>
          </object>
        </object>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxStaticText">
            <label>Media type:</label>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxEXPAND</flag>
          <object class="wxComboBox" name="MediaTypeComboBox"><style>wxCB_READONLY</style></object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxStaticText">
            <label>Orientation:</label>
          </object>
        </object>
        <object class="sizeritem">
          <object class="wxBoxSizer">
            <orient>wxHORIZONTAL</orient>
        <object class="sizeritem">
          <flag>wxEXPAND</flag>
          <object class="wxRadioButton" name="OrientationPortraitRadioButton"><label>Portrait</label><style>wxRB_GROUP</style></object>
        </object>
        <object class="sizeritem">
          <flag>wxEXPAND</flag>
          <object class="wxRadioButton" name="OrientationLandscapeRadioButton"><label>Landscape</label></object>
        </object>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxStaticText">
            <label>Sheets:</label>
          </object>
        </object>
        <object class="sizeritem">
          <object class="wxBoxSizer">
            <orient>wxHORIZONTAL</orient>
        <object class="sizeritem">
          <flag>wxEXPAND</flag>
          <object class="wxRadioButton" name="OnePageRadioButton"><label>One sheet</label><style>wxRB_GROUP</style></object>
        </object>
        <object class="sizeritem">
          <flag>wxEXPAND</flag>
          <object class="wxRadioButton" name="TwoPagesRadioButton"><label>Two sheets</label></object>
        </object>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxStaticText">
            <label>Name:</label>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxEXPAND</flag>
          <object class="wxTextCtrl" name="NameTextCtrl2"></object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxStaticText" name="IdLabel">
            <label>Id:</label>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxEXPAND</flag>
          <object class="wxTextCtrl" name="IdTextCtrl"></object>
        </object>
        </object>
      </object>
    </object>
  </object>
  <object class="wxPanel" name="ced.FormatEditorItemsPanel">
    <object class="wxBoxSizer">
      <orient>wxVERTICAL</orient>
      <object class="sizeritem">
        <flag>wxALL|wxEXPAND</flag>
        <border>5</border>
        <object class="wxStaticText" name="HeaderLabel">
          <label>Define the items on sheet #%d</label>
          <font><weight>bold</weight></font>
        </object>
      </object>
      <object class="sizeritem">
        <option>1</option>
        <flag>wxALL|wxEXPAND</flag>
        <border>5</border>
        <object class="wxFlexGridSizer">
          <cols>5</cols>
          <vgap>4</vgap>
          <hgap>8</hgap>
          <growablecols>2</growablecols>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxCheckBox" name="DVDCheckbox"/>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxStaticBitmap" name="DVDCaseImage">
            <size>32,32</size>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxStaticText" name="DVDLabel">
            <label>DVD</label>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxSpinCtrl" name="DVDSpinCtrl">
            <size>110,-1</size>
            <value>1</value>
            <min>1</min>
            <max>4</max>
          </object>
        </object>
        <object class="spacer">
          <size>0,0</size>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxCheckBox" name="BookletCheckbox"/>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxStaticBitmap" name="DVDBookletImage">
            <size>32,32</size>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxStaticText" name="BookletLabel">
            <label>Booklet</label>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxSpinCtrl" name="BookletSpinCtrl">
            <size>110,-1</size>
            <value>1</value>
            <min>1</min>
            <max>4</max>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxCheckBox" name="BookletFoldedCheckbox">
            <label>Folded</label>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxCheckBox" name="SlimCaseCheckbox"/>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxStaticBitmap" name="SlimCaseImage">
            <size>32,32</size>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxStaticText" name="SlimCaseLabel">
            <label>SlimCase</label>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxSpinCtrl" name="SlimCaseSpinCtrl">
            <size>110,-1</size>
            <value>1</value>
            <min>1</min>
            <max>4</max>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxCheckBox" name="SlimCaseFoldedCheckbox">
            <label>Folded</label>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxCheckBox" name="JewelCaseFrontCheckbox"/>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxStaticBitmap" name="JewelCaseFrontImage">
            <size>32,32</size>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxStaticText" name="JewelCaseFrontLabel">
            <label>JewelCaseFront</label>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxSpinCtrl" name="JewelCaseFrontSpinCtrl">
            <size>110,-1</size>
            <value>1</value>
            <min>1</min>
            <max>4</max>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxCheckBox" name="JewelCaseFrontFoldedCheckbox">
            <label>Folded</label>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxCheckBox" name="JewelCaseBackCheckbox"/>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxStaticBitmap" name="JewelCaseBackImage">
            <size>32,32</size>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxStaticText" name="JewelCaseBackLabel">
            <label>JewelCaseBack</label>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxSpinCtrl" name="JewelCaseBackSpinCtrl">
            <size>110,-1</size>
            <value>1</value>
            <min>1</min>
            <max>4</max>
          </object>
        </object>
        <object class="spacer">
          <size>0,0</size>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxCheckBox" name="DiscCheckbox"/>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxStaticBitmap" name="DiscImage">
            <size>32,32</size>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxStaticText" name="DiscLabel">
            <label>Disc</label>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxSpinCtrl" name="DiscSpinCtrl">
            <size>110,-1</size>
            <value>1</value>
            <min>1</min>
            <max>4</max>
          </object>
        </object>
        <object class="spacer">
          <size>0,0</size>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxCheckBox" name="BluRayCheckbox"/>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxStaticBitmap" name="BluRayImage">
            <size>32,32</size>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxStaticText" name="BluRayLabel">
            <label>BluRay</label>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxSpinCtrl" name="BluRaySpinCtrl">
            <size>110,-1</size>
            <value>1</value>
            <min>1</min>
            <max>4</max>
          </object>
        </object>
        <object class="spacer">
          <size>0,0</size>
        </object>
        </object>
      </object>
    </object>
  </object>
  <object class="wxPanel" name="ced.FormatEditorMeasuresPanel">
    <object class="wxBoxSizer">
      <orient>wxVERTICAL</orient>
      <object class="sizeritem">
        <flag>wxALL|wxEXPAND</flag>
        <border>5</border>
        <object class="wxStaticText" name="HeaderLabel">
          <label>Define the measures</label>
          <font><weight>bold</weight></font>
        </object>
      </object>
      <object class="sizeritem">
        <option>1</option>
        <flag>wxALL|wxEXPAND</flag>
        <border>5</border>
        <object class="wxBoxSizer">
          <orient>wxHORIZONTAL</orient>
          <object class="sizeritem">
            <object class="wxFlexGridSizer">
              <cols>3</cols>
              <vgap>4</vgap>
              <hgap>6</hgap>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxStaticText" name="OuterDiameterLabel1">
            <label>Outer diameter:</label>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxTextCtrl" name="OuterDiameterTextCtrl"/>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxStaticText" name="OuterDiameterExtLabel">
            <label>mm</label>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxStaticText" name="InnerDiameterLabel1">
            <label>Inner diameter:</label>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxTextCtrl" name="InnerDiameterTextCtrl"/>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxStaticText" name="InnerDiameterExtLabel">
            <label>mm</label>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxStaticText">
            <label>Distance from top:</label>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxTextCtrl" name="TopDistance1TextCtrl"/>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxStaticText" name="TopDistance1ExtLabel">
            <label>mm</label>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxStaticText">
            <label>Distance from left:</label>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxTextCtrl" name="LeftDistance1TextCtrl"/>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxStaticText" name="LeftDistance1ExtLabel">
            <label>mm</label>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxStaticText" name="WidthLabel">
            <label>Width:</label>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxTextCtrl" name="WidthTextCtrl"/>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxStaticText" name="WidthExtLabel">
            <label>mm</label>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxStaticText" name="HeightLabel">
            <label>Height:</label>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxTextCtrl" name="HeightTextCtrl"/>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxStaticText" name="HeightExtLabel">
            <label>mm</label>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxStaticText" name="WidthFoldLabel">
            <label>Width of the fold:</label>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxTextCtrl" name="WidthFoldTextCtrl"/>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxStaticText" name="WidthFoldExtLabel">
            <label>mm</label>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxStaticText">
            <label>Background overlap:</label>
          </object>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxTextCtrl" name="BackgroundOverlapTextCtrl"/>
        </object>
        <object class="sizeritem">
          <flag>wxALIGN_CENTER_VERTICAL</flag>
          <object class="wxStaticText" name="BackgroundOverlapExtLabel">
            <label>mm</label>
          </object>
        </object>
            </object>
          </object>
          <object class="sizeritem">
            <option>1</option>
            <flag>wxLEFT|wxEXPAND</flag>
            <border>8</border>
            <object class="unknown" name="DetailView">
              <size>120,120</size>
            </object>
          </object>
        </object>
      </object>
      <object class="sizeritem">
        <flag>wxALL|wxEXPAND</flag>
        <border>5</border>
        <object class="wxStaticText" name="HintLabel">
          <label></label>
        </object>
      </object>
    </object>
  </object>
  <object class="wxPanel" name="ced.FormatEditorFinishedPanel">
    <object class="wxBoxSizer">
      <orient>wxVERTICAL</orient>
      <object class="sizeritem">
        <flag>wxALL|wxEXPAND</flag>
        <border>5</border>
        <object class="wxStaticText" name="HeaderLabel">
          <label>The format is defined. Press Finish to store it.</label>
          <font><weight>bold</weight></font>
        </object>
      </object>
      <object class="sizeritem">
        <option>1</option>
        <flag>wxALL|wxEXPAND</flag>
        <border>5</border>
        <object class="wxPanel" name="RichtextCtrlPanel"/>
      </object>
    </object>
  </object>
</resource>
)XRC";

} // namespace

// Call this before loading any panel defined above. One call passes the complete text with its
// five top-level panels, so the button bar and the pages need no separate registration.
void ensureFormatEditorResources() {
  // The panel named here must be one that the text defines. If ced.FormatEditorMeasuresPanel is
  // renamed in the XRC, this argument has to change with it.
  ensureResources(FormatEditorXrc, "ced.FormatEditorMeasuresPanel", "ced-format-editor.xrc");
}

} // namespace ced
