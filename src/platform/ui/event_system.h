// event_system.h: taps, drags and typing delivered to UI objects, once per frame.
//
//   class Slot : public vb::MonoBehaviour, public vb::IDropHandler {
//     void OnDrop(vb::PointerEventData& e) override { ... e.pointerDrag ... }
//   };
//   vb::EventSystem* es = vb::EventSystem::current();   // of the current engine
//   if (es->IsPointerOverGameObject()) ...                // the pointer is over the UI
//   if (es->WantsTextInput()) ...                          // an input field has focus
//
// The event system is one per engine, made with the first canvas (or the
// first current() call). It runs as an input-phase system of the frame,
// right after the platform's events are applied (engine.h): it lays
// out every canvas, then replays the frame's pointer events in order (left
// mouse button and touch, which the desktop maps to it; Input::events()),
// then gives the frame's keys and typed text to the selected object.
//
// Pointers: the left mouse button and every finger (Input::touches()) are
// separate pointers, each with its own press, drag and click, so a finger
// holding a stick and another tapping a button both act. Events carry the
// pointer's id (PointerEventData::pointerId: -1 the mouse, else the finger's
// id). Hover and the wheel belong to the mouse; a finger enters what it
// presses and exits it when it lifts, so a pressed control shows its tint.
//
// Hit-testing: the topmost raycast target under the pointer in draw order
// (canvas order, then hierarchy order, later children on top): an active,
// enabled Graphic with raycastTarget, whose canvas groups block raycasts,
// inside its mask. Inactive subtrees are neither drawn nor hit. A target
// with no handler still takes the tap (a blocking overlay stops taps
// beneath it), and so does a control that is not interactable, alone or
// through its groups: a greyed HUD button is not a hole to the world. Only
// raycastTarget false or a group's blocksRaycasts false let taps through.
// World-space canvases are not hit.
//
// Dispatch is the usual one: from the hit object up through its parents,
// the first object with an active, enabled component implementing the
// handler gets the event. Pointer down goes to the first IPointerDownHandler
// (else the click handler becomes the pressed object); a click goes to the
// pressed object when the release lands on the same click handler, however
// the pointer wandered in between. A drag begins once the pointer moved
// pixelDragThreshold pixels from the press; begin drag, drag and end drag go
// to the first IDragHandler above the press; when that is not the pressed
// object, the press is cancelled (no click: a button inside a scroll view
// scrolls instead). On release during a drag, drop goes to the first
// IDropHandler above the object under the pointer, then end drag. Controls
// ignore events while not interactable (selectable.h); a handler that
// throws is logged at error level and the frame goes on.
//
// The trace (trace.h), when one listens, gets piece "ui" events:
// "PointerDown" (pointer, hit: the path of the object hit or "", press: the
// object that took the press or "") and "PointerClick" (pointer, press).
//
// Selection: a press selects what it pressed (an input field takes focus);
// a press anywhere else, or on nothing, deselects (the field ends its edit).
//
// THE POINTER RULE (for game code reading Mouse0 or a touch): a press that
// lands on a UI raycast target is taken by the UI. From the frame of that
// press until the frame of its release, both included,
// IsPointerPressTakenByUI() is true; game code acting on Mouse0 down or up
// (placing a voxel, starting a build) does nothing while it is. Because the
// event system runs before any Update, the flag is already right in the
// frame of the press. IsPointerOverGameObject() says whether the pointer is
// over a UI raycast target now (hover, for mouse-driven effects). While an
// input field has focus, WantsTextInput() is true and game key bindings
// should leave the keyboard to it; keyboardTakenThisFrame() stays true in
// the frame its edit ended (Return, Escape), so that key does not act twice.
// Fingers follow the same rule one by one: IsTouchTakenByUI(id) is true from
// the frame a finger lands on a UI raycast target to the frame it goes up;
// a finger that is not taken is on the world (look drags, world taps).
#pragma once

#include <map>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/rect_transform.h"

