/*
 * Checks CSystem as a registry of objects filed under type names and as a front for path
 * conversion, then the texts of two exceptions, then the process-wide singletons. Registry tests
 * get a fresh CSystem from their fixture and recognise objects by the name inside CNamed.
 * Singleton tests share the global factory and one release log, so their fixture empties the
 * factory before and after each test; what they compare is the order in which the objects write
 * their names on destruction.
 */
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "veko/base/CGlobalObjFactory.h"
#include "veko/errors/CException.h"
#include "veko/files/IFileSystemManager.h"
#include "veko/uri/CURI.h"
#include "veko/uri/IURI.h"
#include "veko/win32/system/CSystem.h"

namespace veko::test {

using win32::CSystem;

namespace {

std::string str(const String& s) { return s.toStdString(); }

// An object recognised by its name. Given a log, it appends the name when it is destroyed, which
// makes lifetime and release order visible; the log must outlive the object.
class CNamed : public CObject {
public:
  CNamed(std::string name, std::vector<std::string>* log = nullptr) : name(std::move(name)), log(log) {}
  ~CNamed() override {
    if (log) log->push_back(name);
  }
  std::string name;
  std::vector<std::string>* log;
};

// Uses up the enumeration, so it gives a result only once for the same one. The cast is not
// checked: each object in it has to be a CNamed.
std::vector<std::string> names(const P<IEnum>& objects) {
  std::vector<std::string> result;
  while (objects->hasMore()) result.push_back(dynamic_cast<CNamed*>(objects->next().get())->name);
  return result;
}

std::string nameOf(const P<IBase>& object) { return object ? dynamic_cast<CNamed*>(object.get())->name : "null"; }

class SystemTest : public ::testing::Test {
protected:
  // The test framework builds a new fixture object for each test, so these initialisers give each
  // one an empty registry and three unregistered objects.
  P<CSystem> system = makeP<CSystem>();
  P<CNamed> a = makeP<CNamed>("a"), b = makeP<CNamed>("b"), c = makeP<CNamed>("c");
  const String players = String::fromLatin1("players");
  const String codecs = String::fromLatin1("codecs");
};

} // namespace

TEST_F(SystemTest, TheFirstObjectOfATypeAnswersUntilItIsRemoved) {
  system->addSubSystem(players, a.get());
  system->addSubSystem(players, b.get());
  EXPECT_EQ(nameOf(system->findSubSystem(players)), "a");
  EXPECT_EQ(nameOf(system->getSubSystem(players)), "a");
  // With a gone, b moves up to be the first of its type, and both lookups have to follow.
  EXPECT_TRUE(system->removeSubSystem(players, a.get()));
  EXPECT_EQ(nameOf(system->findSubSystem(players)), "b");
  EXPECT_EQ(nameOf(system->getSubSystem(players)), "b");
}

TEST_F(SystemTest, RemovingWhatIsNotRegisteredChangesNothing) {
  system->addSubSystem(players, a.get());
  // Two different misses: an object that is not under a known type, and a type that has no
  // entries.
  EXPECT_FALSE(system->removeSubSystem(players, b.get()));
  EXPECT_FALSE(system->removeSubSystem(codecs, a.get()));
  EXPECT_EQ(names(system->getSubSystems(players)), (std::vector<std::string>{"a"}));
}

TEST_F(SystemTest, TypesHoldObjectsInTheOrderOfAdding) {
  system->addSubSystem(players, a.get());
  system->addSubSystem(codecs, c.get());
  system->addSubSystem(players, b.get());
  system->addSubSystem(codecs, a.get());
  EXPECT_EQ(names(system->getSubSystems(players)), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(names(system->getSubSystems(codecs)), (std::vector<std::string>{"c", "a"}));
  EXPECT_EQ(names(system->getSubSystems(String::fromLatin1("none"))), std::vector<std::string>{});
  // The null type stands for every type, type after type.
  std::vector<std::string> all = names(system->getSubSystems(String()));
  // Two entries under each of two types; a is counted twice because it is registered under both.
  // Only the number is checked, so the order of the types stays open.
  EXPECT_EQ(all.size(), 4u);
  // An empty type is a type of its own, not every type.
  EXPECT_EQ(names(system->getSubSystems(String::fromLatin1(""))), std::vector<std::string>{});
  // The null type removes an object from every type.
  EXPECT_TRUE(system->removeSubSystem(String(), a.get()));
  // One call took a from both types, and the remaining objects kept their places.
  EXPECT_EQ(names(system->getSubSystems(players)), (std::vector<std::string>{"b"}));
  EXPECT_EQ(names(system->getSubSystems(codecs)), (std::vector<std::string>{"c"}));
}

TEST_F(SystemTest, TypeNamesAreComparedAsTheBucketComparesThem) {
  system->addSubSystem(players, a.get());
  // Registered in lower case and found in upper case, so the comparison ignores case.
  EXPECT_EQ(nameOf(system->findSubSystem(String::fromLatin1("PLAYERS"))), "a");
}

TEST_F(SystemTest, AnEnumerationIsACopyThatLaterChangesDoNotReach) {
  system->addSubSystem(players, a.get());
  // Taken while only a is registered. The changes below alter the registry but not this list,
  // which still yields a and not b.
  P<IEnum> objects = system->getSubSystems(players);
  system->addSubSystem(players, b.get());
  system->removeSubSystem(players, a.get());
  EXPECT_EQ(names(objects), (std::vector<std::string>{"a"}));
}

TEST_F(SystemTest, TheRegistryHoldsAReferenceToEachEntry) {
  std::vector<std::string> log;
  // The temporary pointer ends with this statement, so from here on only the registry keeps the
  // object alive. An empty log right after it proves that the registry took a reference.
  system->addSubSystem(players, makeP<CNamed>("held", &log).get());
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(nameOf(system->findSubSystem(players)), "held");
  // This was the last reference to the system; its destruction releases the entries, and the
  // object logs its name.
  system = nullptr;
  EXPECT_EQ(log, (std::vector<std::string>{"held"}));
}

TEST_F(SystemTest, AMissingSubSystemRaisesNoSuchObjectWithTheTypeInItsText) {
  system->addSubSystem(players, a.get());
  EXPECT_FALSE(system->findSubSystem(codecs));
  try {
    system->getSubSystem(codecs);
    // Reached only when getSubSystem returned instead of throwing.
    ADD_FAILURE() << "no error";
  } catch (const CNoSuchObjectError& e) {
    EXPECT_EQ(str(e.getMessage()), "No sub system of type codecs was found.");
    EXPECT_EQ(str(e.getType()), "Error");
  }
  // The failed lookups neither added an entry nor disturbed the existing one.
  EXPECT_EQ(names(system->getSubSystems(players)), (std::vector<std::string>{"a"}));
}

TEST_F(SystemTest, ANullObjectIsRefused) {
  EXPECT_THROW(system->addSubSystem(players, nullptr), CInvalidArgError);
  // The refusal comes before anything is stored, so the type still has no object.
  EXPECT_FALSE(system->findSubSystem(players));
}

TEST_F(SystemTest, TheLineSeparatorIsCarriageReturnAndLineFeed) {
  String separator = system->getLineSeparator();
  // Asserted, not expected, so that a shorter string ends the test before the characters are read.
  ASSERT_EQ(separator.getLength(), 2);
  EXPECT_EQ(separator.charAt(0), 13u);
  EXPECT_EQ(separator.charAt(1), 10u);
}

TEST_F(SystemTest, PathsGoThroughThePathService) {
  // The space becomes %20 and the hash %23. Left as it is, the hash would start a fragment and cut
  // the path to "/data/a b"; the way back must restore both characters.
  P<IURI> uri = system->nativePathToURI(String::fromUTF8("/data/a b#c"));
  EXPECT_EQ(str(uri->toString()), "file:///data/a%20b%23c");
  EXPECT_EQ(str(system->uriToNativePath(*uri, false)), "/data/a b#c");
  EXPECT_FALSE(system->isRelativePath(String::fromLatin1("/data")));
  EXPECT_TRUE(system->isRelativePath(String::fromLatin1("data/x")));
  P<IURI> web = CURI::create(String::fromLatin1("http://example.org/x"));
  // The flag decides what a URI without a native path gives: its own text with true, an empty
  // result with false.
  EXPECT_EQ(str(system->uriToNativePath(*web, true)), "http://example.org/x");
  EXPECT_EQ(str(system->uriToNativePath(*web, false)), "");
}

TEST_F(SystemTest, TheApplicationIsTheProgramFileOfTheProcess) {
  char path[4096];
  // readlink writes no terminator, hence the byte kept free here and the zero stored at the
  // returned length.
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
  ASSERT_GT(n, 0);
  path[n] = 0;
  P<IURI> app = system->getApplicationURI();
  ASSERT_TRUE(app);
  EXPECT_EQ(str(system->uriToNativePath(*app, false)), path);
  // Ties the result to this test program's file name, so renaming the program breaks this check.
  EXPECT_NE(std::string(path).find("veko_test_system_core"), std::string::npos);
}

TEST_F(SystemTest, ToStringNamesTheClass) {
  EXPECT_NE(str(system->toString()).find("CSystem object"), std::string::npos);
}

TEST(SystemExceptions, NoSuchObjectAndOutOfMemoryTexts) {
  // Each row holds a clone behind the base pointer, so the texts are read through virtual calls.
  // Null and empty messages differ: null is replaced by the class's default text, while an empty
  // message stays empty.
  const struct {
    const char* name;
    P<CException> e;
    const char* type;
    const char* message;
  } rows[] = {
      {"no such object, null", CNoSuchObjectError(String()).clone(), "Error", "No such object."},
      {"no such object, given", CNoSuchObjectError(String::fromLatin1("Gone: x")).clone(), "Error", "Gone: x"},
      {"no such object, empty", CNoSuchObjectError(String::fromLatin1("")).clone(), "Error", ""},
      {"out of memory, null", COutOfmemoryException(String()).clone(), "OutOfMemory", "Unspecified error"},
      {"out of memory, given", COutOfmemoryException(String::fromLatin1("Not enought memory for 'X'")).clone(),
       "OutOfMemory", "Not enought memory for 'X'"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(str(r.e->getType()), r.type) << r.name;
    EXPECT_EQ(str(r.e->getMessage()), r.message) << r.name;
  }
  // Cloning keeps the concrete class and does not cut the object down to the base.
  EXPECT_TRUE(dynamic_cast<CNoSuchObjectError*>(rows[1].e.get()));
  EXPECT_TRUE(dynamic_cast<COutOfmemoryException*>(rows[3].e.get()));
  EXPECT_FALSE(dynamic_cast<CError*>(rows[3].e.get())) << "out of memory is an exception, not an error";
}

// ---- the singleton ----

namespace {

// At namespace scope because the creators are plain functions and cannot capture a log local to a
// test.
std::vector<std::string> releaseLog;

// getSingleton receives the address of a slot as its key, so separate slots make separate
// singletons.
struct SProbeKeys {
  SingletonKeySlot first, second, third;
};
SProbeKeys probeKeys;

// Creator for getSingleton: it fills the given pointer and returns it. The number becomes part of
// the logged name.
template <int N>
P<CNamed>& makeProbe(P<CNamed>& out) {
  // The call comes before the probe's own object is made, so the system is complete while the
  // creation of probe 3 is still running.
  if constexpr (N == 3) getSystem();  // made during this probe's creation
  out = makeP<CNamed>("probe " + std::to_string(N), &releaseLog);
  return out;
}

P<CNamed> probe(SingletonKeySlot& key, CGlobalObjFactory::Creator<CNamed> creator) {
  return CGlobalObjFactory::getSingleton<CNamed>(&key, creator);
}

class SystemSingleton : public ::testing::Test {
protected:
  void SetUp() override {
    // Release first, clear second: objects left from earlier may write their names while they are
    // being released.
    CGlobalObjFactory::getGlobal()->releaseAll();
    releaseLog.clear();
  }
  void TearDown() override { CGlobalObjFactory::getGlobal()->releaseAll(); }
  // Registered in the system, so that it goes when the system goes.
  static void markSystem() { getSystem()->addSubSystem(String::fromLatin1("probe"), makeP<CNamed>("system", &releaseLog).get()); }
};

} // namespace

TEST_F(SystemSingleton, IsOneObjectAndPathToURIUsesIt) {
  P<ISystem> first = getSystem();
  EXPECT_EQ(first.get(), getSystem().get());
  EXPECT_TRUE(dynamic_cast<CSystem*>(first.get()));
  EXPECT_EQ(str(pathToURI(String::fromLatin1("/x/y z"))->toString()), "file:///x/y%20z");
}

TEST_F(SystemSingleton, SingletonsAreReleasedInReverseOrderOfCreation) {
  probe(probeKeys.first, &makeProbe<1>);
  // The first use of the system within this test, so it is created between the two probes.
  // Creation order is probe 1, system, probe 2, and the log must show the reverse.
  markSystem();
  probe(probeKeys.second, &makeProbe<2>);
  CGlobalObjFactory::getGlobal()->releaseAll();
  EXPECT_EQ(releaseLog, (std::vector<std::string>{"probe 2", "system", "probe 1"}));
}

TEST_F(SystemSingleton, OneMadeDuringAnotherCreationGoesAfterIt) {
  // The system is finished inside this call, before probe 3 is. Reverse order therefore releases
  // probe 3 first, while the system it asked for still exists.
  probe(probeKeys.third, &makeProbe<3>);
  markSystem();
  CGlobalObjFactory::getGlobal()->releaseAll();
  EXPECT_EQ(releaseLog, (std::vector<std::string>{"probe 3", "system"}));
}

TEST_F(SystemSingleton, TheFileSystemRegistryStartsWithThePlatformFileSystem) {
  P<IFileSystemManager> manager = getFileSystemManager();
  EXPECT_EQ(manager.get(), getFileSystemManager().get());
  // The test registers no file system itself, so support for file URIs has to come with the
  // manager.
  EXPECT_TRUE(manager->supportsURI(*CURI::create(String::fromLatin1("file:///tmp/x"))));
  EXPECT_FALSE(manager->supportsURI(*CURI::create(String::fromLatin1("http://example.org/x"))));
}

} // namespace veko::test
