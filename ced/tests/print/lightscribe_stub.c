/* A stand-in for the LightScribe print interface: it appends each command
   it gets (as UTF-8, one line) to the file named by CED_LIGHTSCRIBE_STUB_LOG
   and answers the number in CED_LIGHTSCRIBE_STUB_RESULT (0 without it). */
#include <stdio.h>
#include <stdlib.h>
#include <uchar.h>

static void put_utf8(FILE* out, unsigned long c) {
  if (c < 0x80) {
    fputc((int)c, out);
  } else if (c < 0x800) {
    fputc((int)(0xC0 | (c >> 6)), out);
    fputc((int)(0x80 | (c & 0x3F)), out);
  } else if (c < 0x10000) {
    fputc((int)(0xE0 | (c >> 12)), out);
    fputc((int)(0x80 | ((c >> 6) & 0x3F)), out);
    fputc((int)(0x80 | (c & 0x3F)), out);
  } else {
    fputc((int)(0xF0 | (c >> 18)), out);
    fputc((int)(0x80 | ((c >> 12) & 0x3F)), out);
    fputc((int)(0x80 | ((c >> 6) & 0x3F)), out);
    fputc((int)(0x80 | (c & 0x3F)), out);
  }
}

__attribute__((visibility("default"))) int launch_print_options_dialog(const char16_t* command) {
  const char* log = getenv("CED_LIGHTSCRIBE_STUB_LOG");
  if (log) {
    FILE* out = fopen(log, "a");
    if (out) {
      for (const char16_t* p = command; *p; ++p) {
        unsigned long c = *p;
        if (c >= 0xD800 && c < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) {
          c = 0x10000 + ((c - 0xD800) << 10) + (unsigned long)(p[1] - 0xDC00);
          ++p;
        }
        put_utf8(out, c);
      }
      fputc('\n', out);
      fclose(out);
    }
  }
  const char* result = getenv("CED_LIGHTSCRIBE_STUB_RESULT");
  return result ? atoi(result) : 0;
}
