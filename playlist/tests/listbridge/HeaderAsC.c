/* The public header compiled as C, used the way a C host uses it. */
#include <dlfcn.h>
#include <stddef.h>

#include "listbridge.h"

/* Yields 1 only if both exports resolve and the title comes back whole; an unresolved name ends
   the check with 0 before any handle exists. */
int listbridge_test_from_c(void* library) {
  typedef listbridge_item* (*Create)(const char16_t*, const char16_t*);
  typedef listbridge_string* (*GetText)(listbridge_item*);
  Create create = (Create)dlsym(library, "listbridge_PlayListItem_createNew1");
  GetText getTitle = (GetText)dlsym(library, "listbridge_PlayListItem_getTitle");
  if (!create || !getTitle) return 0;
  listbridge_item* item = create(u"file:///data/a.mp3", u"Title");
  listbridge_string* title = getTitle(item);
  const char16_t* text = listbridge_string_text(title);
  /* "Title" has five units, so index 5 must hold the terminator. */
  int ok = text && text[0] == u'T' && text[5] == 0;
  listbridge_destroy(title);
  listbridge_destroy(item);
  return ok;
}
