/* A library that leaves a mark when anything loads it: its constructor
   writes the file named by LORVANE_MARK_FILE. The tests name it where a
   project could make the program load code, and check that no mark
   appears. */
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

__attribute__((constructor)) static void leaveMark(void) {
  const char* path = getenv("LORVANE_MARK_FILE");
  if (!path) return;
  FILE* f = fopen(path, "a");
  if (!f) return;
  fprintf(f, "loaded in %ld\n", (long)getpid());
  fclose(f);
}

/* Looks like a driver to whoever asks. */
int SQLDriverConnect(void) { return -1; }