namespace vb {

class Canvas;
class Graphic;
class InputField;
class UILayout;

struct PointerEventData {
  static constexpr int kMouse = -1;
  int pointerId = kMouse;               // -1 the mouse, else the finger's id
  int button = 0;                       // 0 left (and touch)
  Vector2 position;                     // pixels, origin bottom left
  Vector2 delta;                        // since the last pointer event of this press
  Vector2 pressPosition;
  Vector2 scrollDelta;                  // wheel, for IScrollHandler
  GameObject* pointerEnter = nullptr;   // the hit object under the pointer
  GameObject* pointerPress = nullptr;   // the object that took the press
  GameObject* rawPointerPress = nullptr;
  GameObject* pointerDrag = nullptr;    // the object being dragged
  GameObject* pointerCurrentRaycast = nullptr;  // hit now
  bool dragging = false;
  bool eligibleForClick = false;
  int clickCount = 0;
  bool used = false;
  void Use() { used = true; }
};

struct BaseEventData {
  bool used = false;
  void Use() { used = true; }
};

struct IEventSystemHandler {
  virtual ~IEventSystemHandler() = default;
};
struct IPointerDownHandler : virtual IEventSystemHandler { virtual void OnPointerDown(PointerEventData&) = 0; };
struct IPointerUpHandler : virtual IEventSystemHandler { virtual void OnPointerUp(PointerEventData&) = 0; };
struct IPointerClickHandler : virtual IEventSystemHandler { virtual void OnPointerClick(PointerEventData&) = 0; };
struct IPointerEnterHandler : virtual IEventSystemHandler { virtual void OnPointerEnter(PointerEventData&) = 0; };
struct IPointerExitHandler : virtual IEventSystemHandler { virtual void OnPointerExit(PointerEventData&) = 0; };
struct IBeginDragHandler : virtual IEventSystemHandler { virtual void OnBeginDrag(PointerEventData&) = 0; };
struct IDragHandler : virtual IEventSystemHandler { virtual void OnDrag(PointerEventData&) = 0; };
struct IEndDragHandler : virtual IEventSystemHandler { virtual void OnEndDrag(PointerEventData&) = 0; };
struct IDropHandler : virtual IEventSystemHandler { virtual void OnDrop(PointerEventData&) = 0; };
struct IScrollHandler : virtual IEventSystemHandler { virtual void OnScroll(PointerEventData&) = 0; };
struct ISelectHandler : virtual IEventSystemHandler { virtual void OnSelect(BaseEventData&) = 0; };
struct IDeselectHandler : virtual IEventSystemHandler { virtual void OnDeselect(BaseEventData&) = 0; };
// Each frame, to the selected object: the frame's keys and text (Input::events()).
struct IUpdateSelectedHandler : virtual IEventSystemHandler { virtual void OnUpdateSelected(BaseEventData&) = 0; };

// One drawn or hit UI object of the last layout, in draw order.
struct UINode {
  GameObject* go = nullptr;
  RectTransform* rect = nullptr;   // may be null (fills the parent)
  Graphic* graphic = nullptr;      // active and enabled, or null
  Rect screenRect;                 // pixels, origin bottom left (world canvas: own pixels)
  float scale = 1;                 // pixels per canvas unit here (scale factor x localScale)
  float alpha = 1;                 // canvas groups
  bool interactable = true;
  bool blocksRaycasts = true;
  bool clipped = false;            // under a mask
  Rect clip;                       // the mask's rect when clipped
  int canvas = 0;                  // index into the layout's canvases
  // Expires when the graphic (or its object) is destroyed, so a node kept past
  // the frame's destroys is never followed to freed memory.
  std::weak_ptr<Object> graphicAlive;
  bool hasLiveGraphic() const { return graphic && !graphicAlive.expired(); }
};

class EventSystem {
 public:
  explicit EventSystem(Engine& engine);
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  // The current engine's event system, made on first use; nullptr without an engine.
  static EventSystem* current();

  float pixelDragThreshold = 10;

  // The pointer rule (see above).
  bool IsPointerPressTakenByUI() const { return mouse_.taken; }
  // This finger's press landed on the UI (see the rule above); false for an unknown id.
  bool IsTouchTakenByUI(int fingerId) const;
  bool IsPointerOverGameObject() const { return overUI_; }
  bool WantsTextInput() const;
  bool keyboardTakenThisFrame() const { return keyboardTaken_; }

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  // Deselects the old object (OnDeselect) and selects the new (OnSelect); nullptr clears.
  void SetSelectedGameObject(GameObject* go);
  // The focused input field, or nullptr.
  InputField* focusedInputField() const;

  // The topmost raycast target at a screen point (pixels, origin bottom
  // left) by the last layout; nullptr when the point is over no UI.
  GameObject* RaycastTopmost(Vector2 screenPoint) const;
  // Every raycast target there, topmost first.
  std::vector<GameObject*> RaycastAll(Vector2 screenPoint) const;

  // Lays out every canvas now (the frame's input step and the draw lists do it).
  void UpdateLayout();
  const UILayout& layout() const { return *layout_; }
  // The frame's work; the engine calls it in the input phase.
  void Process();

  // Internal: canvases register when they wake and leave when destroyed.
  void AddCanvas(Canvas* c);
  void RemoveCanvas(Canvas* c);
  uint64_t NextCanvasOrder() { return ++canvasOrder_; }

 private:
  // One pointer's press in progress.
  struct Pointer {
    int id = PointerEventData::kMouse;
    bool pressed = false;
    bool taken = false;
    bool releasedThisFrame = false;
    Ref<GameObject> press, rawPress, drag;
    Ref<GameObject> entered;  // a finger is over what it pressed until it lifts
    bool dragging = false;
    bool eligibleForClick = false;
    Vector2 pressPos, lastPos;
  };
  void PointerDown(Pointer& ptr, Vector2 p);
  void PointerUp(Pointer& ptr, Vector2 p);
  void PointerMove(Pointer& ptr, Vector2 p);
  void BeginFramePointer(Pointer& ptr);
  void Scroll(Vector2 p, Vector2 delta);
  void UpdateHover(Vector2 p);
  void DeliverKeys();

  Engine& engine_;
  int systemId_ = 0;
  std::vector<Ref<Canvas>> canvases_;
  std::unique_ptr<UILayout> layout_;
  uint64_t canvasOrder_ = 0;
  Ref<GameObject> selected_;
  Ref<GameObject> hover_;
  Pointer mouse_;
  std::map<int, Pointer> fingers_;
  bool overUI_ = false;
  bool keyboardTaken_ = false;
};

}  // namespace vb
