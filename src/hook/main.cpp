// The scanner-event registration tool. Until its registration arrives it does nothing and ends.
int main() { return 0; }
