/*
 * Skins real wx windows from a skin.xml written into a test folder and reads their colours and
 * fonts back. The tests follow the walk down the window tree, the life of registered windows, a
 * skin without entries and the limits on font sizes. They need the wx environment that is
 * registered before the first test.
 */
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/panel.h>

#include "skin/CBaseSkinProvider.h"
#include "skin/CSkinApplier.h"
#include "support/SkinFolder.h"
#include "support/WxTestSupport.h"

namespace {

// Initialising this variable registers the environment before the tests run; gtest takes ownership
// of the object, so nothing here deletes it.
const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);

TEST(SkinApplier, ColoursAndFontsGoDownTheWindowTree) {
  skintest::CSkinFolder folder;
  folder.write("skin.xml", R"(<skin>
    <color id="0" value="#112233"/><color id="2" value="#445566"/><color id="15" value="#778899"/>
    <font id="0" face="DejaVu Sans" size="11"/><font id="1" face="DejaVu Serif" size="13" italic="true"/>
  </skin>)");
  auto provider = veko::makeP<common::skin::CBaseSkinProvider>(*folder.uri());
  auto applier = std::make_shared<common::skin::CSkinApplier>(provider.get());

  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "skin");
  wxPanel* panel = new wxPanel(frame);
  wxButton* button = new wxButton(panel, wxID_ANY, "OK");
  wxListBox* list = new wxListBox(panel, wxID_ANY);
  list->Append("one");
  applier->applySkinToWindowTree(frame);

  // These three take the form entries: "#112233" is stored as 0x00332211 and comes back as red
  // 0x11, green 0x22, blue 0x33.
  for (wxWindow* w : {static_cast<wxWindow*>(frame), static_cast<wxWindow*>(panel), static_cast<wxWindow*>(button)}) {
    EXPECT_EQ(w->GetForegroundColour(), wxColour(0x11, 0x22, 0x33));
    EXPECT_EQ(w->GetBackgroundColour(), wxColour(0x44, 0x55, 0x66));
    EXPECT_EQ(w->GetFont().GetPointSize(), 11);
  }
  // The list box shares foreground 0 with the others but takes background 15 and font 1.
  EXPECT_EQ(list->GetForegroundColour(), wxColour(0x11, 0x22, 0x33));
  EXPECT_EQ(list->GetBackgroundColour(), wxColour(0x77, 0x88, 0x99));
  EXPECT_EQ(list->GetFont().GetPointSize(), 13);
  EXPECT_EQ(list->GetFont().GetStyle(), wxFONTSTYLE_ITALIC);

  applier->registerWindow(button);
  applier->registerWindow(list);
  ASSERT_EQ(applier->getRegisteredWindows().size(), 2u);
  EXPECT_EQ(applier->getRegisteredWindows()[1], list);
  // Destroy only schedules the deletion of a frame, so both registered controls still exist when
  // the applier unhooks them at the end of the test.
  frame->Destroy();
}

// Delivers the event directly to the window's handler. The event object must be set, because
// onColours learns from it which window to skin.
void systemColoursChanged(wxWindow* window) {
  wxSysColourChangedEvent changed;
  changed.SetEventObject(window);
  window->GetEventHandler()->ProcessEvent(changed);
}

TEST(SkinApplier, RegisteredWindowsStaySkinnedAndLeaveWhenDestroyed) {
  skintest::CSkinFolder folder;
  folder.write("skin.xml", R"(<skin><color id="0" value="#102030"/><color id="2" value="#405060"/></skin>)");
  auto provider = veko::makeP<common::skin::CBaseSkinProvider>(*folder.uri());
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "registered");
  wxButton* button = new wxButton(frame, wxID_ANY, "OK");
  wxButton* other = new wxButton(frame, wxID_ANY, "Other");
  {
    // The inner block ends the applier's life before that of the frame and the second button,
    // which the checks after it depend on.
    common::skin::CSkinApplier applier(provider.get());
    applier.registerWindow(button);
    applier.registerWindow(other);

    // New system colours would leave the theme's; the window is skinned again.
    button->SetBackgroundColour(wxColour(1, 1, 1));
    systemColoursChanged(button);
    EXPECT_EQ(button->GetBackgroundColour(), wxColour(0x40, 0x50, 0x60));

    // Deleting the button sends its destroy event, through which the applier takes it off the
    // list.
    delete button;
    ASSERT_EQ(applier.getRegisteredWindows().size(), 1u);
    EXPECT_EQ(applier.getRegisteredWindows()[0], other);
  }
  // The applier is gone; the window that outlived it no longer reaches it.
  other->SetBackgroundColour(wxColour(2, 2, 2));
  systemColoursChanged(other);
  // The skin's 0x40, 0x50, 0x60 would appear here if the handler were still bound.
  EXPECT_EQ(other->GetBackgroundColour(), wxColour(2, 2, 2));
  // The frame deletes its remaining child along with itself.
  delete frame;
}

TEST(SkinApplier, WhatTheSkinLacksStaysAsItIs) {
  skintest::CSkinFolder folder;
  // No skin.xml is written here, so the provider has no entries, and each lookup by the applier
  // comes back empty and sets nothing.
  auto provider = veko::makeP<common::skin::CBaseSkinProvider>(*folder.uri());
  common::skin::CSkinApplier applier(provider.get());
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "plain");
  frame->SetBackgroundColour(wxColour(1, 2, 3));
  applier.applySkinToWindowTree(frame);
  EXPECT_EQ(frame->GetBackgroundColour(), wxColour(1, 2, 3));
  frame->Destroy();
}

// A size from the file beyond any screen's would overflow wx's font code:
// it is cut to 4096 points, and one below 1 gives no font.
TEST(SkinApplier, FontSizesBeyondAnyScreenAreCut) {
  skintest::CSkinFolder folder;
  // Id 1 is the list font, so it serves both the direct lookup and the list box below. Id 8 sits
  // exactly on the limit and must come through unchanged.
  folder.write("skin.xml", R"(<skin><font id="1" face="DejaVu Sans" size="2000000000"/>
    <font id="7" face="DejaVu Sans" size="-3"/><font id="8" face="DejaVu Sans" size="4096"/></skin>)");
  auto provider = veko::makeP<common::skin::CBaseSkinProvider>(*folder.uri());
  common::skin::CSkinApplier applier(provider.get());
  ASSERT_TRUE(applier.font(1));
  EXPECT_EQ(applier.font(1)->GetPointSize(), 4096);
  // The provider stores the -3 as it is; it is the applier that refuses it.
  EXPECT_FALSE(applier.font(7));
  EXPECT_EQ(applier.font(8)->GetPointSize(), 4096);
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "large");
  wxListBox* list = new wxListBox(frame, wxID_ANY);
  applier.applySkinToWindowTree(frame);
  // Shows that the cut also applies on the way through applySkinToWindowTree, where 2000000000
  // becomes 4096.
  EXPECT_EQ(list->GetFont().GetPointSize(), 4096);
  frame->Destroy();
}

} // namespace
