// zorvpc: the power switch of the virtual PC.
#include <cstdio>

int main() {
    std::puts("zorvpc: not built yet");
    return 1;
}
