// What the engine needs from the device it runs on. The desktop build and the tests each
// provide one; nothing above the engine talks to the operating system directly.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

// Interstitial and rewarded videos. There is no ad network on the desktop; a local stand-in
// shows a labelled full-screen panel instead.
class AdsService {
public:
    // Told once when a shown ad goes away: `finished` when it ran to its end, false when it
    // was closed early. A rewarded placement pays out only for a finished one.
    using ClosedHandler = std::function<void(const std::string& placement, bool finished)>;

    virtual ~AdsService() = default;
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool IsInitialized() const = 0;
    virtual bool IsReady(const std::string& placement) const = 0;
    virtual void Show(const std::string& placement) = 0;
    // True while an ad covers the screen; game time does not run then.
    virtual bool IsShowing() const = 0;

    void SetClosedHandler(ClosedHandler handler) { closedHandler_ = std::move(handler); }
    // For the service: reports a shown ad gone.
    void NotifyClosed(const std::string& placement, bool finished) {
        if (closedHandler_) closedHandler_(placement, finished);
    }

private:
    ClosedHandler closedHandler_;
};

class Platform {
public:
    virtual ~Platform() = default;

    // Folder for the player's files, with a trailing "/"; created when missing.
    virtual std::string PersistentDataPath() = 0;
    // The engine's data path: where shipped resources are read from.
    virtual std::string DataPath() = 0;
    virtual std::string VersionText() = 0;
    virtual std::string PackageId() = 0;
    // "Android", "Linux", ...
    virtual std::string PlatformKind() = 0;
    // Culture name such as "en-US".
    virtual std::string UiCultureName() = 0;
    // Milliseconds since some fixed moment, as a signed 32-bit number that wraps around.
    virtual std::int32_t TickCount() = 0;
    virtual void Quit() = 0;
    virtual bool QuitRequested() const = 0;
    // Opens an address in the desktop's handler; false when refused or failed.
    virtual bool OpenAddress(const std::string& address) = 0;
    virtual AdsService& Ads() = 0;
};

}  // namespace engine
