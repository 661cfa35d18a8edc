// Reports and server commands. The work of one conversation is a free function over a Context
// (immutable game facts plus the shared slot) and a snapshot of the header values, so a report
// thread never touches the controller or its reporter, which may be gone with their scene.
// Commands are carried out as they are read: a repeated key stops the answer there.
#include "server/game_reporter.h"

#include <exception>
#include <set>
#include <string_view>
#include <vector>

#include "engine/core/debug_log.h"
#include "engine/core/engine.h"
#include "engine/core/platform.h"
#include "foundation/app_settings.h"
#include "foundation/utils.h"
#include "levels/level_manager.h"
#include "server/report_threads.h"
#include "server/server_ops.h"

// Builds the lines of a report, sends them to the game server and carries out the commands in its
// answer. ServerSend copies the header values and runs RunReport on a report thread;
// ServerSendThread runs it on the caller's. Analyze then splits the answer, and CarryOut passes
// each command on to the settings, the levels or a notice. Notices come back through the slot that
// this context shares with the reporter. SceneStart belongs before the first report, because it
// fills in the version, culture and user name.
struct GameReporter::Context {
    std::string gameCode;
    HeaderVariant headerVariant;
    AddLevelsMeaning addLevelsMeaning;
    std::shared_ptr<MsgBoxSlot> slot;
    // Kept for Def(); only the main thread reads levelStartData.
    GameDef def;
};

// Copied on the calling thread by Snapshot, so a later SetUserName cannot change a string that a
// report thread is reading.
struct GameReporter::HeaderValues {
    std::string appVersion;
    std::string userName;
    std::string cultureName;
};

namespace {

using Context = GameReporter::Context;

const std::string NOTICE_SEPARATOR = "$";
const std::string ITEM_SEPARATOR = "$";
const std::string PARAMETER_SEPARATOR = "<<<";
// A shorter link text gives a notice without a link: "Info" has 4 characters and is dropped,
// "Click" has 5 and is kept.
constexpr std::size_t SHORTEST_LINK_TEXT = 5;

std::string Flag(bool value) { return value ? "True" : "False"; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// The game's digit: "G3" -> "3".
std::string GameDigit(const std::string& gameCode) {
    // A code of one character or none is returned whole, so substr never starts past the end.
    return gameCode.size() > 1 ? gameCode.substr(1) : gameCode;
}

std::string ReportRequest(const Context& context) {
    return "GamePlaySendMessage" + context.gameCode;
}

std::string InfoRequest(const Context& context) { return "GamePlayDumpLevels" + context.gameCode; }

// The three strings come from the caller, but counters, levels and diamonds are read here. For
// ServerSend that means on the report thread, so they can be newer than the call.
std::string BuildHeader(const Context& context, const std::string& appVersion,
                        const std::string& userName, const std::string& cultureName) {
    const std::string highest = std::to_string(Utils::HighiestLevelWon());
    // The variant decides the ninth and tenth tokens: with 7 as the highest level won, the pillar
    // game sends "1 7" and the others "7 0".
    const bool pillar = context.headerVariant == GameReporter::HeaderVariant::PILLAR_GAME;
    // Apart from the "Version" and "Count" labels, values are known only by their place, so adding
    // or moving a token shifts the ones after it.
    const std::vector<std::string> tokens = {
        "Version",
        appVersion + "." + Utils::versionCode,
        "Count",
        std::to_string(AppSettings::GetValueInt("RunCounter", 1)),
        userName,
        std::to_string(Utils::CurrentLevel()),
        "0",
        std::to_string(Utils::GetDiamondsCount()),
        pillar ? "1" : highest,
        pillar ? highest : "0",
        std::to_string(Utils::LevelCount()),
        cultureName,
    };
    std::string line;
    for (const std::string& token : tokens) line += token + " ";
    // The loop has already left a blank at the end, so "G4" adds "GamePlay4" as one more token.
    if (!pillar) line += "GamePlay" + GameDigit(context.gameCode);
    return line;
}

// "message$", "message$link text$address$": each field counts only when a "$" ends it.
void StoreNotice(const Context& context, const std::string& value, bool exitOnOk) {
    // A plain "Hi" is a single field, so its message stays empty, yet a notice is still stored.
    const std::vector<std::string> fields = Utils::Split(value, NOTICE_SEPARATOR);
    const std::string message = fields.size() >= 2 ? fields[0] : "";
    const std::string linkText = fields.size() >= 3 ? fields[1] : "";
    const std::string linkAddress = fields.size() >= 4 ? fields[2] : "";
    // MethodExitGame uses no reporter state, so the notice can outlive the reporter that received
    // it.
    auto info = exitOnOk ? std::make_shared<MsgBoxInfo>(message, &GameReporter::MethodExitGame)
                         : std::make_shared<MsgBoxInfo>(message);
    if (linkText.size() >= SHORTEST_LINK_TEXT) info->SetHyperLink(linkText, linkAddress);
    context.slot->Put(std::move(info));
}

// One rewrite of the settings for the whole list: an answer may carry thousands of items.
// Keys and values the settings file cannot hold are refused (and logged) by the store.
void UpdateParameters(const std::string& value) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::string& item : Utils::Split(value, ITEM_SEPARATOR)) {
        std::vector<std::string> parts = Utils::Split(Trim(item), PARAMETER_SEPARATOR);
        // Only a key and one value make a pair. "a<<<1$b<<<2" gives two, while "a<<<1<<<2" has
        // three parts and is skipped without stopping the rest of the list.
        if (parts.size() != 2 || parts[0].empty()) continue;
        pairs.emplace_back(std::move(parts[0]), std::move(parts[1]));
    }
    if (!pairs.empty()) AppSettings::SetValues(pairs);
}

