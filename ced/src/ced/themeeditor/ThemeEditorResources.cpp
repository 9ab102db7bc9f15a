#include "ced/themeeditor/ThemeEditorResources.h"

#include "ced/wizard/widgets/WidgetResources.h"

namespace ced {

namespace {

const char* const ThemeEditorXrc = R"XRC(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxFrame" name="ced.ThemeFrame">
    <style>wxDEFAULT_FRAME_STYLE</style>
    <title>Theme Editor</title>
    <object class="wxToolBar" name="ToolBar">
      <style>wxTB_HORIZONTAL|wxTB_FLAT</style>
    </object>
    <object class="wxPanel" name="ThemeFramePanel">
      <object class="wxBoxSizer">
        <orient>wxVERTICAL</orient>
        <object class="sizeritem">
          <option>1</option>
          <flag>wxEXPAND</flag>
          <object class="wxNotebook" name="ItemsNotebook"/>
        </object>
      </object>
    </object>
  </object>
  <object class="wxPanel" name="ced.ThemeFrameGeneralPanel">
    <object class="wxBoxSizer">
      <orient>wxVERTICAL</orient>
      <object class="sizeritem">
        <flag>wxALL</flag>
        <border>10</border>
        <object class="wxStaticText" name="ThumbnailLabel">
          <label>Thumbnail of the theme (128 x 96 pixels):</label>
        </object>
      </object>
      <object class="sizeritem">
        <flag>wxLEFT|wxRIGHT</flag>
        <border>10</border>
        <object class="CView" name="View">
          <size>256,192</size>
        </object>
      </object>
      <object class="sizeritem">
        <flag>wxALL</flag>
        <border>10</border>
        <object class="wxBoxSizer">
          <orient>wxHORIZONTAL</orient>
          <object class="sizeritem">
            <flag>wxRIGHT</flag>
            <border>6</border>
            <object class="wxButton" name="LoadThumbnailButton">
              <label>Load thumbnail...</label>
            </object>
          </object>
          <object class="sizeritem">
            <object class="wxButton" name="ClearThumbnailButton">
              <label>Clear thumbnail</label>
            </object>
          </object>
        </object>
      </object>
    </object>
  </object>
</resource>
)XRC";

} // namespace

void ensureThemeEditorResources() { ensureResources(ThemeEditorXrc, "ced.ThemeFrame", "ced-theme-editor.xrc"); }

} // namespace ced
