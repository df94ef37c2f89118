// wrinklefree: the game's launcher.
#include <iostream>
#include <string>
#include <vector>

#include "Launcher.h"

// Drops argv[0] and hands launch's status to the system unchanged.
int main(int argc, char** argv) {
    return launcher::launch(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
