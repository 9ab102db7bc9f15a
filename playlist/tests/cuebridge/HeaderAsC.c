/* The public header compiled as C, used the way a C host uses it. */
#include <dlfcn.h>
#include <stddef.h>

#include "cuebridge.h"

int cuebridge_test_from_c(void* library) {
  typedef cuebridge_track* (*Create)(void);
  typedef int (*SetText)(cuebridge_track*, const char16_t*);
  typedef cuebridge_string* (*GetText)(cuebridge_track*);
  Create create = (Create)dlsym(library, "cuebridge_CueSheetTrack_create");
  SetText setTitle = (SetText)dlsym(library, "cuebridge_CueSheetTrack_setTitle");
  GetText getTitle = (GetText)dlsym(library, "cuebridge_CueSheetTrack_getTitle");
  if (!create || !setTitle || !getTitle) return 0;
  cuebridge_track* track = create();
  int ok = setTitle(track, u"Song") == 1;
  cuebridge_string* title = getTitle(track);
  const char16_t* text = cuebridge_string_text(title);
  ok = ok && text && text[0] == u'S' && text[4] == 0;
  cuebridge_destroy(title);
  /* A host may also free a handle through its deleting destructor. */
  track->vtable->deletingDestructor(track);
  return ok;
}
