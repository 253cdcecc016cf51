/* The least a program can cost: a statically linked C program that does nothing. */
int main(void) { return 0; }
