// Builds the message box's look for a game scene: a dimmed full-screen blocker, a rounded card
// with the message and an optional link, and the OK and Cancel buttons, with every part at the
// path DialogMsgBox expects. The dialog is made hidden; its buttons call DialogMsgBox.
//
//   SceneObject* dialogs = CreateObject("Dialogs", &canvas->Object());
//   BuildDialogMsgBox(*dialogs, mainObject);   // mainObject carries the MsgBoxSource
#pragma once

namespace engine {
class SceneObject;
}
class DialogMsgBox;

// Makes "DialogMsgBox" under `dialogs` (the scene's "Canvas/Dialogs"), told about the object
// of the scene's game controller. A `dialogs` without a UiRect is given one that fills its
// canvas, which the box's blocker needs.
DialogMsgBox* BuildDialogMsgBox(engine::SceneObject& dialogs, engine::SceneObject* controller);

// Paints the box's rounded shapes (kept for the run) without building anything; safe on any
// thread, and what it has painted every later build finds made.
void PaintDialogMsgBoxArt();
