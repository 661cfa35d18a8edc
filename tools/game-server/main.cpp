// The game-server program; see operator_cli.h for its commands and docs/GAME-SERVER.md.
#include <iostream>

#include "tools/game-server/operator_cli.h"

int main(int argc, char** argv) { return RunOperatorCli(argc, argv, std::cout, std::cerr); }
