#pragma once

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace ced {

class CContent;
class CItemBase;
class CItem;

// The content binding of designed items. It lives with the content fields;
// the application installs it, so the documents need not link it.
class IItemBinder : public virtual veko::IBase {
public:
  // True when a text or a table was filled.
  virtual bool bindContent(CItemBase& item, CContent* content) = 0;
  virtual void adaptTableColumns(CItemBase& item, CContent* content) = 0;
  virtual void translateDocument(CItemBase& item) = 0;
  // Replaces the item's design by that of designItem.
  virtual bool applyDesign(CItem& item, CItemBase& designItem, CContent* content) = 0;
};

// Null removes it.
void setItemBinder(IItemBinder* binder);
veko::P<IItemBinder> getItemBinder();

} // namespace ced
