#include "scenes/BuilderKeyBindings.h"

#include "platform/pointer_capture.h"

using namespace vb;

void BuilderKeyBindings::Update() {
  if (!builder) return;
  VP1_ModelDefinitionBitByBitBuilder& b = *builder;
  if (Input::GetKeyDown(KeyCode::B)) b.UI_ShowPreview();
  if (Input::GetKeyDown(KeyCode::R)) b.UI_RotateShape();
  if (Input::GetKeyDown(KeyCode::Left)) b.UI_BlueprintLeft();
  if (Input::GetKeyDown(KeyCode::Right)) b.UI_BlueprintRight();
  if (Input::GetKeyDown(KeyCode::Up)) b.UI_BlueprintForward();
  if (Input::GetKeyDown(KeyCode::Down)) b.UI_BlueprintBackward();
  if (Input::GetKeyDown(KeyCode::PageUp)) b.UI_BlueprintUp();
  if (Input::GetKeyDown(KeyCode::PageDown)) b.UI_BlueprintDown();
  if (Input::GetKeyDown(KeyCode::Return)) b.Back();
  for (int i = 0; i < static_cast<int>(shapes.size()) && i < 10; ++i) {
    KeyCode key = static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (i + 1) % 10);
    if (Input::GetKeyDown(key) && shapes[static_cast<size_t>(i)] && !b.building) {
      b.model = shapes[static_cast<size_t>(i)];
      b.UI_ShowPreview();
    }
  }
  // Look around while walking; free the pointer for the blueprint and the shape camera.
  bool shapeCamOn = b.ShapeCam && b.ShapeCam->gameObject()->activeInHierarchy();
  bool capture = !b.previewShown && !b.building && !shapeCamOn;
  PointerCapture::Set(capture);
  if (player) player->mouseLook = capture;
}
