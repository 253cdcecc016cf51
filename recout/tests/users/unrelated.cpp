// A program of the user's that does not use recout.
int main() { return 0; }
