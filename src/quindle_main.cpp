// Placeholder entry point until the terminal and serial services are in.
int main() { return 0; }