// The same command means different things per game: either the value is a number that replaces the
// level count, or it is level text handed to LevelManager.
void AddLevels(const Context& context, const std::string& value) {
    if (context.addLevelsMeaning == GameReporter::AddLevelsMeaning::LEVEL_COUNT) {
        Utils::SetLevelCount(Utils::Str2Int(value));
        return;
    }
    LevelManager levels;
    levels.AddLevels(value);
}

void CarryOut(const Context& context, const std::string& command, const std::string& value) {
    if (command == "NotifyAndContinue") {
        StoreNotice(context, value, false);
    } else if (command == "NotifyAndExit") {
        StoreNotice(context, value, true);
    } else if (command == "UpdateParameters") {
        UpdateParameters(value);
    } else if (command == "AddLevels") {
        AddLevels(context, value);
    }
    // "OK" and unknown commands: nothing to do.
}

// The pieces read as Utils::ParseKeyValues reads them, carried out one by one.
void Analyze(const Context& context, const std::string& result) {
    std::set<std::string> seen;
    for (const std::string& piece : Utils::Split(result, ";")) {
        const std::vector<std::string> parts = Utils::Split(piece, "=");
        const std::string& command = parts[0];
        // In "AddLevels=5;AddLevels=6" the first command has already taken effect when the second
        // one throws. Nothing is rolled back, and the pieces after it are not read.
        if (!seen.insert(command).second) {
            throw Utils::FormatError("Key \"" + command + "\" occurs twice in \"" + result + "\"");
        }
        // A command without "=" gets an empty value. Only the part up to a second "=" is passed
        // on, so a value cannot contain that character.
        CarryOut(context, command, parts.size() > 1 ? parts[1] : "");
    }
}

