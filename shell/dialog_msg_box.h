// The message box of the game scenes, "Canvas/Dialogs/DialogMsgBox". Activating it takes the
// pending request of the scene's game controller; it then shows that request until OK or
// Cancel hides it. Activating it again while it is open changes nothing, so a request that
// arrives meanwhile waits in the controller's slot until the box is opened next.
//
// Finding the controller: the scene builder tells the dialog which object carries it
// (`controller`); the first component there that is a MsgBoxSource is asked. A dialog without
// such an object may be given `popMsgBoxInfo` instead.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "server/msg_box_info.h"

class GameReporter;

// What a game controller offers the dialog: its pending request, taken out of the slot.
class MsgBoxSource {
public:
    virtual ~MsgBoxSource() = default;
    virtual std::shared_ptr<MsgBoxInfo> PopMsgBoxInfo() = 0;
};

class DialogMsgBox : public engine::ComponentOf<DialogMsgBox> {
public:
    using MsgBoxInfo = ::MsgBoxInfo;

    static inline const std::string DIALOG_NAME = "DialogMsgBox";
    // Parts, by path below the dialog object.
    static inline const std::string TEXT_MESSAGE = "PanelMsg/TextPanel/TextMessage";
    static inline const std::string BUTTON_OK = "PanelButtons/ButtonOK";
    static inline const std::string BUTTON_OK_TEXT = "PanelButtons/ButtonOK/Text";
    static inline const std::string BUTTON_CANCEL = "PanelButtons/ButtonCancel";
    static inline const std::string BUTTON_CANCEL_TEXT = "PanelButtons/ButtonCancel/Text";
    static inline const std::string BUTTON_HYPERLINK = "PanelMsg/ButtonHyperlink";
    static inline const std::string TEXT_HYPERLINK = "PanelMsg/ButtonHyperlink/TextHyperlink";

    // The request being shown; nullptr until the box has taken one.
    std::shared_ptr<MsgBoxInfo> msgBoxInfo;
    // The object of the scene's game controller.
    engine::ObjectRef controller;
    // Used when `controller` has no MsgBoxSource.
    std::function<std::shared_ptr<MsgBoxInfo>()> popMsgBoxInfo;
    // With both buttons shown they stand this far left and right of the centre; a single one
    // is centred. 0 leaves the builder's positions alone.
    float pairedButtonOffset = 0.0f;

    // The opening step.
    void OnActivate() override;
    void RemapReferences(const engine::CloneMap& map) override;

    void OnClick_OK();
    void OnClick_Cancel();
    // Opens the address with the platform's opener (which refuses unsafe kinds); stays open.
    void OnClick_Hyperlink();

    // A controller's per-frame step: activates the scene's "DialogMsgBox" while `reporter`
    // holds a request. True when a request was pending.
    static bool ShowWhilePending(const GameReporter& reporter);

private:
    std::shared_ptr<MsgBoxInfo> TakePending();
    void Show(const MsgBoxInfo& info);
    engine::SceneObject& Part(const std::string& path) const;
};
