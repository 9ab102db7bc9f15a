/*
 * Checks how printer settings travel between the manager's list and printers.xml in a folder. The
 * tests write through the manager and read the XML directly, or write XML by hand and look at what
 * the manager makes of it. Loading a folder comes first even when it holds no file yet, because
 * the later save writes there. Damaged files, extreme corrections and a save that cannot succeed
 * are covered too.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include "ced/print/CPrinterManager.h"
#include "support/CapturingLog.h"
#include "veko/errors/CException.h"

namespace {

using ced::CPrinterInfo;
using ced::CPrinterManager;

struct Folder {
  Folder() {
    // The process id keeps parallel test runs apart, the counter keeps apart the folders of one
    // run.
    path = std::filesystem::temp_directory_path() / ("cedfmt-printers-" + std::to_string(::getpid()) + "-" +
                                                     std::to_string(counter++));
    // Process ids are used again, so a folder left by an earlier run is cleared before the test
    // starts.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~Folder() { std::filesystem::remove_all(path); }
  wxString wx() const { return wxString::FromUTF8(path.string()); }
  // Gives the whole file as text; a file that cannot be opened gives an empty string, not an
  // error.
  std::string read(const char* name) const {
    std::ifstream in(path / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path path;
  static inline int counter = 0;
};

veko::P<CPrinterInfo> printer(const char* name, int paper, int orientation) {
  auto info = CPrinterInfo::create();
  info->setName(name);
  info->setPaperId(paper);
  info->setOrientation(orientation);
  return info;
}

TEST(CedPrinters, SaveWritesAttributesInOrderAndReadsBack) {
  Folder folder;
  auto manager = CPrinterManager::create();
  manager->load(folder.wx());
  auto first = printer("Office", 3, 1);
  first->setCorrectionX(1.5);
  first->setCorrectionY(-2);
  first->setShowCorrectionDialog(true);
  manager->addPrinter(first.get());
  manager->addPrinter(printer("Never set", 9, 0).get());
  manager->save();

  wxXmlDocument document;
  ASSERT_TRUE(document.Load(folder.wx() + "/printers.xml"));
  const wxXmlNode* root = document.GetRoot();
  EXPECT_EQ(root->GetName(), "printer");
  EXPECT_EQ(root->GetAttribute("version"), "2");
  std::string rows;
  for (const wxXmlNode* child = root->GetChildren(); child; child = child->GetNext()) {
    // Walking the attribute list keeps the order of the file, which a lookup by name would not
    // show.
    for (const wxXmlAttribute* a = child->GetAttributes(); a; a = a->GetNext())
      rows += (a->GetName() + "=" + a->GetValue() + " ").ToStdString();
    rows += "| ";
  }
  // Corrections are written with y before x. The dialog flag appears only when it is set, and
  // orientation 0 is written as "unknown".
  EXPECT_EQ(rows,
            "name=Office wx-format=3 orientation=Portrait correction-y=-2 correction-x=1.5 "
            "show-correction-dialog-before-print=true | "
            "name=Never set wx-format=9 orientation=unknown correction-y=0 correction-x=0 | ");

  auto again = CPrinterManager::create();
  again->load(folder.wx());
  ASSERT_EQ(again->getPrinterCount(), 2);
  EXPECT_DOUBLE_EQ(again->getPrinter(0)->getCorrectionX(), 1.5);
  EXPECT_DOUBLE_EQ(again->getPrinter(0)->getCorrectionY(), -2);
  EXPECT_TRUE(again->getPrinter(0)->getShowCorrectionDialog());
  // "unknown" reads as landscape.
  EXPECT_EQ(again->getPrinter(1)->getOrientation(), 2);
  EXPECT_FALSE(again->getPrinter(1)->getShowCorrectionDialog());
}

TEST(CedPrinters, FindPrinterIgnoresCaseOfTheNameOnly) {
  auto manager = CPrinterManager::create();
  // Both entries match when case is ignored; the search must return the one added first.
  auto entry = printer("Office Jet", 3, 1);
  manager->addPrinter(entry.get());
  manager->addPrinter(printer("office jet", 3, 1).get());
  EXPECT_EQ(manager->findPrinter("OFFICE JET", 3, 1).get(), entry.get());
  EXPECT_EQ(manager->findPrinter("Office Jet", 3, 2), nullptr);
  EXPECT_EQ(manager->findPrinter("Office Jet", 1, 1), nullptr);
  // The whole name has to match: the beginning of a stored name is not enough.
  EXPECT_EQ(manager->findPrinter("Office", 3, 1), nullptr);
}

TEST(CedPrinters, AnyRootIsReadAndBrokenFilesAreSkipped) {
  Folder folder;
  std::ofstream(folder.path / "printers.xml")
      << R"(<settings><entry name="A" orientation="portrait" wx-format="1"/><other/></settings>)";
  auto manager = CPrinterManager::create();
  manager->load(folder.wx());
  // The element "other" counts as a printer although it has no attributes. It gets the values for
  // missing ones: orientation 2 and paper 3.
  ASSERT_EQ(manager->getPrinterCount(), 2);
  EXPECT_EQ(manager->getPrinter(0)->getOrientation(), 1);
  EXPECT_EQ(manager->getPrinter(0)->getPaperId(), 1);
  EXPECT_EQ(manager->getPrinter(1)->getOrientation(), 2);
  EXPECT_EQ(manager->getPrinter(1)->getPaperId(), 3);

  // The text ends inside a tag, so it is not well-formed XML. loadFile answers false and the two
  // printers read before stay in the list.
  std::ofstream(folder.path / "broken.xml") << "<printer><printer name=";
  EXPECT_FALSE(manager->loadFile(folder.wx() + "/broken.xml"));
  EXPECT_EQ(manager->getPrinterCount(), 2);
}

// A correction that is no finite length within 10 m is kept as the setters
// keep it, with a warning naming the file, the printer and the cause: no
// printer's settings are lost.
TEST(CedPrinters, CorrectionsBeyondReasonAreKeptAtTheBoundWithAWarning) {
  Folder folder;
  std::ofstream(folder.path / "printers.xml") << R"(<printer version="2">
<printer name="Bad" wx-format="3" orientation="Portrait" correction-y="nan" correction-x="1"/>
<printer name="Far" wx-format="3" orientation="Portrait" correction-y="0" correction-x="-1e300"/>
<printer name="Good" wx-format="3" orientation="Portrait" correction-y="-3.5" correction-x="9999"/>
</printer>)";
  // The log has to be caught before load, which is where the warnings arise.
  cedtest::CLogScope log;
  auto manager = CPrinterManager::create();
  manager->load(folder.wx());
  ASSERT_EQ(manager->getPrinterCount(), 3);
  EXPECT_EQ(manager->getPrinter(0)->getName(), "Bad");
  EXPECT_DOUBLE_EQ(manager->getPrinter(0)->getCorrectionY(), 0);
  EXPECT_DOUBLE_EQ(manager->getPrinter(0)->getCorrectionX(), 1);
  // Corrections are in millimetres, so the bound of 10 m is 10000. -1e300 is brought to -10000
  // with its sign kept, whereas "nan" becomes 0.
  EXPECT_DOUBLE_EQ(manager->getPrinter(1)->getCorrectionX(), -10000);
  EXPECT_DOUBLE_EQ(manager->getPrinter(2)->getCorrectionY(), -3.5);
  // Only "Bad" and "Far" give a warning; 9999 still lies within the bound.
  ASSERT_EQ(log.lines().size(), 2u);
  const std::string file = (folder.path / "printers.xml").string();
  EXPECT_NE(log.lines()[0].find(file + R"(: the printer "Bad": correction-y="nan" on line 2 lies beyond)"),
            std::string::npos)
      << log.lines()[0];
  EXPECT_NE(log.lines()[1].find(R"(the printer "Far": correction-x="-1e300" on line 3 lies beyond)"),
            std::string::npos)
      << log.lines()[1];
  // What is saved reads and saves again as it was.
  manager->save();
  const std::string saved = folder.read("printers.xml");
  auto again = CPrinterManager::create();
  again->load(folder.wx());
  again->save();
  EXPECT_EQ(folder.read("printers.xml"), saved);
}

TEST(CedPrinters, AFailedSaveIsReported) {
  Folder folder;
  auto manager = CPrinterManager::create();
  // A folder that is not empty takes the place of the settings file, so no file can be written or
  // moved to that name.
  std::filesystem::create_directories(folder.path / "printers.xml" / "inner");
  manager->load(folder.wx());
  manager->addPrinter(printer("A", 3, 1).get());
  std::string error = "(no error)";
  try {
    manager->save();
  } catch (const veko::CException& e) {
    error = e.getMessage().toStdString();
  }
  // rfind with position 0 looks only at the start, so this tests that the message begins with the
  // prefix.
  EXPECT_EQ(error.rfind("CPrinterManager.save: ", 0), 0u) << error;
  EXPECT_TRUE(std::filesystem::is_directory(folder.path / "printers.xml" / "inner"));
  // Counting the entries shows that the failed save left no extra file behind: only the blocking
  // folder remains.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.path)) ++entries;
  EXPECT_EQ(entries, 1);
}

} // namespace
