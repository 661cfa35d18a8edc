// The values of queued commands, built from what an operator typed and refused when the
// answer line could not carry them: pieces are split at ";" and "=", notice fields and
// parameter items at "$", parameters at "<<<", and the app reads ASCII only. A parameter key
// must not begin with "[" either, or the settings file would read it as a section header.
// Every refusal throws std::invalid_argument with a message for the operator.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace CommandText {

// "message$" or, with a link, "message$link text$address$". The app shows a link only when
// its text has 5 characters or more, so a shorter one is refused.
std::string NoticeValue(const std::string& message, const std::string& linkText,
                        const std::string& linkAddress);

// "key<<<value$key<<<value" from "key=value" assignments.
std::string ParametersValue(const std::vector<std::string>& assignments);

// For the space shooter (G4) one decimal level count; for the other games level lines of the
// form "number~type~rows", joined by line feeds.
std::string LevelsValue(const std::string& game, const std::vector<std::string>& items);

// Throws unless `text` can travel as (part of) a command value. `what` names it in the message.
void CheckCarriable(std::string_view what, std::string_view text);

}  // namespace CommandText
