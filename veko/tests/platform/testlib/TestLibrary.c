/* Loaded by the dynamic-library tests. */
int vekoTestAnswer(void) { return 42; }
