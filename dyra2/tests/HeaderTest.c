/* The public header compiles as C. */
#include "dyra2.h"

int dyra2_header_compiles_as_c(void) {
    DYRA_HANDLE handle = 0;
    DYRA_PcmReadFn read = 0;
    return (int)handle + (read == 0) + DYRA_PCM_ENTRIES;
}
