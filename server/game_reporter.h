// A game's play reports to the game server and the commands the server answers with, written
// once and parameterised by the game (its code, header rules and what "AddLevels" means). Each
// game controller owns one and forwards its report operations to it:
//
//   GameReporter reporter{GameReporter::BubbleShooterDef()};
//   reporter.SceneStart();                       // appVersion, userName, runCounter
//   reporter.SendLevelStart();                   // "LevelStart" on a "ServerSend" thread
//   if (reporter.HasMsgBoxInfo()) Utils::ShowDialog("DialogMsgBox");   // each frame
//
// Reports run on background threads (see ReportThreads) that share only an immutable game
// description, a snapshot of the header values and the pending message-box slot with the
// controller, so an answer that arrives after the scene is gone writes into a live slot.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "server/msg_box_info.h"

class GameReporter {
public:
    // Tokens 9, 10 and 13 of the header line.
    enum class HeaderVariant {
        // 9: highest level won, 10: "0", 13: "GamePlay" + the game's digit.
        SHOOTER,
        // 9: "1", 10: highest level won, no token 13 (the line ends with a blank).
        PILLAR_GAME,
    };
    // The value of an "AddLevels" command.
    enum class AddLevelsMeaning {
        // Level lines appended to the extra levels (the level table is reloaded).
        LEVEL_LINES,
        // A decimal number stored as the "LevelCount" setting.
        LEVEL_COUNT,
    };

    struct GameDef {
        // "G2", "G3" or "G4".
        std::string gameCode;
        HeaderVariant headerVariant = HeaderVariant::SHOOTER;
        AddLevelsMeaning addLevelsMeaning = AddLevelsMeaning::LEVEL_LINES;
        // The data of the "LevelStart" report; called on the main thread.
        std::function<std::string()> levelStartData;
        // SceneStart counts the start in "RunCounter" (the pillar game counts its own way).
        bool countsRunsAtSceneStart = true;
    };
    static GameDef SpaceShooterDef();
    static GameDef BubbleShooterDef();
    static GameDef PillarGameDef(std::function<std::string()> levelStartData);

    // "Music True Sounds False", from the General settings "Music" and "Sounds" (default true).
    static std::string ShooterLevelStartData();
    // "BallModel m BallSize s BallSpeed v Music f Sounds f".
    static std::string PillarLevelStartData(const std::string& ballModel, float ballSize,
                                            float ballSpeed);

    static inline const std::string NO_DATA = "NoData";
    static inline const std::string LEVEL_START = "LevelStart";
    static inline const std::string SEND_THREAD_NAME = "ServerSend";
    static inline const std::string INFO_THREAD_NAME = "GetServerInfoBackground";
    static inline const std::string GUEST_PREFIX = "Guest@";

    explicit GameReporter(GameDef def);

    // The scene-start step: appVersion and the culture from the platform, userName through
    // GetUserName(), and (when the game counts that way) runCounter while it is -1.
    void SceneStart();
    // "RunCounter" (default 0) + 1, stored back by the settings' writer thread (it is no
    // progress, and a start does not wait for the disk); sets runCounter and returns it.
    int CountRun();
    // ServerSend("LevelStart", the game's level-start data).
    void SendLevelStart();

    // Starts a "ServerSend" thread for one report and returns at once.
    void ServerSend(const std::string& messageCode, const std::string& data);
    void ServerSend(const std::string& messageCode) { ServerSend(messageCode, NO_DATA); }
    // One report on the calling thread.
    void ServerSendThread(const std::string& messageCode, const std::string& data);
    // Carries out the commands of an answer line in order; throws (Utils::FormatError) at a
    // command key seen twice or a bad level count, after the earlier commands took effect.
    void AnalyzeServerResult(const std::string& result);

    // The pending message-box request, and the slot it waits in.
    std::shared_ptr<MsgBoxInfo> PopMsgBoxInfo() { return msgBoxInfo->Pop(); }
    bool HasMsgBoxInfo() const { return msgBoxInfo->HasPending(); }
    void SetMsgBoxInfo(std::shared_ptr<MsgBoxInfo> info) { msgBoxInfo->Put(std::move(info)); }

    // Ends the app through the platform; the OK handler of "NotifyAndExit". Returns "".
    static std::string MethodExitGame(const std::string& unused);
    static void ExitGame();

    std::string GetUserName();
    void SetUserName(const std::string& name);
    std::string ShortenUserName() const;

    // In super-user mode only: the information request on a "GetServerInfoBackground" thread.
    void GetServerInfo();
    // The information request on the calling thread. A failure is logged and shows nothing.
    void GetServerInfoBackground();

    // The lines of a conversation, as the current values give them.
    std::string ReportRequestLine() const;
    std::string InfoRequestLine() const;
    std::string HeaderLine() const;

    const GameDef& Def() const;

    // ---- Fields ----
    std::string appVersion;
    std::string userName;
    int runCounter = -1;
    // The device's user-interface language and region ("en-US"), taken at scene start.
    std::string cultureName;
    // Shared with the report threads.
    const std::shared_ptr<MsgBoxSlot> msgBoxInfo = std::make_shared<MsgBoxSlot>();

    // What the report threads share with the reporter; defined in the .cpp.
    struct Context;

private:
    struct HeaderValues;
    HeaderValues Snapshot() const;

    std::shared_ptr<const Context> context_;
};
