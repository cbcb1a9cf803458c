#include <cstdio>

int main() {
    std::fputs("error while running taktwerk: not built yet\n", stderr);
    return 1;
}