void RunReport(const Context& context, const std::string& appVersion, const std::string& userName,
               const std::string& cultureName, const std::string& messageCode,
               const std::string& data) {
    // Each message code has its own switch, on unless the settings say otherwise. UpdateParameters
    // writes to the same settings, so an answer from the server can turn a message off.
    if (!AppSettings::GetValueBool("ServerSend_" + messageCode, true)) return;
    std::unique_ptr<ServerOps::Connection> connection = ServerOps::Connection::MakeConnection();
    if (!connection) {
        Utils::Log("Failed to contact server: MakeConnection");
        return;
    }
    // The order is the protocol: request, header, code and data go out as four lines, and only
    // then is the single answer line read.
    try {
        connection->WriteLine(ReportRequest(context));
        connection->WriteLine(BuildHeader(context, appVersion, userName, cultureName));
        connection->WriteLine(messageCode);
        connection->WriteLine(data);
        const std::string result = connection->ReadLine();
        // An empty answer holds no commands and is not an error.
        if (!result.empty()) Analyze(context, result);
        connection->Close();
    } catch (const std::exception& e) {
        // Failures end here in the log. On a report thread an exception that left the thread
        // function would end the whole program.
        Utils::Log("Failed to send message to server: " + messageCode +
                   " with exception: " + e.what());
        connection->Close();
    }
}

void RunInfoRequest(const Context& context) {
    std::unique_ptr<ServerOps::Connection> connection = ServerOps::Connection::MakeConnection();
    if (!connection) {
        Utils::Log("Failed to get the server information: MakeConnection");
        return;
    }
    try {
        connection->WriteLine(InfoRequest(context));
        connection->WriteLine("Counters");
        const std::string answer = connection->ReadLine();
        // The answer is shown as it came, without being split into commands.
        context.slot->Put(std::make_shared<MsgBoxInfo>(answer));
        connection->Close();
    } catch (const std::exception& e) {
        Utils::Log(std::string("Failed to get the server information with exception: ") + e.what());
        connection->Close();
    }
}

}  // namespace

// Here AddLevels carries a level count, unlike in the two games below, and SceneStart counts the
// run.
GameReporter::GameDef GameReporter::SpaceShooterDef() {
    return {"G4", HeaderVariant::SHOOTER, AddLevelsMeaning::LEVEL_COUNT, &ShooterLevelStartData,
            true};
}

GameReporter::GameDef GameReporter::BubbleShooterDef() {
    return {"G3", HeaderVariant::SHOOTER, AddLevelsMeaning::LEVEL_LINES, &ShooterLevelStartData,
            true};
}

// The last value is false, so SceneStart does not count runs for this game; CountRun has to be
// called separately.
GameReporter::GameDef GameReporter::PillarGameDef(std::function<std::string()> levelStartData) {
    return {"G2", HeaderVariant::PILLAR_GAME, AddLevelsMeaning::LEVEL_LINES,
            std::move(levelStartData), false};
}

// Gives, for example, "Music True Sounds False"; a setting that was never stored counts as on.
std::string GameReporter::ShooterLevelStartData() {
    return "Music " + Flag(AppSettings::GetValueBool("Music", true)) + " Sounds " +
           Flag(AppSettings::GetValueBool("Sounds", true));
}

std::string GameReporter::PillarLevelStartData(const std::string& ballModel, float ballSize,
                                               float ballSpeed) {
    return "BallModel " + ballModel + " BallSize " + Utils::Float2Str(ballSize) + " BallSpeed " +
           Utils::Float2Str(ballSpeed) + " " + ShooterLevelStartData();
}

GameReporter::GameReporter(GameDef def) {
    auto context = std::make_shared<Context>();
    context->gameCode = def.gameCode;
    context->headerVariant = def.headerVariant;
    context->addLevelsMeaning = def.addLevelsMeaning;
    // The same slot object, not a copy: what a report thread puts there is visible through the
    // reporter's msgBoxInfo.
    context->slot = msgBoxInfo;
    // Moved only after the fields above were copied; moving first could leave the game code empty.
    context->def = std::move(def);
    context_ = std::move(context);
}

const GameReporter::GameDef& GameReporter::Def() const { return context_->def; }

void GameReporter::SceneStart() {
    // Without a running engine the version and culture keep their earlier values, and the rest of
    // the start still goes on.
    if (engine::Engine* engine = engine::Engine::CurrentOrNull()) {
        appVersion = engine->GetPlatform().VersionText();
        cultureName = engine->GetPlatform().UiCultureName();
    }
    userName = GetUserName();
    // -1 means this reporter has not counted yet, so a second SceneStart on it adds no run.
    if (context_->def.countsRunsAtSceneStart && runCounter == -1) CountRun();
}

