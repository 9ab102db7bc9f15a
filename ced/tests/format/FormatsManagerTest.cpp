#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include "FormatTestSupport.h"
#include "ced/format/CFormatsManager.h"
#include "support/WxTestSupport.h"

namespace {

using ced::CDocumentFormat;
using ced::CFormatsManager;
using formattest::TempFolder;

const char* const UserFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<formats version="1">
 <format id="a4-label" name="User label" media-type="label" default="true">
  <sheet orientation="Portrait" wx-format="3" width="210" height="297">
   <item type="disc" top-distance="10" left-distance="20" width="117" height="117" inner-diameter="41" background-overlap="2"/>
  </sheet>
 </format>
 <anything id="Anna.1" name="Other"/>
</formats>
)";

const char* const SystemFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<formats version="1">
 <format id="A4-LABEL" name="System label" media-type="paper" standard="true">
  <sheet orientation="Portrait" wx-format="3" width="210" height="297"><item type="disc"/></sheet>
 </format>
</formats>
)";

veko::P<CDocumentFormat> formatWithId(const wxString& id) {
  auto format = CDocumentFormat::create();
  format->setId(id);
  return format;
}

wxXmlDocument savedDocument(const TempFolder& folder) {
  wxXmlDocument document;
  EXPECT_TRUE(document.Load(wxString::FromUTF8(folder.file("formats.xml").string())));
  return document;
}

TEST(CedFormatsManager, LoadsUserFileBeforeSystemFileAndOnlyOnce) {
  TempFolder user, system;
  user.write("formats.xml", UserFile);
  system.write("formats.xml", SystemFile);
  auto manager = CFormatsManager::create();
  manager->load(system.wx(), user.wx());
  ASSERT_EQ(manager->getFormatCount(), 3);
  // Any element name under the root is a format.
  EXPECT_EQ(manager->getFormat(1)->getId(), "Anna.1");
  EXPECT_FALSE(manager->getFormat(0)->isSystem());
  EXPECT_TRUE(manager->getFormat(2)->isSystem());
  // The user's format shadows the system's of the same id.
  EXPECT_EQ(manager->findFormat("A4-label")->getName(), "User label");
  manager->load(system.wx(), user.wx());
  EXPECT_EQ(manager->getFormatCount(), 3);
}

TEST(CedFormatsManager, MissingAndBrokenFilesAreSkipped) {
  TempFolder user;
  user.write("formats.xml", "<formats><format id=");
  auto manager = CFormatsManager::create();
  manager->load(user.wx() + "/none", user.wx());
  EXPECT_EQ(manager->getFormatCount(), 0);
}

TEST(CedFormatsManager, AddFormatRefusesEmptyAndExistingIds) {
  auto manager = CFormatsManager::create();
  manager->AddFormat(formatWithId("Acme.Label").get());
  struct Case {
    const char* id;
    const char* error;
  } cases[] = {
      {"", "CFormatsManager.AddFormat: No Format Id defined"},
      {"ACME.label", "CFormatsManager.AddFormat: Format Id already existing."},
  };
  for (const auto& c : cases) {
    auto format = formatWithId(c.id);
    EXPECT_EQ(formattest::errorOf([&] { manager->AddFormat(format.get()); }), c.error) << c.id;
  }
  EXPECT_EQ(manager->getFormatCount(), 1);
}

TEST(CedFormatsManager, CreateFormatIdSkipsListedIdsIgnoringCase) {
  CFormatsManager::setUserNameSource([] { return wxString("Anna"); });
  auto manager = CFormatsManager::create();
  manager->AddFormat(formatWithId("Anna.1").get());
  manager->AddFormat(formatWithId("anna.2").get());
  EXPECT_EQ(manager->createFormatId(), "Anna.3");
  CFormatsManager::setUserNameSource(nullptr);
}

