/*
 * Checks the text helpers against real wx strings: conversion through UTF-8, replacement of
 * invalid characters, translation by key or label, and the error class that carries a wx message.
 * The translation tests first put entries into the localiser that getStringLocalizer returns and
 * then look them up through wxutil. Those entries are not removed afterwards, so each test uses
 * keys of its own.
 */
#include <gtest/gtest.h>

#include "support/WxTestSupport.h"
#include "veko/text/IStringLocalizer.h"
#include "wxutil/CLanguageManager.h"
#include "wxutil/CWXError.h"
#include "wxutil/WxText.h"

namespace {

// Registered during static initialisation, so that gtest sets it up before the first test runs;
// gtest owns and deletes the object.
const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::ConsoleWx);

veko::String utf8(const char* text) { return veko::String::fromUTF8(text); }

TEST(WxText, ConvertsThroughUtf8BothWays) {
  const char* texts[] = {"", "plain", "Grüße – ✓", "日本語", "emoji 😀"};
  for (const char* t : texts) {
    wxString wx = wxutil::toWxString(utf8(t));
    EXPECT_EQ(std::string(wx.utf8_str()), t);
    EXPECT_EQ(wxutil::fromWxString(wx).toStdString(), t);
  }
}

// wx's readers can make characters of a file's bytes that are no code
// points; wx's own conversion asserts on them, ours gives U+FFFD.
TEST(WxText, WhatIsNoCodePointBecomesTheReplacementCharacter) {
  // 0x110000 is one past the last code point 0x10FFFF, 0xD800 is a lone surrogate and 0x7FFFFFFF
  // lies far out of range: each becomes one U+FFFD. 0x1F600 is valid and stays. The final 0 ends
  // the string.
  const wchar_t units[] = {L'a', static_cast<wchar_t>(0x110000), L'b', static_cast<wchar_t>(0xD800),
                           static_cast<wchar_t>(0x7FFFFFFF), static_cast<wchar_t>(0x1F600), 0};
  const wxString text(units);
  EXPECT_EQ(wxutil::fromWxString(text).toStdString(), "a\uFFFDb\uFFFD\uFFFD\U0001F600");
  EXPECT_EQ(wxutil::withCodePointsOnly(text).utf8_str(), std::string("a\uFFFDb\uFFFD\uFFFD\U0001F600"));
  const wxString clean = wxString::FromUTF8("Grüße 😀");
  EXPECT_EQ(wxutil::withCodePointsOnly(clean), clean);
}

TEST(WxText, TranslateTextFallsBackToTheDefault) {
  auto localizer = veko::getStringLocalizer();
  localizer->setText(utf8("wxutil.test.Known"), utf8("Bekannt"));
  EXPECT_EQ(wxutil::translateText("wxutil.test.Known", "Known"), wxString::FromUTF8("Bekannt"));
  EXPECT_EQ(wxutil::translateText("wxutil.test.Unknown", "Unknown"), wxString("Unknown"));
  // The overload taking wxString finds the same entry, so its default "K" is not used.
  EXPECT_EQ(wxutil::translateText(wxString("wxutil.test.Known"), wxString::FromUTF8("K")), wxString("Bekannt"));
}

TEST(WxText, TranslateLabelLooksUpTheIdKeyOnceAndKeepsItsAnswer) {
  auto localizer = veko::getStringLocalizer();
  localizer->setText(utf8("id:m_pOkButton"), utf8("Übernehmen"));
  auto manager = wxutil::CLanguageManager::getInstance();
  // Kept as a reference, not a copy, so that the address can be compared below.
  const wxString& first = manager->translateLabel("m_pOkButton");
  EXPECT_EQ(first, wxString::FromUTF8("Übernehmen"));
  // Without an entry under "id:" the label itself comes back.
  EXPECT_EQ(wxutil::translateLabel("Cancel"), wxString("Cancel"));
  // Cached: a later change of the localiser does not move the label.
  localizer->setText(utf8("id:m_pOkButton"), utf8("Anders"));
  const wxString& again = manager->translateLabel("m_pOkButton");
  // Equal addresses show that both calls return the same stored string, not merely equal text.
  EXPECT_EQ(&first, &again);
  EXPECT_EQ(again, wxString::FromUTF8("Übernehmen"));
}

TEST(WxError, IsABaseErrorThatKeepsTheWxMessage) {
  try {
    throw wxutil::CWXError(wxString::FromUTF8("CircleTypeFromXml. Unknwown type:flät"));
  } catch (const veko::CError& e) {
    EXPECT_EQ(e.getMessage().toStdString(), "CircleTypeFromXml. Unknwown type:flät");
    // The copy is made through the base reference, so the cast succeeds only if clone keeps the
    // derived type.
    auto copy = e.clone();
    auto* wx = dynamic_cast<wxutil::CWXError*>(copy.get());
    ASSERT_NE(wx, nullptr);
    EXPECT_EQ(wx->getWxMessage(), wxString::FromUTF8("CircleTypeFromXml. Unknwown type:flät"));
  }
}

} // namespace
