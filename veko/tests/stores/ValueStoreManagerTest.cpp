/*
 * Checks how a URI leads to a value store: through one file factory, through a manager that asks
 * its factories in turn, and through openValueStore with the shared manager. A factory answers
 * null for a URI it does not serve, and the manager then asks the next one. The factory class
 * defined here counts its calls, which shows who was asked and who was not.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include "veko/errors/CException.h"
#include "veko/stores/CValueStoreManager.h"
#include "veko/stores/CXmlValueStore.h"
#include "veko/stores/CXmlValueStoreFactory.h"
#include "veko/uri/CURI.h"

namespace veko::test {

namespace {

String s(const char* text) { return String::fromUTF8(text); }

// A factory that serves one scheme with a store of its own.
class CSchemeFactory : public CObject, public virtual IValueStoreFactory {
public:
  explicit CSchemeFactory(const char* s) : scheme(s) {}
  P<IValueStore> createValueStore(IURI& uri, int32_t access) override {
    // Counted before the scheme is checked, so refusals count too.
    ++calls;
    if (!uri.isScheme(String::fromLiteral(scheme))) return nullptr;
    // The folder does not exist and the tests change nothing in the store, so no file is written.
    auto file = makeP<CURI>(s("file:///nonexistent-veko-test/any.xml"));
    return makeP<CXmlValueStore>(*file, access);
  }
  const char* scheme;
  int calls = 0;
};

} // namespace

TEST(ValueStoreManager, FileFactoryChoosesByExtension) {
  CXmlValueStoreFactory factory;
  // Scheme and extension match in any case. A plain path without a scheme is refused, and so is
  // .xmlx, since the extension must match as a whole.
  struct Case {
    const char* uri;
    bool served;
  } cases[] = {
      {"file:///nonexistent-veko-test/a.XML", true},
      {"FILE:///nonexistent-veko-test/a.xml", true},
      {"/nonexistent-veko-test/a.xml", false},
      {"file:///nonexistent-veko-test/a.json", false},
      {"file:///nonexistent-veko-test/a.xmlx", false},
      {"registry:HKEY_CURRENT_USER/Software/x", false},
  };
  for (const Case& c : cases) {
    CURI uri(s(c.uri));
    EXPECT_EQ(static_cast<bool>(factory.createValueStore(uri, ValueStoreRead)), c.served) << c.uri;
  }
}

TEST(ValueStoreManager, AsksFactoriesInOrderAndStopsAtTheFirstStore) {
  auto manager = makeP<CValueStoreManager>();
  auto first = makeP<CSchemeFactory>("one");
  auto second = makeP<CSchemeFactory>("one");
  manager->addValueStoreFactory(first.get());
  manager->addValueStoreFactory(second.get());
  CURI one(s("one:x"));
  EXPECT_TRUE(manager->createValueStore(one, 3));
  EXPECT_EQ(first->calls, 1);
  EXPECT_EQ(second->calls, 0);
  CURI other(s("two:x"));
  // Both factories refuse "two", so the manager goes on to the second one, whose count rises from
  // 0 to 1.
  EXPECT_FALSE(manager->createValueStore(other, 3));
  EXPECT_EQ(second->calls, 1);
  manager->removeValueStoreFactory(first.get());
  // Removing a factory that is no longer registered does nothing.
  manager->removeValueStoreFactory(first.get());
  EXPECT_TRUE(manager->createValueStore(one, 3));
  // With the first factory gone, "one" now reaches the second.
  EXPECT_EQ(second->calls, 2);
}

TEST(ValueStoreManager, TheRegistryServesFilesAndRegistryKeys) {
  P<IValueStoreManager> manager = getValueStoreManager();
  CURI xml(s("file:///nonexistent-veko-test/settings.Xml"));
  P<IValueStore> store = openValueStore(xml, ValueStoreRead);
  EXPECT_TRUE(store);
  EXPECT_EQ(store->getAccess(), ValueStoreRead);

  // Read access only: a missing key is opened without creating anything
  // (and the user's own registry stays out of the test).
  ::setenv("XDG_CONFIG_HOME", "/nonexistent-veko-test/config", 1);
  CURI key(s("registry:HKEY_CURRENT_USER/Software/Veko-test-missing-key"));
  P<IValueStore> registryStore = openValueStore(key, ValueStoreRead);
  // Stops the test on null, because the next line uses the store.
  ASSERT_TRUE(registryStore);
  EXPECT_EQ(registryStore->getAccess(), ValueStoreRead);
  CURI unknownBase(s("registry:HKEY_NOWHERE/Software"));
  // A registry URI with an unknown base key raises an error, whereas a URI that no factory serves
  // gives null, as the plain path below shows.
  EXPECT_THROW(openValueStore(unknownBase, ValueStoreRead), CError);
  CURI plain(s("/nonexistent-veko-test/settings.xml"));
  EXPECT_FALSE(manager->createValueStore(plain, ValueStoreRead));

  auto late = makeP<CSchemeFactory>("file");
  manager->addValueStoreFactory(late.get());
  EXPECT_TRUE(manager->createValueStore(xml, ValueStoreRead));
  // The factory for XML files was registered earlier and answers first, so the late one is not
  // asked.
  EXPECT_EQ(late->calls, 0);
  // Taken out again so that later users of this manager do not meet the test's factory.
  manager->removeValueStoreFactory(late.get());
}

} // namespace veko::test
