#pragma once

#include <functional>

#include <wx/config.h>

#include "veko/base/P.h"
#include "veko/stores/IValueStore.h"

namespace ced {

// wx's configuration interface over the platform registry: settings live
// under HKEY_CURRENT_USER\Software\<key>, and values missing there are read
// from the same key under HKEY_LOCAL_MACHINE, which is never written. wx
// groups are subkeys, entries the key's values.
class CRegistryConfig : public wxConfigBase {
public:
  // keyPath: key names below "Software", joined by back-slashes.
  explicit CRegistryConfig(const wxString& keyPath);

  void SetPath(const wxString& path) override;
  const wxString& GetPath() const override { return path; }

  bool GetFirstGroup(wxString& name, long& index) const override;
  bool GetNextGroup(wxString& name, long& index) const override;
  bool GetFirstEntry(wxString& name, long& index) const override;
  bool GetNextEntry(wxString& name, long& index) const override;
  size_t GetNumberOfEntries(bool recursive = false) const override;
  size_t GetNumberOfGroups(bool recursive = false) const override;

  bool HasGroup(const wxString& name) const override;
  bool HasEntry(const wxString& name) const override;

  bool Flush(bool currentOnly = false) override;
  bool RenameEntry(const wxString& oldName, const wxString& newName) override;
  bool RenameGroup(const wxString& oldName, const wxString& newName) override;
  bool DeleteEntry(const wxString& key, bool deleteGroupIfEmpty = true) override;
  bool DeleteGroup(const wxString& key) override;
  bool DeleteAll() override;

  // The registry key of the current path below the user's base key.
  wxString getKeyPath() const;

protected:
  bool DoReadString(const wxString& key, wxString* value) const override;
  bool DoReadLong(const wxString& key, long* value) const override;
  bool DoWriteString(const wxString& key, const wxString& value) override;
  bool DoWriteLong(const wxString& key, long value) override;
  bool DoReadBinary(const wxString& key, wxMemoryBuffer* buffer) const override;
  bool DoWriteBinary(const wxString& key, const wxMemoryBuffer& buffer) override;

private:
  // The store of the current path; null when the key is missing and not to be made.
  veko::P<veko::IValueStore> open(bool machine, bool create) const;
  wxArrayString names(bool groups) const;
  size_t count(bool groups, bool recursive) const;
  // The first of the user's and the machine's stores holding the entry, for
  // which read answers true.
  using ValueReader = std::function<bool(veko::IValueStore& store, const veko::String& entry)>;
  bool readFirst(const wxString& key, const ValueReader& read) const;

  wxString root;
  wxString path;
};

} // namespace ced
