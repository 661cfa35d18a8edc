// The answer to an information request: a short line an operator can read in the app's
// message box, such as "Players: 12, reports today: 340. ... Space shooter (G4): players 9,
// reports today 300.".
#pragma once

#include <cstdint>
#include <string>

#include "tools/game-server/report_store.h"

std::string InformationSummary(ReportStore& store, std::int64_t nowMs);
