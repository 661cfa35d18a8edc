/*
 * Builds the one-line answer by walking the pending commands in the order given, adding text and
 * ids in step until a kind repeats.
 */
#include "tools/game-server/answer_line.h"

#include <set>

namespace {

std::string KindOf(const PlayerCommand& command) {
    if (command.name == PlayerCommand::NOTIFY_AND_EXIT) return PlayerCommand::NOTIFY_AND_CONTINUE;
    return command.name;
}

}  // namespace

AnswerLine AnswerLine::For(const std::vector<PlayerCommand>& pending) {
    AnswerLine answer;
    std::set<std::string> kinds;
    for (const PlayerCommand& command : pending) {
        // Stops rather than skips, since skipping would let a later command overtake this one.
        if (!kinds.insert(KindOf(command)).second) break;
        if (!answer.line.empty()) answer.line += ";";
        answer.line += command.name + "=" + command.value;
        answer.commandIds.push_back(command.id);
    }
    if (answer.line.empty()) answer.line = NOTHING_TO_DO;
    return answer;
}