int GameReporter::CountRun() {
    // With nothing stored the first run becomes 1, which is also the default that BuildHeader
    // uses.
    runCounter = AppSettings::GetValueInt("RunCounter", 0) + 1;
    // Not progress: a crash right after a start may lose this one count, and no start waits
    // for the disk.
    AppSettings::SetValueSoon("RunCounter", std::to_string(runCounter));
    return runCounter;
}

void GameReporter::SendLevelStart() {
    const auto& data = context_->def.levelStartData;
    // The data is collected on the calling thread before any report thread starts. An empty
    // function sends NO_DATA, as calling it would throw.
    ServerSend(LEVEL_START, data ? data() : NO_DATA);
}

GameReporter::HeaderValues GameReporter::Snapshot() const {
    return {appVersion, userName, cultureName};
}

void GameReporter::ServerSend(const std::string& messageCode, const std::string& data) {
    // Everything is captured by value, and `this` is left out. The shared pointer keeps the
    // context alive until the report ends, even if the reporter is destroyed first.
    ReportThreads::Start(SEND_THREAD_NAME,
                         [context = context_, header = Snapshot(), messageCode, data] {
                             RunReport(*context, header.appVersion, header.userName,
                                       header.cultureName, messageCode, data);
                         });
}

// Blocks the caller for the whole conversation and reads the live members without a snapshot, so
// the reporter must stay alive and its strings unchanged until it returns.
void GameReporter::ServerSendThread(const std::string& messageCode, const std::string& data) {
    RunReport(*context_, appVersion, userName, cultureName, messageCode, data);
}

void GameReporter::AnalyzeServerResult(const std::string& result) { Analyze(*context_, result); }

// The unused parameter and empty result are there to fit the callback type that MsgBoxInfo takes.
std::string GameReporter::MethodExitGame(const std::string&) {
    ExitGame();
    return "";
}

void GameReporter::ExitGame() {
    if (engine::Engine* engine = engine::Engine::CurrentOrNull()) {
        engine->GetPlatform().Quit();
    } else {
        engine::DebugLog::Log("ExitGame: no engine is running");
    }
}

// Looks in memory first, then in the settings, and makes up a guest name only when both are empty.
// Later calls return the same name.
std::string GameReporter::GetUserName() {
    if (!userName.empty()) return userName;
    const std::string stored = AppSettings::GetValue("UserName");
    if (!stored.empty()) {
        userName = stored;
        return userName;
    }
    // A made-up name is no progress: the settings' writer thread stores it, and the first
    // start after an install waits for no disk. A crash before it is written only means
    // another guest name at the next start.
    userName = GUEST_PREFIX + Utils::GenRandomString(5);
    AppSettings::SetValueSoon("UserName", userName);
    return userName;
}

void GameReporter::SetUserName(const std::string& name) {
    // An unchanged name causes no write to the settings. Reports already started keep the old name
    // from their snapshot.
    if (name == userName) return;
    userName = name;
    AppSettings::SetValue("UserName", name);
}

std::string GameReporter::ShortenUserName() const { return Utils::ShortenUserName(userName); }

void GameReporter::GetServerInfo() {
    // Other users get no request and no message. GetServerInfoBackground does not make this check
    // and runs on the caller's thread.
    if (!Utils::IsSuperUser()) return;
    ReportThreads::Start(INFO_THREAD_NAME, [context = context_] { RunInfoRequest(*context); });
}

void GameReporter::GetServerInfoBackground() { RunInfoRequest(*context_); }

std::string GameReporter::ReportRequestLine() const { return ReportRequest(*context_); }

std::string GameReporter::InfoRequestLine() const { return InfoRequest(*context_); }

// Uses the same builder as RunReport, so it shows the header a report would carry if sent now.
std::string GameReporter::HeaderLine() const {
    return BuildHeader(*context_, appVersion, userName, cultureName);
}
