/*
 * Checks the list of formats against real files: loading, finding, adding, removing and saving. A
 * test usually writes formats.xml into a TempFolder, loads it with a manager, saves, and then
 * inspects the result through a second manager or as raw XML. load() takes the system folder first
 * and the user's second, and it also settles where save() writes; without a load, setUserFile()
 * does that. Passing a folder that does not exist as the system folder leaves just the user's
 * formats in the list.
 */
#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include "FormatTestSupport.h"
#include <cmath>

#include "ced/format/CFormatsManager.h"
#include "ced/format/ItemTypes.h"
#include "support/CapturingLog.h"
#include "support/WxTestSupport.h"

namespace {

using ced::CDocumentFormat;
using ced::CFormatsManager;
using formattest::TempFolder;

// Its first id equals the one in SystemFile except for case, which makes the two collide in
// lookups. The second child has another element name and no sheets, and still counts as a format.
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

// AddFormat refuses an empty id, so a format meant for the list needs one first. Apart from the id
// it is as create() left it, with one sheet.
veko::P<CDocumentFormat> formatWithId(const wxString& id) {
  auto format = CDocumentFormat::create();
  format->setId(id);
  return format;
}

// Reads the file as plain XML and not through the manager, so element names and order can be
// checked apart from the reader under test.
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
  // Two formats from the user's file come first and one from the system's follows, so the system
  // format is at index 2.
  ASSERT_EQ(manager->getFormatCount(), 3);
  // Any element name under the root is a format.
  EXPECT_EQ(manager->getFormat(1)->getId(), "Anna.1");
  EXPECT_FALSE(manager->getFormat(0)->isSystem());
  EXPECT_TRUE(manager->getFormat(2)->isSystem());
  // The user's format shadows the system's of the same id.
  EXPECT_EQ(manager->findFormat("A4-label")->getName(), "User label");
  // A second call must leave the list alone; reading the files again would double the three
  // formats.
  manager->load(system.wx(), user.wx());
  EXPECT_EQ(manager->getFormatCount(), 3);
}

// One folder does not exist and the other holds XML that breaks off inside a tag. load() has to
// return normally with an empty list in both cases.
TEST(CedFormatsManager, MissingAndBrokenFilesAreSkipped) {
  TempFolder user;
  user.write("formats.xml", "<formats><format id=");
  auto manager = CFormatsManager::create();
  manager->load(user.wx() + "/none", user.wx());
  EXPECT_EQ(manager->getFormatCount(), 0);
}

