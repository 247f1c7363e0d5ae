// The floor of process creation on this machine: a static host program
// that does nothing. The chain benchmark starts it beside zorvpc.
int main() { return 0; }
