#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/FileTestSupport.h"
#include "support/SpecialFiles.h"
#include "veko/errors/CException.h"
#include "veko/files/AtomicFile.h"
#include "veko/xml/CXmlDocument.h"

using namespace veko;
using namespace veko::test;

namespace {

class AtomicFile : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "atomic-file-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::string path(const std::string& name) const { return folder + "/" + name; }

  std::string folder;
};

// The writers of the base library that replace a file through the atomic
// file: each writes "new" (or a document holding it) to the path.
struct Writer {
  const char* name;
  std::function<void(const std::string& path)> write;
};

const Writer Writers[] = {
    {"writeFileAtomically by URI", [](const std::string& p) { writeFileAtomically(*fileURI(p), "new", 3); }},
    {"writeFileAtomically by path", [](const std::string& p) { writeFileAtomically(u8(p), "new", 3, 0600); }},
    {"CAtomicFileWriter",
     [](const std::string& p) {
       CAtomicFileWriter file(*fileURI(p));
       file.write("ne", 2);
       file.write(std::string("w"));
       file.commit();
     }},
    {"CXmlDocument::saveToURI",
     [](const std::string& p) {
       auto document = makeP<CXmlDocument>(u8("utf-8"), u8("1.0"));
       document->setRootNode(CXmlNode::create(nullptr, XmlElement, u8("new")));
       document->saveToURI(*fileURI(p));
     }},
};

} // namespace

// A save onto a link writes the file the link leads to and keeps the link;
// onto a FIFO, a socket or a link to /dev/null it is refused with an error
// naming the path, and the special file stays. No temporary file is left.
TEST_F(AtomicFile, EveryWriterFollowsLinksAndRefusesSpecialFiles) {
  for (const Writer& writer : Writers) {
    for (const SaveTarget& target : saveTargets()) {
      SCOPED_TRACE(std::string(writer.name) + " onto a " + target.name);
      std::string name = std::string("t") + std::to_string(&target - saveTargets().data()) + "-" +
                         std::to_string(&writer - Writers);
      ASSERT_TRUE(makeSaveTarget(target.kind, path(name)));
      std::string error;
      try {
        writer.write(path(name));
      } catch (const CException& e) {
        error = e.getMessage().toStdString();
      }
      if (isWrittenThrough(target.kind)) {
        EXPECT_EQ(error, "");
        std::string written = contentOfFile(path(name + ".target"));
        EXPECT_NE(written.find("new"), std::string::npos) << written;
        EXPECT_TRUE(isLeftAsItShould(target.kind, path(name), written));
      } else {
        EXPECT_NE(error.find(path(name)), std::string::npos) << error;
        EXPECT_NE(error.find("no regular file"), std::string::npos) << error;
        EXPECT_TRUE(isLeftAsItShould(target.kind, path(name), ""));
      }
    }
  }
  std::vector<std::string> expected;
  for (size_t t = 0; t < saveTargets().size(); ++t)
    for (size_t w = 0; w < std::size(Writers); ++w) expected.push_back("t" + std::to_string(t) + "-" + std::to_string(w));
  EXPECT_EQ(strayFiles(folder, expected), std::vector<std::string>{});
}

// A link to a link to a file that does not exist yet creates that file.
TEST_F(AtomicFile, ALinkChainToAMissingFileCreatesIt) {
  ASSERT_EQ(::symlink("second", path("first").c_str()), 0);
  ASSERT_EQ(::symlink((folder + "/made").c_str(), path("second").c_str()), 0);
  writeFileAtomically(*fileURI(path("first")), "x", 1);
  EXPECT_EQ(readFile(path("made")), "x");
  EXPECT_EQ(saveTargetOf(path("first")), path("made"));
  ASSERT_EQ(::symlink("loop", path("loop").c_str()), 0);
  EXPECT_THROW(saveTargetOf(path("loop")), CException);
}

// A failed save names the file and the cause: a folder that is not there,
// one that cannot be written.
TEST_F(AtomicFile, AFailedSaveNamesTheFileAndTheCause) {
  std::string missing;
  try {
    writeFileAtomically(u8(path("none/x.xml")), "x", 1);
  } catch (const CException& e) {
    missing = e.getMessage().toStdString();
  }
  EXPECT_NE(missing.find(path("none/x.xml")), std::string::npos) << missing;
  EXPECT_NE(missing.find("No such file or directory"), std::string::npos) << missing;
  // Root writes into any folder.
  if (::geteuid() == 0) return;
  std::filesystem::create_directory(path("ro"));
  ::chmod(path("ro").c_str(), 0500);
  std::string denied;
  try {
    writeFileAtomically(u8(path("ro/x.xml")), "x", 1);
  } catch (const CException& e) {
    denied = e.getMessage().toStdString();
  }
  ::chmod(path("ro").c_str(), 0700);
  EXPECT_NE(denied.find(path("ro/x.xml")), std::string::npos) << denied;
  EXPECT_NE(denied.find("Permission denied"), std::string::npos) << denied;
}

// A writer destroyed before commit leaves the old file and nothing else.
TEST_F(AtomicFile, AnUncommittedWriterLeavesTheOldFile) {
  writeFile(path("keep"), "old");
  {
    CAtomicFileWriter file(*fileURI(path("keep")));
    file.write(std::string(200000, 'x'));
  }
  EXPECT_EQ(readFile(path("keep")), "old");
  EXPECT_EQ(strayFiles(folder, {"keep"}), std::vector<std::string>{});
}
