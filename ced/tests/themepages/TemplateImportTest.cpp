/*
 * Drives template import two ways, through a ced::CTemplateImportJob run directly and through
 * ced::importTemplateFiles, and checks what ends up in the user templates folder. Input files are
 * written to a source folder of their own, then imported, and the folder listing is compared with
 * the expected names. The direct runs check renaming, skipping and progress reports; the function
 * is also checked for reloading the template manager and for its message box.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "ThemePagesSupport.h"
#include "ced/themepages/CTemplateImport.h"

namespace {

using namespace themepagestest;
using widgettest::messageBoxes;

class TemplateImport : public ThemePagesTest {
protected:
  wxString source(const std::string& name) {
    const fs::path path = root / "import-source" / name;
    fs::create_directories(path.parent_path());
    // The comparison is case-sensitive: "Disc.CEDTPL" still gets a real template, and only ".zip"
    // gets plain text.
    if (path.extension() == ".zip") {
      std::ofstream(path) << "not a template";
    } else {
      writeSet<ced::CTemplate>(path, {ced::ItemTypeDisc});
    }
    return wxString::FromUTF8(path.string());
  }
  std::vector<std::string> folderNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(templates)) names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so names are sorted by byte. A space sorts before a dot,
    // which puts "Cover (1).cedtpl" ahead of "Cover.cedtpl".
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(TemplateImport, TakenNamesGetACounter) {
  const wxString cover = source("Cover.cedtpl");
  for (int i = 0; i < 3; ++i) {
    ced::CTemplateImportJob job(wxArrayString(1, &cover), ced::CApp::getInstance()->getUserTemplatesFolder());
    job.run({});
    EXPECT_TRUE(job.isFinished());
    EXPECT_TRUE(job.getSkipped().empty());
  }
  EXPECT_EQ(folderNames(), (std::vector<std::string>{"Cover (1).cedtpl", "Cover (2).cedtpl", "Cover.cedtpl"}));
}

TEST_F(TemplateImport, OnlyExistingTemplateFilesAreCopied) {
  wxArrayString files;
  files.Add(source("Disc.CEDTPL"));
  files.Add(source("Disc.zip"));
  // This path is never written, so the job meets a name without a file.
  files.Add(wxString::FromUTF8((root / "import-source" / "Missing.cedtpl").string()));
  std::vector<std::pair<int, std::string>> reported;
  ced::CTemplateImportJob job(files, ced::CApp::getInstance()->getUserTemplatesFolder());
  // The callback runs for skipped files too, with the index in the input list: 1 for the zip, 2
  // for the missing file.
  job.run([&](int index, const wxString& name) { reported.emplace_back(index, utf8(name)); });
  EXPECT_EQ(folderNames(), (std::vector<std::string>{"Disc.CEDTPL"}));
  ASSERT_EQ(job.getSkipped().size(), 2u);
  EXPECT_EQ(utf8(job.getSkipped()[0]), "Disc.zip");
  EXPECT_EQ(utf8(job.getSkipped()[1]), "Missing.cedtpl");
  EXPECT_EQ(reported, (std::vector<std::pair<int, std::string>>{
                          {0, "Disc.CEDTPL"}, {1, "Disc.zip"}, {2, "Missing.cedtpl"}}));
}

TEST_F(TemplateImport, RunsBesideTheGuiThreadReloadsAndReportsSkippedFilesAtTheEnd) {
  wxArrayString files;
  files.Add(source("Cover.cedtpl"));
  files.Add(source("Notes.zip"));
  // The same path a second time: its copy must get the counter instead of replacing the first.
  files.Add(source("Cover.cedtpl"));
  const std::vector<wxString> imported = ced::importTemplateFiles(nullptr, files);
  EXPECT_EQ(imported.size(), 2u);
  EXPECT_EQ(folderNames(), (std::vector<std::string>{"Cover (1).cedtpl", "Cover.cedtpl"}));
  // The test does not reload the manager itself, so a count of 2 shows that the import did.
  EXPECT_EQ(ced::CTemplateManager::getInstance()->getTemplateCount(), 2);
  ASSERT_EQ(messageBoxes()->messages.size(), 1u);
  EXPECT_NE(messageBoxes()->messages[0].find("Notes.zip"), std::string::npos);
  EXPECT_EQ(messageBoxes()->messages[0].find("Cover"), std::string::npos);
  // The windows are enabled again and the status window is gone.
  for (wxWindow* window : wxTopLevelWindows) EXPECT_TRUE(window->IsEnabled());
}

TEST_F(TemplateImport, NothingChosenImportsNothing) {
  EXPECT_TRUE(ced::importTemplateFiles(nullptr, wxArrayString()).empty());
  EXPECT_TRUE(messageBoxes()->messages.empty());
}

} // namespace
