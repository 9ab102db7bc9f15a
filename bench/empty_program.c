/* The peer of the load benchmark: a C program that does nothing. */
int main(void) { return 0; }
