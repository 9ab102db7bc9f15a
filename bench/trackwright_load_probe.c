/* Links libtrackwright.so, so the loader maps it and what it needs; touches
 * one export so the link stays, and exits. */
#include "trackwright.h"

int main(int argc, char** argv) {
  (void)argv;
  /* Never true when started without arguments. */
  if (argc > 1000) TRACKWRIGHT_DeInitAll();
  return 0;
}
