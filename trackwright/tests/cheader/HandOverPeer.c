/* The second instance of the hand-over test: its exit code is the answer. */
#include "trackwright.h"

int main(void) { return TRACKWRIGHT_OnBeforeStartup(); }
