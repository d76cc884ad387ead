#include "app/entry_point.h"

// The game reads no command line.
int main() {
    return Run_Starvault();
}