TEST(CedFormatsManager, FindDefaultFormatTakesDefaultBeforeStandard) {
  auto manager = CFormatsManager::create();
  auto disc = [&](const char* id, bool isDefault, bool isStandard, int paper, bool temporary = false) {
    auto format = formatWithId(id);
    format->setDefault(isDefault);
    format->setStandard(isStandard);
    format->setTemporary(temporary);
    format->getSheet(0)->setPaperId(paper);
    format->getSheet(0)->addItem(ced::CSheetItemFormat::NewInstance(5).get());
    manager->AddFormat(format.get());
  };
  disc("standard", false, true, 3);
  disc("temporary-default", true, false, 3, true);
  disc("default", true, false, 3);
  disc("letter", false, true, 1);
  EXPECT_EQ(manager->findDefaultFormat(5, 3)->getId(), "default");
  EXPECT_EQ(manager->findDefaultFormat(5, 1)->getId(), "letter");
  EXPECT_EQ(manager->findDefaultFormat(5, 9), nullptr);
  // No booklet place on any of them.
  EXPECT_EQ(manager->findDefaultFormat(1, 3), nullptr);
}

TEST(CedFormatsManager, SaveWritesOnlyUserAndAddedFormats) {
  TempFolder user, system;
  user.write("formats.xml", UserFile);
  system.write("formats.xml", SystemFile);
  auto manager = CFormatsManager::create();
  manager->load(system.wx(), user.wx());
  auto added = formatWithId("added");
  manager->AddFormat(added.get());
  auto temporary = formatWithId("project");
  temporary->setTemporary(true);
  manager->AddFormat(temporary.get());
  manager->removeFormat(manager->findFormat("Anna.1"));
  manager->save();

  auto document = savedDocument(user);
  const wxXmlNode* root = document.GetRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetName(), "formats");
  EXPECT_EQ(formattest::attribute(root, "version"), "1");
  std::string ids;
  for (const wxXmlNode* child = root->GetChildren(); child; child = child->GetNext())
    ids += child->GetName().ToStdString() + ":" + formattest::attribute(child, "id") + " ";
  EXPECT_EQ(ids, "format:a4-label format:added ");
  // Nothing but the file is left beside it.
  EXPECT_EQ(user.entryCount(), 1);
}

TEST(CedFormatsManager, NumbersAreWrittenWithAPointUnderACommaLocale) {
  wxtest::ScopedLocale german("de_DE.UTF-8");
  if (!german.isOk()) GTEST_SKIP() << "no German locale";
  TempFolder user;
  auto manager = CFormatsManager::create();
  manager->load(user.wx() + "/none", user.wx());
  auto format = formatWithId("point");
  auto item = format->getSheet(0)->addItem(ced::CSheetItemFormat::NewInstance(0).get());
  item->setTopDistance(12.5);
  manager->AddFormat(format.get());
  manager->save();
  EXPECT_NE(user.read("formats.xml").find("top-distance=\"12.5\""), std::string::npos) << user.read("formats.xml");
  EXPECT_EQ(user.read("formats.xml").find(','), std::string::npos);

  auto again = CFormatsManager::create();
  again->load(user.wx() + "/none", user.wx());
  ASSERT_EQ(again->getFormatCount(), 1);
  EXPECT_DOUBLE_EQ(again->getFormat(0)->getSheet(0)->getItem(0)->getTopDistance(), 12.5);
}

TEST(CedFormatsManager, AFailedSaveIsReportedAndLeavesTheOldFile) {
  TempFolder user;
  user.write("formats.xml", UserFile);
  auto manager = CFormatsManager::create();
  manager->load(user.wx() + "/none", user.wx());
  manager->AddFormat(formatWithId("added").get());
  // A folder in the way of the temporary file's rename.
  std::filesystem::create_directories(user.file("blocked/formats.xml/inner"));
  manager->setUserFile(wxFileName(wxString::FromUTF8(user.file("blocked").string()), "formats.xml"));
  const std::string error = formattest::errorOf([&] { manager->save(); });
  EXPECT_EQ(error.rfind("CFormatsManager.save: ", 0), 0u) << error;
  EXPECT_TRUE(std::filesystem::is_directory(user.file("blocked/formats.xml/inner")));
  int leftovers = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(user.file("blocked"))) ++leftovers;
  EXPECT_EQ(leftovers, 1);
}

} // namespace
