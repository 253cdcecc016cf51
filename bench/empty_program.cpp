// The baseline of a program's run: a C++ program that does nothing.
int main() { return 0; }
