// What a message box is to say, and the one-request slot through which any thread hands it to
// the main thread. The request type lives here, below the dialog, because report threads create
// notices; the dialog (shell/dialog_msg_box.h) names it DialogMsgBox::MsgBoxInfo.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

struct MsgBoxInfo {
    // Called with "" after the box has closed through OK.
    using Method = std::function<std::string(const std::string&)>;

    explicit MsgBoxInfo(std::string msg) : msg(std::move(msg)) {}
    MsgBoxInfo(std::string msg, Method methodOnOK)
        : msg(std::move(msg)), methodOnOK(std::move(methodOnOK)) {}

    void SetHyperLink(std::string text, std::string url) {
        hyperlinkText = std::move(text);
        hyperlinkUrl = std::move(url);
    }

    std::string msg;
    bool bntOK = true;
    bool btnCancel = false;
    std::string okText = "OK";
    std::string cancelText = "CANCEL";
    Method methodOnOK;
    // No link button while the text is empty.
    std::string hyperlinkText;
    std::string hyperlinkUrl;
};

// A controller's pending request. Producers on any thread replace it whole; the main thread
// takes it. Shared through std::shared_ptr, so a report answering after its scene is gone still
// writes into a live slot.
class MsgBoxSlot {
public:
    // Replaces a request that has not been taken yet.
    void Put(std::shared_ptr<MsgBoxInfo> info) {
        std::lock_guard lock(mutex_);
        info_ = std::move(info);
    }
    // The pending request (nullptr when none); the slot is empty afterwards.
    std::shared_ptr<MsgBoxInfo> Pop() {
        std::lock_guard lock(mutex_);
        return std::move(info_);
    }
    bool HasPending() const {
        std::lock_guard lock(mutex_);
        return info_ != nullptr;
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<MsgBoxInfo> info_;
};
