/* Stand-ins for a GUI module that does not belong to the library: one of
 * another interface version (its entry point refuses ours), one without
 * the entry point. */
#include <stddef.h>
#include <stdint.h>

#ifdef FOREIGN_WITH_ENTRY
__attribute__((visibility("default"))) const void* trackwright_gui_getModule(uint32_t version) {
  (void)version;
  return NULL;
}
#else
__attribute__((visibility("default"))) int trackwright_gui_somethingElse(void) { return 0; }
#endif
