// The player's files against a process killed at random moments: a child saves the settings
// and the scores in a loop, announcing each value on a pipe just before saving it, and is
// killed with SIGKILL a thousand times. After every kill each file must decode to the last
// value announced or the one before it, nothing else; the leftovers of a killed rewrite must
// not confuse the next start, which reads on from there.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#include "foundation_fixture.h"

namespace {

using CrashTest = FoundationTest;

constexpr int KILLS = 1000;

// What one file went through in a round: the value it held, then each value announced.
struct History {
    int last = 0;
    int previous = 0;
    void Announce(int value) {
        previous = last;
        last = value;
    }
    // The file holds the last announced value, or the one it held before that save began.
    bool Allows(int found) const { return found == last || found == previous; }
    void Settle(int found) { last = previous = found; }
};

struct Announced {
    History settings;
    History scores;
};

// The child: reads on from what the files hold and saves ever larger values until killed.
[[noreturn]] void SaveUntilKilled(int pipeOut) {
    AppSettings::ResetForTests();
    int value = AppSettings::GetValueInt("Counter", 0);
    for (;;) {
        ++value;
        const int announce[2] = {0, value};
        if (::write(pipeOut, announce, sizeof announce) != sizeof announce) ::_exit(3);
        AppSettings::SetValue("Counter", std::to_string(value));
        const int announceScore[2] = {1, value};
        if (::write(pipeOut, announceScore, sizeof announceScore) != sizeof announceScore) {
            ::_exit(3);
        }
        AppSettings::SetBestScore(1, static_cast<float>(value));
    }
}

// Reads every announcement the killed child made.
void ReadAnnouncements(int pipeIn, Announced& announced) {
    int message[2];
    while (::read(pipeIn, message, sizeof message) == sizeof message) {
        (message[0] == 0 ? announced.settings : announced.scores).Announce(message[1]);
    }
}

TEST_F(CrashTest, EveryKillLeavesTheLastOrThePreviousContent) {
    std::mt19937 random(2024);
    // Most kills land within a few saves of the start, some later, so that every stage of a
    // rewrite is hit and the whole run stays short.
    std::uniform_int_distribution<int> delayUs(0, 6000);
    Announced announced;
    int kills = 0;
    int interruptedWrites = 0;
    for (int round = 0; round < KILLS; ++round) {
        Restart();
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            SaveUntilKilled(pipeFds[1]);
        }
        ::close(pipeFds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own, status " << status;
        ++kills;
        ReadAnnouncements(pipeFds[0], announced);
        ::close(pipeFds[0]);
        if (Exists("app_settings.txt.tmp") || Exists("scores.txt.tmp")) ++interruptedWrites;

        // What the next start reads: the real files, never the debris.
        Restart();
        const std::string settings = AppSettings::appSetting().GetAllText();
        const int counter = AppSettings::GetValueInt("Counter", 0);
        ASSERT_TRUE(announced.settings.Allows(counter))
            << "round " << round << ": " << counter << " after announcing "
            << announced.settings.last;
        if (counter > 0) {
            ASSERT_EQ(settings, "[General]\nCounter======" + std::to_string(counter) + "\n");
        }
        const float score = std::max(AppSettings::GetBestScore(1), 0.0f);
        ASSERT_TRUE(announced.scores.Allows(static_cast<int>(score)))
            << "round " << round << ": " << score << " after announcing " << announced.scores.last;
        announced.settings.Settle(counter);
        announced.scores.Settle(static_cast<int>(score));
    }
    EXPECT_EQ(kills, KILLS);
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find(".corrupt"), std::string::npos) << name;
        EXPECT_EQ(name.find(".unreadable"), std::string::npos) << name;
    }
    // The run is only worth something if it reached far enough to save, and broke into some
    // rewrites half-way.
    EXPECT_GT(announced.settings.last, 100);
    EXPECT_GT(interruptedWrites, 0);
    std::printf("%d kills, %d saved values, %d rewrites broken off\n", kills,
                announced.settings.last, interruptedWrites);
}

}  // namespace
