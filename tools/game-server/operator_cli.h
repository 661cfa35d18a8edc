// The program's command line: with no command (or "serve") it runs the server until SIGTERM or
// SIGINT; the other commands act on the same database and exit:
//   notify | exit-notice | set | add-levels   queue a command for one player or all of a game
//   cancel ID                                  withdraw a queued command
//   stats                                      players and reports per game and day, pending
//   reports                                    the latest reports
// Returns the process's exit status; output goes to `out`, messages to `err`.
#pragma once

#include <iosfwd>

int RunOperatorCli(int argc, char** argv, std::ostream& out, std::ostream& err);
