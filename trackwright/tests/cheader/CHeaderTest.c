/* Compiles the public header as C and calls exports that need no start-up. */
#include <stdio.h>
#include <string.h>

#include "trackwright.h"

int main(void) {
  unsigned char features[TRACKWRIGHT_FEATURE_RECORD_SIZE];
  memset(features, 0xEE, sizeof features);
  TRACKWRIGHT_fillFeatures(features, sizeof features); /* not started: nothing written */
  if (features[0] != 0xEE) return 1;
  if (TRACKWRIGHT_GetLastErrorMessage() != NULL) return 2;
  if (TRACKWRIGHT_AudioSource_Open(NULL) != TRACKWRIGHT_ERR_NOT_AUDIO_SOURCE) return 3;
  if (TRACKWRIGHT_AudioSource_GetDuration(NULL) != -1.0) return 4;
  if (TRACKWRIGHT_getExtensionCount(NULL) != 0) return 5;
  if (TRACKWRIGHT_AudioFormat_GetEstiamtedFileSize(NULL, 1.0) != -1) return 6;
  if (TRACKWRIGHT_GetLastErrorType() != NULL) return 7;
  puts("ok");
  return 0;
}
