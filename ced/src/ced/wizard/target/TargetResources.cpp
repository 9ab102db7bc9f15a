#include "ced/wizard/target/TargetResources.h"

#include "ced/wizard/widgets/WidgetResources.h"

namespace ced {

namespace {

// One row panel per target: picture, tick, name, formats list and the
// format and acquire buttons; the disc row adds the print targets.
const char* const TargetXrc = R"XRC(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxPanel" name="ced.TargetPanel">
    <object class="wxBoxSizer">
      <orient>wxVERTICAL</orient>
      <object class="sizeritem">
        <flag>wxALL|wxEXPAND</flag>
        <border>6</border>
        <object class="wxStaticText" name="HintLabel">
          <label></label>
        </object>
      </object>
      <object class="sizeritem">
        <flag>wxLEFT|wxRIGHT|wxTOP|wxEXPAND</flag>
        <border>6</border>
        <object class="wxPanel" name="DVDCasePanel">
          <object class="wxBoxSizer">
            <orient>wxHORIZONTAL</orient>
            <object class="sizeritem">
              <flag>wxALL|wxALIGN_CENTER_VERTICAL</flag>
              <border>4</border>
              <object class="wxStaticBitmap" name="DVDCaseImage">
                <size>64,64</size>
              </object>
            </object>
            <object class="sizeritem">
              <flag>wxALL|wxALIGN_CENTER_VERTICAL</flag>
              <border>4</border>
              <object class="wxCheckBox" name="DVDCheckbox">
                <label></label>
              </object>
            </object>
            <object class="sizeritem">
              <flag>wxRIGHT|wxALIGN_CENTER_VERTICAL</flag>
              <border>8</border>
              <object class="wxStaticText" name="DVDText">
                <label>DVD</label>
              </object>
            </object>
            <object class="sizeritem">
              <option>1</option>
              <flag>wxEXPAND</flag>
              <object class="wxBoxSizer">
                <orient>wxVERTICAL</orient>
                <object class="spacer">
                  <option>1</option>
                </object>
                <object class="sizeritem">
                  <flag>wxEXPAND</flag>
                  <object class="wxBoxSizer">
                    <orient>wxHORIZONTAL</orient>
                    <object class="sizeritem">
                      <option>1</option>
                      <flag>wxALIGN_CENTER_VERTICAL</flag>
                      <object class="wxComboBox" name="DVDFormatsComboBox">
                        <style>wxCB_READONLY</style>
                      </object>
                    </object>
                    <object class="sizeritem">
                      <flag>wxLEFT|wxALIGN_CENTER_VERTICAL</flag>
                      <border>6</border>
                      <object class="wxButton" name="DVDFormatButton">
                        <label>Formats...</label>
                      </object>
                    </object>
                    <object class="sizeritem">
                      <flag>wxLEFT|wxALIGN_CENTER_VERTICAL</flag>
                      <border>6</border>
                      <object class="wxButton" name="DVDAcquireButton">
                        <label>Acquire...</label>
                      </object>
                    </object>
                  </object>
                </object>
                <object class="spacer">
                  <option>1</option>
                </object>
              </object>
            </object>
          </object>
        </object>
      </object>
      <object class="sizeritem">
        <flag>wxLEFT|wxRIGHT|wxTOP|wxEXPAND</flag>
        <border>6</border>
        <object class="wxPanel" name="DVDBookletPanel">
          <object class="wxBoxSizer">
            <orient>wxHORIZONTAL</orient>
            <object class="sizeritem">
              <flag>wxALL|wxALIGN_CENTER_VERTICAL</flag>
              <border>4</border>
              <object class="wxStaticBitmap" name="DVDBookletImage">
                <size>64,64</size>
              </object>
            </object>
            <object class="sizeritem">
              <flag>wxALL|wxALIGN_CENTER_VERTICAL</flag>
              <border>4</border>
              <object class="wxCheckBox" name="BookletCheckbox">
                <label></label>
              </object>
            </object>
            <object class="sizeritem">
              <flag>wxRIGHT|wxALIGN_CENTER_VERTICAL</flag>
              <border>8</border>
              <object class="wxStaticText" name="BookletText">
                <label>Booklet</label>
              </object>
            </object>
            <object class="sizeritem">
              <option>1</option>
              <flag>wxEXPAND</flag>
              <object class="wxBoxSizer">
                <orient>wxVERTICAL</orient>
                <object class="spacer">
                  <option>1</option>
                </object>
                <object class="sizeritem">
                  <flag>wxEXPAND</flag>
                  <object class="wxBoxSizer">
                    <orient>wxHORIZONTAL</orient>
                    <object class="sizeritem">
                      <option>1</option>
                      <flag>wxALIGN_CENTER_VERTICAL</flag>
                      <object class="wxComboBox" name="BookletFormatsComboBox">
                        <style>wxCB_READONLY</style>
                      </object>
                    </object>
                    <object class="sizeritem">
                      <flag>wxLEFT|wxALIGN_CENTER_VERTICAL</flag>
                      <border>6</border>
                      <object class="wxButton" name="BookletFormatButton">
                        <label>Formats...</label>
                      </object>
                    </object>
                    <object class="sizeritem">
                      <flag>wxLEFT|wxALIGN_CENTER_VERTICAL</flag>
                      <border>6</border>
                      <object class="wxButton" name="BookletAcquireButton">
                        <label>Acquire...</label>
                      </object>
                    </object>
                  </object>
                </object>
                <object class="spacer">
                  <option>1</option>
                </object>
              </object>
            </object>
          </object>
        </object>
      </object>
      <object class="sizeritem">
        <flag>wxLEFT|wxRIGHT|wxTOP|wxEXPAND</flag>
        <border>6</border>
        <object class="wxPanel" name="SlimCasePanel">
          <object class="wxBoxSizer">
            <orient>wxHORIZONTAL</orient>
            <object class="sizeritem">
              <flag>wxALL|wxALIGN_CENTER_VERTICAL</flag>
              <border>4</border>
              <object class="wxStaticBitmap" name="SlimCaseImage">
                <size>64,64</size>
              </object>
            </object>
            <object class="sizeritem">
              <flag>wxALL|wxALIGN_CENTER_VERTICAL</flag>
              <border>4</border>
              <object class="wxCheckBox" name="SlimCaseCheckbox">
                <label></label>
              </object>
            </object>
            <object class="sizeritem">
              <flag>wxRIGHT|wxALIGN_CENTER_VERTICAL</flag>
              <border>8</border>
              <object class="wxStaticText" name="SlimCaseText">
                <label>SlimCase</label>
              </object>
            </object>
            <object class="sizeritem">
              <option>1</option>
              <flag>wxEXPAND</flag>
              <object class="wxBoxSizer">
                <orient>wxVERTICAL</orient>
                <object class="spacer">
                  <option>1</option>
                </object>
                <object class="sizeritem">
                  <flag>wxEXPAND</flag>
                  <object class="wxBoxSizer">
                    <orient>wxHORIZONTAL</orient>
                    <object class="sizeritem">
                      <option>1</option>
                      <flag>wxALIGN_CENTER_VERTICAL</flag>
                      <object class="wxComboBox" name="SlimCaseFormatsComboBox">
                        <style>wxCB_READONLY</style>
                      </object>
                    </object>
                    <object class="sizeritem">
                      <flag>wxLEFT|wxALIGN_CENTER_VERTICAL</flag>
                      <border>6</border>
                      <object class="wxButton" name="SlimCaseFormatButton">
                        <label>Formats...</label>
                      </object>
                    </object>
                    <object class="sizeritem">
                      <flag>wxLEFT|wxALIGN_CENTER_VERTICAL</flag>
                      <border>6</border>
                      <object class="wxButton" name="SlimCaseAcquireButton">
                        <label>Acquire...</label>
                      </object>
                    </object>
                  </object>
                </object>
                <object class="spacer">
                  <option>1</option>
                </object>
              </object>
            </object>
          </object>
        </object>
      </object>
      <object class="sizeritem">
        <flag>wxLEFT|wxRIGHT|wxTOP|wxEXPAND</flag>
        <border>6</border>
        <object class="wxPanel" name="JewelCasePanel">
          <object class="wxBoxSizer">
            <orient>wxHORIZONTAL</orient>
            <object class="sizeritem">
              <flag>wxALL|wxALIGN_CENTER_VERTICAL</flag>
              <border>4</border>
              <object class="wxStaticBitmap" name="JewelCaseImage">
                <size>64,64</size>
              </object>
            </object>
            <object class="sizeritem">
              <flag>wxALL|wxALIGN_CENTER_VERTICAL</flag>
              <border>4</border>
              <object class="wxCheckBox" name="JewelCaseCheckbox">
                <label></label>
              </object>
            </object>
            <object class="sizeritem">
              <flag>wxRIGHT|wxALIGN_CENTER_VERTICAL</flag>
              <border>8</border>
              <object class="wxStaticText" name="JewelCaseText">
                <label>JewelCase</label>
              </object>
            </object>
            <object class="sizeritem">
              <option>1</option>
              <flag>wxEXPAND</flag>
              <object class="wxBoxSizer">
                <orient>wxVERTICAL</orient>
                <object class="spacer">
                  <option>1</option>
                </object>
                <object class="sizeritem">
                  <flag>wxEXPAND</flag>
                  <object class="wxBoxSizer">
                    <orient>wxHORIZONTAL</orient>
                    <object class="sizeritem">
                      <option>1</option>
                      <flag>wxALIGN_CENTER_VERTICAL</flag>
                      <object class="wxComboBox" name="JewelCaseFormatsComboBox">
                        <style>wxCB_READONLY</style>
                      </object>
                    </object>
                    <object class="sizeritem">
                      <flag>wxLEFT|wxALIGN_CENTER_VERTICAL</flag>
                      <border>6</border>
                      <object class="wxButton" name="JewelCaseFormatButton">
                        <label>Formats...</label>
                      </object>
                    </object>
                    <object class="sizeritem">
                      <flag>wxLEFT|wxALIGN_CENTER_VERTICAL</flag>
                      <border>6</border>
                      <object class="wxButton" name="JewelCaseAcquireButton">
                        <label>Acquire...</label>
                      </object>
                    </object>
                  </object>
                </object>
                <object class="spacer">
                  <option>1</option>
                </object>
              </object>
            </object>
          </object>
        </object>
      </object>
      <object class="sizeritem">
        <flag>wxLEFT|wxRIGHT|wxTOP|wxEXPAND</flag>
        <border>6</border>
        <object class="wxPanel" name="BluRayPanel">
          <object class="wxBoxSizer">
            <orient>wxHORIZONTAL</orient>
            <object class="sizeritem">
              <flag>wxALL|wxALIGN_CENTER_VERTICAL</flag>
              <border>4</border>
              <object class="wxStaticBitmap" name="BluRayImage">
                <size>64,64</size>
              </object>
            </object>
            <object class="sizeritem">
              <flag>wxALL|wxALIGN_CENTER_VERTICAL</flag>
              <border>4</border>
              <object class="wxCheckBox" name="BluRayCheckbox">
                <label></label>
              </object>
            </object>
            <object class="sizeritem">
              <flag>wxRIGHT|wxALIGN_CENTER_VERTICAL</flag>
              <border>8</border>
              <object class="wxStaticText" name="BluRayText">
                <label>BluRay</label>
              </object>
            </object>
            <object class="sizeritem">
              <option>1</option>
              <flag>wxEXPAND</flag>
              <object class="wxBoxSizer">
                <orient>wxVERTICAL</orient>
                <object class="spacer">
                  <option>1</option>
                </object>
                <object class="sizeritem">
                  <flag>wxEXPAND</flag>
                  <object class="wxBoxSizer">
                    <orient>wxHORIZONTAL</orient>
                    <object class="sizeritem">
                      <option>1</option>
                      <flag>wxALIGN_CENTER_VERTICAL</flag>
                      <object class="wxComboBox" name="BluRayFormatsComboBox">
                        <style>wxCB_READONLY</style>
                      </object>
                    </object>
                    <object class="sizeritem">
                      <flag>wxLEFT|wxALIGN_CENTER_VERTICAL</flag>
                      <border>6</border>
                      <object class="wxButton" name="BluRayFormatButton">
                        <label>Formats...</label>
                      </object>
                    </object>
                    <object class="sizeritem">
                      <flag>wxLEFT|wxALIGN_CENTER_VERTICAL</flag>
                      <border>6</border>
                      <object class="wxButton" name="BluRayAcquireButton">
                        <label>Acquire...</label>
                      </object>
                    </object>
                  </object>
                </object>
                <object class="spacer">
                  <option>1</option>
                </object>
              </object>
            </object>
          </object>
        </object>
      </object>
      <object class="sizeritem">
        <flag>wxLEFT|wxRIGHT|wxTOP|wxEXPAND</flag>
        <border>6</border>
        <object class="wxPanel" name="Discpanel">
          <object class="wxBoxSizer">
            <orient>wxHORIZONTAL</orient>
            <object class="sizeritem">
              <flag>wxALL|wxALIGN_CENTER_VERTICAL</flag>
              <border>4</border>
              <object class="wxStaticBitmap" name="DiscImage">
                <size>64,64</size>
              </object>
            </object>
            <object class="sizeritem">
              <flag>wxALL|wxALIGN_CENTER_VERTICAL</flag>
              <border>4</border>
              <object class="wxCheckBox" name="DiscCheckbox">
                <label></label>
              </object>
            </object>
            <object class="sizeritem">
              <flag>wxRIGHT|wxALIGN_CENTER_VERTICAL</flag>
              <border>8</border>
              <object class="wxStaticText" name="DiscText">
                <label>Disc</label>
              </object>
            </object>
            <object class="sizeritem">
              <option>1</option>
              <flag>wxEXPAND</flag>
              <object class="wxBoxSizer">
                <orient>wxVERTICAL</orient>
                <object class="spacer">
                  <option>1</option>
                </object>
                <object class="sizeritem">
                  <flag>wxEXPAND</flag>
                  <object class="wxBoxSizer">
                    <orient>wxHORIZONTAL</orient>
                    <object class="sizeritem">
                      <option>1</option>
                      <flag>wxALIGN_CENTER_VERTICAL</flag>
                      <object class="wxComboBox" name="DiscFormatsComboBox">
                        <style>wxCB_READONLY</style>
                      </object>
                    </object>
                    <object class="sizeritem">
                      <flag>wxLEFT|wxALIGN_CENTER_VERTICAL</flag>
                      <border>6</border>
                      <object class="wxButton" name="DiscFormatButton">
                        <label>Formats...</label>
                      </object>
                    </object>
                    <object class="sizeritem">
                      <flag>wxLEFT|wxALIGN_CENTER_VERTICAL</flag>
                      <border>6</border>
                      <object class="wxButton" name="DiscAcquireButton">
                        <label>Acquire...</label>
                      </object>
                    </object>
                  </object>
                </object>
                <object class="sizeritem">
                  <flag>wxTOP|wxEXPAND</flag>
                  <border>6</border>
                  <object class="wxBoxSizer">
                    <orient>wxHORIZONTAL</orient>
                    <object class="sizeritem">
                      <flag>wxRIGHT|wxALIGN_CENTER_VERTICAL</flag>
                      <border>10</border>
                      <object class="wxRadioButton" name="PrintOthersRadioButton">
                        <label>Paper and labels</label>
                        <style>wxRB_GROUP</style>
                        <value>1</value>
                      </object>
                    </object>
                    <object class="sizeritem">
                      <flag>wxRIGHT|wxALIGN_CENTER_VERTICAL</flag>
                      <border>10</border>
                      <object class="wxRadioButton" name="PrintLightscribeRadioButton">
                        <label>LightScribe</label>
                      </object>
                    </object>
                    <object class="sizeritem">
                      <flag>wxRIGHT|wxALIGN_CENTER_VERTICAL</flag>
                      <border>10</border>
                      <object class="wxRadioButton" name="PrintPrinterRadioButton">
                        <label>Disc printer</label>
                      </object>
                    </object>
                    <object class="spacer">
                      <option>1</option>
                    </object>
                    <object class="sizeritem">
                      <flag>wxALIGN_CENTER_VERTICAL</flag>
                      <object class="wxButton" name="DiscRadiusButton">
                        <label>Disc radius...</label>
                      </object>
                    </object>
                  </object>
                </object>
                <object class="spacer">
                  <option>1</option>
                </object>
              </object>
            </object>
          </object>
        </object>
      </object>
    </object>
  </object>
</resource>
)XRC";

} // namespace

void ensureTargetPanelResources() { ensureResources(TargetXrc, "ced.TargetPanel", "ced-target-panel.xrc"); }

} // namespace ced