// A length an earlier build wrote past the bound of 10 m, or one that is no
// finite number, is kept as the setters keep it, with a warning that names
// the file, the format, the attribute and its line: the format stays, and
// a save keeps it with the length at its bound.
TEST(CedFormatsManager, LengthsPastTheBoundAreKeptAtItWithAWarningAndTheFormatStays) {
  using Length = double (ced::CSheetItemFormat::*)() const;
  // Each row gives the item, the attribute as the warning quotes it, the getter to check and the
  // value kept. Lengths past the bound go to the nearer end, -12000 to -10000, and so do
  // infinities and 1e400, which is too large for a double. "nan" has no nearer end and becomes 0.
  const struct {
    const char* item;
    const char* cause;
    Length length;
    double kept;
  } cases[] = {
      {R"(<item type="disc" height="12000"/>)", R"(height="12000")", &ced::CSheetItemFormat::getHeight, 10000},
      {R"(<item type="disc" left-distance="-12000"/>)", R"(left-distance="-12000")",
       &ced::CSheetItemFormat::getLeftDistance, -10000},
      {R"(<item type="disc" top-distance="10000.5"/>)", R"(top-distance="10000.5")",
       &ced::CSheetItemFormat::getTopDistance, 10000},
      {R"(<item type="disc" height="1e308"/>)", R"(height="1e308")", &ced::CSheetItemFormat::getHeight, 10000},
      {R"(<item type="disc" background-overlap="1e400"/>)", R"(background-overlap="1e400")",
       &ced::CSheetItemFormat::getBackgroundOverlap, 10000},
      {R"(<item type="disc" width="inf"/>)", R"(width="inf")", &ced::CSheetItemFormat::getWidth, 10000},
      {R"(<item type="disc" width-fold="-infinity"/>)", R"(width-fold="-infinity")",
       &ced::CSheetItemFormat::getWidthFold, -10000},
      {R"(<item type="disc" left-distance="nan"/>)", R"(left-distance="nan")",
       &ced::CSheetItemFormat::getLeftDistance, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    TempFolder user;
    user.write("formats.xml", std::string(R"(<formats version="1">
 <format id="far" media-type="paper"><sheet orientation="Portrait" wx-format="3" width="210" height="297">)") +
                                  c.item + R"(</sheet></format>
 <format id="near" media-type="paper"><sheet orientation="Portrait" wx-format="3" width="210" height="297"><item type="disc" top-distance="-10000"/></sheet></format>
</formats>)");
    // Opened before the load, since the warning is given while the file is read.
    cedtest::CLogScope log;
    auto manager = CFormatsManager::create();
    manager->load(user.wx() + "/none", user.wx());
    ASSERT_EQ(manager->getFormatCount(), 2);
    EXPECT_EQ(manager->getFormat(0)->getId(), "far");
    EXPECT_EQ((*manager->getFormat(0)->getSheet(0)->getItem(0).*c.length)(), c.kept);
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string& line = log.lines()[0];
    EXPECT_NE(line.find(user.file("formats.xml").string() + ": the format \"far\": " + c.cause + " on line 2 "),
              std::string::npos)
        << line;
    EXPECT_NE(line.find("lies beyond the formats' bound of 10000 mm and is kept as"), std::string::npos) << line;
    // The save keeps the format, its length at the bound, and reads back without a word.
    manager->save();
    // The saved file holds the length already cut to the bound, so a fresh load finds nothing to
    // warn about and the log stays at one line.
    auto reread = CFormatsManager::create();
    reread->load(user.wx() + "/none", user.wx());
    ASSERT_EQ(reread->getFormatCount(), 2);
    ASSERT_TRUE(reread->findFormat("far"));
    EXPECT_EQ((*reread->findFormat("far")->getSheet(0)->getItem(0).*c.length)(), c.kept);
    EXPECT_EQ(log.lines().size(), 1u);
  }
  // A sheet's own size is a length too; a tiny number is no fault.
  TempFolder user;
  // Not a number gives 0 for a sheet as well, and numbers too small for a double, such as 1e-400,
  // also end as 0. Exponents are understood: "2e3" is 2000.
  user.write("formats.xml", R"(<formats><format id="s"><sheet width="-nan" height="1e-400"/></format>
<format id="t"><sheet width="2e3" height="1e-5000"/></format></formats>)");
  auto manager = CFormatsManager::create();
  manager->load(user.wx() + "/none", user.wx());
  ASSERT_EQ(manager->getFormatCount(), 2);
  EXPECT_EQ(manager->getFormat(0)->getSheet(0)->getWidth(), 0);
  EXPECT_EQ(manager->getFormat(0)->getSheet(0)->getHeight(), 0);
  EXPECT_EQ(manager->getFormat(1)->getSheet(0)->getWidth(), 2000);
  EXPECT_EQ(manager->getFormat(1)->getSheet(0)->getHeight(), 0);
}

// The setters hold the reader's bound: a length past it is kept at the
// bound with a warning, so every format the user saved comes back.
TEST(CedFormatsManager, EveryLengthASetterTakesReadsBackAfterTheSave) {
  // The bound itself is allowed on both sides, so 10000 passes silently while 10001 is cut to
  // 10000 with a warning.
  const struct {
    double given;
    double kept;
    bool warned;
  } cases[] = {{9999, 9999, false},        {10000, 10000, false},     {-10000, -10000, false},
               {10001, 10000, true},       {-10001, -10000, true},    {1e300, 10000, true},
               {-INFINITY, -10000, true},  {NAN, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    TempFolder user;
    auto manager = CFormatsManager::create();
    // Nothing is loaded here, so the manager has to be told where save() writes.
    manager->setUserFile(wxFileName(user.wx(), "formats.xml"));
    veko::P<CDocumentFormat> format = formatWithId("u.big");
    veko::P<ced::CSheetItemFormat> item = ced::CSheetItemFormat::NewInstance(ced::ItemTypeDisc);
    // The scope must be open before the setters run, because they are what gives the warnings.
    cedtest::CLogScope log;
    format->getSheet(0)->setWidth(c.given);
    item->setTopDistance(c.given);
    item->setLeftDistance(c.given);
    item->setWidth(c.given);
    item->setHeight(c.given);
    item->setInnerDiameter(c.given);
    item->setWidthFold(c.given);
    item->setBackgroundOverlap(c.given);
    // One warning for each call: the sheet's width and the item's seven lengths make eight.
    EXPECT_EQ(log.lines().size(), c.warned ? 8u : 0u);
    if (c.warned && !log.lines().empty()) {
      EXPECT_NE(log.lines()[0].find("beyond the formats' bound of 10000 mm"), std::string::npos) << log.lines()[0];
    }
    format->getSheet(0)->addItem(item.get());
    manager->AddFormat(format.get());
    manager->save();
    auto reread = CFormatsManager::create();
    reread->load(user.wx() + "/none", user.wx());
    ASSERT_EQ(reread->getFormatCount(), 1);
    const auto& sheet = reread->getFormat(0)->getSheet(0);
    EXPECT_EQ(sheet->getWidth(), c.kept);
    ASSERT_EQ(sheet->getItemCount(), 1);
    const auto& back = sheet->getItem(0);
    // The row with NAN is the strict one: its lengths are kept as 0, and a disc's hole of 0 has to
    // be written out, or the reader would put back the default of 41.
    for (double length : {back->getTopDistance(), back->getLeftDistance(), back->getWidth(), back->getHeight(),
                          back->getInnerDiameter(), back->getWidthFold(), back->getBackgroundOverlap()})
      EXPECT_EQ(length, c.kept);
  }
}

// What a save wrote loads and saves to the very same file, zeros of the
// hole and the fold included.
TEST(CedFormatsManager, ASavedFileLoadsAndSavesAsItWas) {
  // The input mixes values that are easily lost: many decimals, a very small width, zeros where
  // the type has a default of its own, and items with measures left out.
  TempFolder user;
  user.write("formats.xml", R"(<formats version="1">
 <format id="zeros" name="Zeros" media-type="disc" vendor="V">
  <sheet orientation="Landscape" wx-format="9" width="123.456789" height="0.1">
   <item type="disc" top-distance="1" left-distance="2" width="117" height="117" inner-diameter="0" background-overlap="0"/>
   <item type="dvd-case" width-fold="0" width="0.00001"/>
   <item type="booklet" folded="true" width-fold="121" width="242"/>
  </sheet>
 </format>
</formats>)");
  auto first = CFormatsManager::create();
  first->load(user.wx() + "/none", user.wx());
  ASSERT_EQ(first->getFormatCount(), 1);
  auto items = first->getFormat(0)->getSheet(0);
  // A zero that stands in the file is respected, and the type's own 41 or 16 is not put in its
  // place.
  EXPECT_EQ(items->getItem(0)->getInnerDiameter(), 0);
  EXPECT_EQ(items->getItem(1)->getWidthFold(), 0);
  first->save();
  // The first save is the yardstick and not the text above, because saving may lay the file out
  // differently and fill in measures that were absent. From then on, loading and saving must
  // change nothing.
  const std::string saved = user.read("formats.xml");
  EXPECT_NE(saved.find(R"(inner-diameter="0")"), std::string::npos) << saved;
  EXPECT_NE(saved.find(R"(width-fold="0")"), std::string::npos) << saved;
  auto second = CFormatsManager::create();
  second->load(user.wx() + "/none", user.wx());
  EXPECT_EQ(second->getFormat(0)->getSheet(0)->getItem(0)->getInnerDiameter(), 0);
  second->save();
  EXPECT_EQ(user.read("formats.xml"), saved);
}

// Ids are compared without regard to case, so "ACME.label" collides with "Acme.Label". A refused
// format must not stay in the list, hence the count at the end.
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
  // Replaces the user's name with a fixed one, as new ids are built from it. The source is static,
  // so it is reset at the end lest later tests see "Anna".
  CFormatsManager::setUserNameSource([] { return wxString("Anna"); });
  auto manager = CFormatsManager::create();
  manager->AddFormat(formatWithId("Anna.1").get());
  manager->AddFormat(formatWithId("anna.2").get());
  // The id is the name, a point and the first free number: 1 is taken, 2 is taken by "anna.2" in
  // another case, so 3 is left.
  EXPECT_EQ(manager->createFormatId(), "Anna.3");
  CFormatsManager::setUserNameSource(nullptr);
}

TEST(CedFormatsManager, FindDefaultFormatTakesDefaultBeforeStandard) {
  auto manager = CFormatsManager::create();
  // Adds a format with one item of type 5; the flags and the paper id are what the search has to
  // choose by.
  auto disc = [&](const char* id, bool isDefault, bool isStandard, int paper, bool temporary = false) {
    auto format = formatWithId(id);
    format->setDefault(isDefault);
    format->setStandard(isStandard);
    format->setTemporary(temporary);
    format->getSheet(0)->setPaperId(paper);
    format->getSheet(0)->addItem(ced::CSheetItemFormat::NewInstance(5).get());
    manager->AddFormat(format.get());
  };
  // The order of adding matters: the standard format and the temporary default both come before
  // "default", so a search that took the first match would return the wrong one.
  disc("standard", false, true, 3);
  disc("temporary-default", true, false, 3, true);
  disc("default", true, false, 3);
  disc("letter", false, true, 1);
  EXPECT_EQ(manager->findDefaultFormat(5, 3)->getId(), "default");
  // Paper 1 has no default format, so the standard one is taken.
  EXPECT_EQ(manager->findDefaultFormat(5, 1)->getId(), "letter");
  // A paper that no format uses gives null; the search does not fall back to another paper.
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
  // Listed like any other format, but its temporary flag must keep it out of the file.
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
  // The system's format, the temporary one and the removed one are missing. The rest keep the
  // order of the list, and each element is called "format" whatever name it was read under.
  EXPECT_EQ(ids, "format:a4-label format:added ");
  // Nothing but the file is left beside it.
  EXPECT_EQ(user.entryCount(), 1);
}

TEST(CedFormatsManager, NumbersAreWrittenWithAPointUnderACommaLocale) {
  // Holds for the whole test, so both the save and the later load run with a comma as the locale's
  // decimal sign.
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
  // Nothing else in this format contains a comma, so a single one in the file would come from a
  // number.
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
  // Points the save at a name that is taken by a folder with something in it, which a rename
  // cannot replace.
  manager->setUserFile(wxFileName(wxString::FromUTF8(user.file("blocked").string()), "formats.xml"));
  const std::string error = formattest::errorOf([&] { manager->save(); });
  // Only the beginning is compared, since the rest of the message may depend on the system.
  EXPECT_EQ(error.rfind("CFormatsManager.save: ", 0), 0u) << error;
  EXPECT_TRUE(std::filesystem::is_directory(user.file("blocked/formats.xml/inner")));
  int leftovers = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(user.file("blocked"))) ++leftovers;
  // The one entry is the folder in the way; the temporary file has to be removed after the failed
  // rename.
  EXPECT_EQ(leftovers, 1);
}

} // namespace
