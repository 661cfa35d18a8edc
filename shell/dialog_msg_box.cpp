// The message box's opening step and buttons. A part missing from the dialog is a fault of the
// scene builder and throws, so that tests of every game's scene catch it.
#include "shell/dialog_msg_box.h"

#include <stdexcept>

#include "engine/core/clone_map.h"
#include "engine/core/debug_log.h"
#include "engine/core/engine.h"
#include "engine/core/platform.h"
#include "engine/core/scene_object.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "foundation/utils.h"
#include "server/game_reporter.h"

void DialogMsgBox::OnActivate() {
    std::shared_ptr<MsgBoxInfo> pending = TakePending();
    // Opened with nothing pending: the box keeps what it showed last.
    if (!pending) return;
    // Kept after showing, because the button handlers read their method and link from it later.
    msgBoxInfo = std::move(pending);
    Show(*msgBoxInfo);
}

// Points a cloned box at the counterpart of its controller that the clone map gives, instead of
// the object the original refers to.
void DialogMsgBox::RemapReferences(const engine::CloneMap& map) {
    controller = map.Map(controller.Get());
}

// The first MsgBoxSource on the controller decides, even when it returns null. The popMsgBoxInfo
// function is asked only if there is no controller or none of its components is such a source.
std::shared_ptr<MsgBoxInfo> DialogMsgBox::TakePending() {
    if (engine::SceneObject* object = controller.Get()) {
        for (const auto& component : object->Components()) {
            if (auto* source = dynamic_cast<MsgBoxSource*>(component.get())) {
                return source->PopMsgBoxInfo();
            }
        }
    }
    return popMsgBoxInfo ? popMsgBoxInfo() : nullptr;
}

void DialogMsgBox::Show(const MsgBoxInfo& info) {
    Part(TEXT_MESSAGE).GetComponent<engine::Label>()->text = info.msg;
    Part(BUTTON_OK_TEXT).GetComponent<engine::Label>()->text = info.okText;
    Part(BUTTON_CANCEL_TEXT).GetComponent<engine::Label>()->text = info.cancelText;

    engine::SceneObject& ok = Part(BUTTON_OK);
    engine::SceneObject& cancel = Part(BUTTON_CANCEL);
    ok.SetActive(info.bntOK);
    cancel.SetActive(info.btnCancel);
    // With an offset of 150, a pair stands at x -150 (OK) and 150 (Cancel), and a lone button at
    // 0. An offset of 0 leaves the positions as the scene set them.
    if (pairedButtonOffset != 0.0f) {
        const bool both = info.bntOK && info.btnCancel;
        if (auto* rect = ok.GetComponent<engine::UiRect>()) {
            rect->anchoredPosition.x = both ? -pairedButtonOffset : 0.0f;
        }
        if (auto* rect = cancel.GetComponent<engine::UiRect>()) {
            rect->anchoredPosition.x = both ? pairedButtonOffset : 0.0f;
        }
    }

    // The link's visibility follows its text, while a click needs the URL.
    const bool hasLink = !info.hyperlinkText.empty();
    Part(BUTTON_HYPERLINK).SetActive(hasLink);
    if (hasLink) Part(TEXT_HYPERLINK).GetComponent<engine::Label>()->text = info.hyperlinkText;
}

engine::SceneObject& DialogMsgBox::Part(const std::string& path) const {
    engine::SceneObject* part = Utils::Find(Object(), path);
    if (!part) throw std::logic_error("DialogMsgBox has no part \"" + path + "\"");
    return *part;
}

void DialogMsgBox::OnClick_OK() {
    // Kept before hiding: the handler may end the app or replace the request.
    MsgBoxInfo::Method method = msgBoxInfo ? msgBoxInfo->methodOnOK : nullptr;
    // Hidden before the handler runs, so that a handler which opens this box again is not undone
    // by the hiding.
    Object().SetActive(false);
    if (method) method("");
}

void DialogMsgBox::OnClick_Cancel() { Object().SetActive(false); }

void DialogMsgBox::OnClick_Hyperlink() {
    if (!msgBoxInfo || msgBoxInfo->hyperlinkUrl.empty()) return;
    engine::Platform& platform = Object().GetEngine().GetPlatform();
    if (!platform.OpenAddress(msgBoxInfo->hyperlinkUrl)) {
        engine::DebugLog::Log("DialogMsgBox: the link could not be opened: " +
                              msgBoxInfo->hyperlinkUrl);
    }
}

// Only looks whether a request is waiting and leaves it in place; TakePending removes it once the
// box becomes active. True tells the caller that the dialog was asked for.
bool DialogMsgBox::ShowWhilePending(const GameReporter& reporter) {
    if (!reporter.HasMsgBoxInfo()) return false;
    Utils::ShowDialog(DIALOG_NAME);
    return true;
}
