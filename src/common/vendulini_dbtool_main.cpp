#include <cstdio>

int main()
{
    std::fputs("Non ancora disponibile.\n", stderr);
    return 1;
}
