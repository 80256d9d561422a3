/*
 * Turns the frame's mouse, touch and scroll events into calls on the handler components of UI
 * objects, and tracks hover, selection and whether the UI took a pointer. Process runs once per
 * frame in the input phase: it expires last frame's pointer state, rebuilds the layout, replays
 * the events in order, then refreshes hover and serves the selected object. Each hit test reads
 * the layout's node list, so it is only as fresh as the last UpdateLayout. Handlers may destroy
 * objects or change the selection, which is why state is held in Refs and read again between
 * calls.
 */
#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/engine/trace.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui_event.h"
#include "platform/ui/ui_layout.h"

namespace vb {
namespace {

std::string PathOf(const GameObject* go) {
  std::string path;
  for (const GameObject* g = go; g; g = g->parentObject()) path = "/" + g->name() + path;
  return path;
}

// The first enabled handler of kind H on the object, or nullptr.
template <class H>
bool HasHandler(const GameObject* go) {
  for (const auto& c : go->components()) {
    if (c->destroyed()) continue;
    if (!dynamic_cast<H*>(c.get())) continue;
    // Only a Behaviour can be switched off; a handler on another kind of component always counts.
    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->isActiveAndEnabled()) continue;
    return true;
  }
  return false;
}

// The object itself or its nearest parent with a handler of kind H.
template <class H>
GameObject* HandlerOf(GameObject* go) {
  for (GameObject* g = go; g; g = g->parentObject())
    if (g->activeInHierarchy() && HasHandler<H>(g)) return g;
  return nullptr;
}

// Calls every enabled handler of kind H on the object; a throw is logged.
template <class H, class F>
bool Execute(GameObject* go, const char* what, F&& call) {
  if (!go || go->destroyed()) return false;
  bool any = false;
  // Iterates over a copy, so a handler that adds or removes components does not upset the loop.
  auto comps = go->components();
  for (auto& c : comps) {
    if (c->destroyed()) continue;
    H* h = dynamic_cast<H*>(c.get());
    if (!h) continue;
    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->isActiveAndEnabled()) continue;
    // Set before the call, so a handler that throws still counts as having run, and the remaining
    // handlers get their turn.
    any = true;
    try {
      call(h);
    } catch (const std::exception& e) {
      ReportUIException(std::string(what) + " on " + PathOf(go), e.what());
    } catch (...) {
      ReportUIException(std::string(what) + " on " + PathOf(go), "unknown exception");
    }
  }
  return any;
}

// Calls the nearest object with such a handler and stops there; parents further up are not told.
// Returns that object, or null when there is none.
template <class H, class F>
GameObject* ExecuteHierarchy(GameObject* go, const char* what, F&& call) {
  GameObject* target = HandlerOf<H>(go);
  if (target) Execute<H>(target, what, call);
  return target;
}

// What took each press and click, for tests and tools that check a tap
// reached the control under it (only when a trace listens).
const TracePiece& UITrace() {
  static const TracePiece trace("ui");
  return trace;
}

}  // namespace

EventSystem::EventSystem(Engine& engine) : engine_(engine), layout_(std::make_unique<UILayout>()) {
  // The callback captures `this`, so the destructor has to remove the system before the object
  // goes away.
  systemId_ = engine_.AddSystem(FramePhase::Input, [this] { Process(); });
}

EventSystem::~EventSystem() { engine_.RemoveSystem(systemId_); }

EventSystem* EventSystem::current() {
  Engine* e = Engine::Current();
  return e ? &e->Service<EventSystem>() : nullptr;
}

void EventSystem::AddCanvas(Canvas* c) {
  for (auto& r : canvases_)
    if (r.get() == c) return;
  canvases_.push_back(c);
}

void EventSystem::RemoveCanvas(Canvas* c) {
  // Also sweeps out references whose canvas is already gone.
  canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(),
                                 [c](const Ref<Canvas>& r) { return !r || r.get() == c; }),
                  canvases_.end());
}

void EventSystem::UpdateLayout() { layout_->Build(canvases_, engine_.screenWidth, engine_.screenHeight, &engine_.screenArea);
}

GameObject* EventSystem::RaycastTopmost(Vector2 p) const {
  const auto& nodes = layout_->nodes;
  // Nodes are walked from last to first, so the one drawn on top is found first.
  for (size_t i = nodes.size(); i-- > 0;) {
    const UINode& n = nodes[i];
    if (!n.hasLiveGraphic() || !n.graphic->raycastTarget || !n.blocksRaycasts) continue;
    if (layout_->canvases[static_cast<size_t>(n.canvas)].world) continue;
    if (!n.screenRect.Contains(p) || (n.clipped && !n.clip.Contains(p))) continue;
    // The layout is built once per frame, and handlers called since then may have destroyed or
    // disabled the graphic, so its live state is checked again. The graphic's own Raycast has the
    // last word.
    if (n.graphic->destroyed() || !n.graphic->isActiveAndEnabled() || !n.graphic->Raycast(p)) continue;
    return n.go;
  }
  return nullptr;
}

// Applies the same tests as RaycastTopmost, so a change to what can be hit belongs in both; the
// first element here is what that method returns.
std::vector<GameObject*> EventSystem::RaycastAll(Vector2 p) const {
  std::vector<GameObject*> out;
  const auto& nodes = layout_->nodes;
  for (size_t i = nodes.size(); i-- > 0;) {
    const UINode& n = nodes[i];
    if (!n.hasLiveGraphic() || !n.graphic->raycastTarget || !n.blocksRaycasts) continue;
    if (layout_->canvases[static_cast<size_t>(n.canvas)].world) continue;
    if (!n.screenRect.Contains(p) || (n.clipped && !n.clip.Contains(p))) continue;
    if (n.graphic->destroyed() || !n.graphic->isActiveAndEnabled() || !n.graphic->Raycast(p)) continue;
    out.push_back(n.go);
  }
  return out;
}

InputField* EventSystem::focusedInputField() const {
  GameObject* s = selected_.get();
  if (!s) return nullptr;
  InputField* f = s->GetComponent<InputField>();
  return f && f->isFocused() ? f : nullptr;
}

bool EventSystem::WantsTextInput() const { return focusedInputField() != nullptr; }

void EventSystem::SetSelectedGameObject(GameObject* go) {
  if (go == selected_.get()) return;
  GameObject* old = selected_.get();
  // Stored before the callbacks, so handlers already see the new selection, and one that selects
  // the same object again returns at once.
  selected_ = go;
  BaseEventData d;
  if (old) Execute<IDeselectHandler>(old, "OnDeselect", [&](IDeselectHandler* h) { h->OnDeselect(d); });
  // OnDeselect may itself have changed the selection; in that case this object is no longer
  // selected and gets no OnSelect.
  if (go && selected_.get() == go)
    Execute<ISelectHandler>(go, "OnSelect", [&](ISelectHandler* h) { h->OnSelect(d); });
}

namespace {
PointerEventData MakeData(int id, Vector2 p, Vector2 delta, Vector2 pressPos) {
  PointerEventData d;
  d.pointerId = id;
  d.position = p;
  d.delta = delta;
  d.pressPosition = pressPos;
  return d;
}
}  // namespace

bool EventSystem::IsTouchTakenByUI(int fingerId) const {
  auto it = fingers_.find(fingerId);
  return it != fingers_.end() && it->second.taken;
}

void EventSystem::BeginFramePointer(Pointer& ptr) {
  // `taken` outlives the release until the next frame, so code that asks during the release frame
  // still learns that the UI had the touch.
  if (ptr.releasedThisFrame) {
    ptr.taken = false;
    ptr.releasedThisFrame = false;
  }
  // A pressed or dragged object that went away ends the press quietly.
  if (ptr.pressed && !ptr.press && !ptr.drag && !ptr.rawPress) ptr.eligibleForClick = false;
}

void EventSystem::Process() {
  keyboardTaken_ = false;
  BeginFramePointer(mouse_);
  for (auto it = fingers_.begin(); it != fingers_.end();) {
    BeginFramePointer(it->second);
    // Fingers that went up last frame are forgotten.
    if (!it->second.pressed && !it->second.taken)
      it = fingers_.erase(it);
    else
      ++it;
  }
  UpdateLayout();
  const InputState& in = engine_.input();
  // Events are replayed in order rather than read as a final state, so a press and release within
  // one frame still make a click.
  for (const InputEvent& e : in.frameEvents()) {
    Vector2 p{e.position.x, e.position.y};
    switch (e.kind) {
      case InputEvent::Kind::MouseButton:
        if (e.key != KeyCode::Mouse0) break;
        if (e.down)
          PointerDown(mouse_, p);
        else
          PointerUp(mouse_, p);
        break;
      case InputEvent::Kind::MouseMove: PointerMove(mouse_, p); break;
      case InputEvent::Kind::Scroll: Scroll(mouse_.lastPos, {e.delta.x, e.delta.y}); break;
      case InputEvent::Kind::Touch: {
        if (e.phase == TouchPhase::Began) {
          Pointer& f = fingers_[e.finger];
          f.id = e.finger;
          PointerDown(f, p);
          break;
        }
        auto it = fingers_.find(e.finger);
        // A touch whose start was not seen here has no entry and is ignored.
        if (it == fingers_.end()) break;
        if (e.phase == TouchPhase::Moved) {
          PointerMove(it->second, p);
        } else if (e.phase == TouchPhase::Canceled) {
          it->second.eligibleForClick = false;  // let go of by the platform: no click
          // Ends at the last known position, so no further move is sent. The pressed object still
          // gets OnPointerUp and a running drag its end.
          PointerUp(it->second, it->second.lastPos);
        } else {
          PointerUp(it->second, p);
        }
        break;
      }
      default: break;
    }
  }
  Vector2 now{in.pointer.x, in.pointer.y};
  // Runs even in a frame without events, because objects can appear or move under a resting
  // pointer.
  UpdateHover(now);
  DeliverKeys();
}

void EventSystem::UpdateHover(Vector2 p) {
  GameObject* hit = RaycastTopmost(p);
  overUI_ = hit != nullptr;
  GameObject* enter = HandlerOf<IPointerEnterHandler>(hit);
  // Compares handler objects, not hits: moving between two children of one handler sends neither
  // exit nor enter.
  if (enter == hover_.get()) return;
  PointerEventData d = MakeData(PointerEventData::kMouse, p, {}, mouse_.pressPos);
  d.pointerEnter = hit;
  if (GameObject* old = hover_.get())
    Execute<IPointerExitHandler>(old, "OnPointerExit", [&](IPointerExitHandler* h) { h->OnPointerExit(d); });
  hover_ = enter;
  if (enter) Execute<IPointerEnterHandler>(enter, "OnPointerEnter", [&](IPointerEnterHandler* h) { h->OnPointerEnter(d); });
}

void EventSystem::PointerDown(Pointer& ptr, Vector2 p) {
  // A second press without a release first finishes the old one, so its handlers are not left
  // waiting for OnPointerUp.
  if (ptr.pressed) PointerUp(ptr, ptr.lastPos);
  ptr.lastPos = ptr.pressPos = p;
  if (ptr.id == PointerEventData::kMouse) UpdateHover(p);
  GameObject* hit = RaycastTopmost(p);
  // When a tap on the UI is followed in the same frame by a press on empty space, the pointer
  // stays taken, so the tap is not mistaken for one on the game.
  ptr.taken = hit != nullptr || (ptr.releasedThisFrame && ptr.taken);
  ptr.releasedThisFrame = false;
  ptr.pressed = true;
  ptr.dragging = false;
  PointerEventData d = MakeData(ptr.id, p, {}, p);
  d.pointerCurrentRaycast = d.pointerEnter = hit;
  d.eligibleForClick = true;
  // A press on something that would not select the current selection deselects it.
  if (HandlerOf<ISelectHandler>(hit) != selected_.get()) SetSelectedGameObject(nullptr);
  GameObject* press = ExecuteHierarchy<IPointerDownHandler>(hit, "OnPointerDown",
                                                             [&](IPointerDownHandler* h) { h->OnPointerDown(d); });
  // An object that handles only clicks has no down handler to find, so the nearest click handler
  // takes the press instead.
  if (!press) press = HandlerOf<IPointerClickHandler>(hit);
  if (Trace::enabled())
    UITrace().Event("PointerDown", {{"pointer", ptr.id}, {"hit", hit ? PathOf(hit) : ""},
                                    {"press", press ? PathOf(press) : ""}});
  ptr.press = press;
  ptr.rawPress = hit;
  // Touches do not go through UpdateHover, so their enter is sent at the press and matched by the
  // exit in PointerUp.
  if (ptr.id != PointerEventData::kMouse)
    if (GameObject* enter = HandlerOf<IPointerEnterHandler>(hit)) {
      ptr.entered = enter;
      Execute<IPointerEnterHandler>(enter, "OnPointerEnter", [&](IPointerEnterHandler* h) { h->OnPointerEnter(d); });
    }
  // Looked up separately from the press, so a control can be pressed while one of its parents is
  // the object that would be dragged.
  ptr.drag = HandlerOf<IDragHandler>(hit);
  ptr.eligibleForClick = true;
}

void EventSystem::PointerMove(Pointer& ptr, Vector2 p) {
  Vector2 delta = p - ptr.lastPos;
  // Updated without a press too, since Scroll uses the mouse's last position and the next delta
  // starts from it.
  ptr.lastPos = p;
  if (!ptr.pressed) return;
  GameObject* drag = ptr.drag.get();
  if (!drag) return;
  PointerEventData d = MakeData(ptr.id, p, delta, ptr.pressPos);
  d.pointerCurrentRaycast = d.pointerEnter = RaycastTopmost(p);
  d.pointerPress = ptr.press.get();
  d.rawPointerPress = ptr.rawPress.get();
  d.pointerDrag = drag;
  if (!ptr.dragging) {
    // Compares squares to avoid a root. With a threshold of 10, a move of (6, 8) from the press
    // gives 100 and starts the drag, while (6, 7) gives 85 and does not. The distance counts from
    // the press, so slow moves add up.
    if ((p - ptr.pressPos).SqrMagnitude() < pixelDragThreshold * pixelDragThreshold) return;
    ptr.dragging = true;
    d.dragging = true;
    Execute<IBeginDragHandler>(drag, "OnBeginDrag", [&](IBeginDragHandler* h) { h->OnBeginDrag(d); });
    // An object that takes both the press and the drag keeps its press, and can still be clicked
    // at release.
    if (GameObject* press = ptr.press.get(); press && press != drag) {
      // The drag took over: the pressed control lets go without a click.
      Execute<IPointerUpHandler>(press, "OnPointerUp", [&](IPointerUpHandler* h) { h->OnPointerUp(d); });
      ptr.press.reset();
      ptr.rawPress.reset();
      ptr.eligibleForClick = false;
    }
  }
  d.dragging = true;
  // Read again, because OnBeginDrag may have destroyed the dragged object.
  if (GameObject* g = ptr.drag.get())
    Execute<IDragHandler>(g, "OnDrag", [&](IDragHandler* h) { h->OnDrag(d); });
}

void EventSystem::PointerUp(Pointer& ptr, Vector2 p) {
  if (!ptr.pressed) return;
  // A release away from the last position is first played as a move. That can start a drag and
  // take the press away, so the press is read only after this.
  if (!(p == ptr.lastPos)) PointerMove(ptr, p);
  GameObject* hit = RaycastTopmost(p);
  PointerEventData d = MakeData(ptr.id, p, {}, ptr.pressPos);
  d.pointerCurrentRaycast = d.pointerEnter = hit;
  d.pointerPress = ptr.press.get();
  d.rawPointerPress = ptr.rawPress.get();
  d.pointerDrag = ptr.drag.get();
  d.dragging = ptr.dragging;
  d.eligibleForClick = ptr.eligibleForClick;
  if (GameObject* press = ptr.press.get()) {
    Execute<IPointerUpHandler>(press, "OnPointerUp", [&](IPointerUpHandler* h) { h->OnPointerUp(d); });
    // The click needs the release to land under the same click handler that holds the press. `hit`
    // was found before OnPointerUp ran, but a handler disabled by that call is skipped by Execute.
    if (ptr.eligibleForClick && press == HandlerOf<IPointerClickHandler>(hit)) {
      d.clickCount = 1;
      if (Trace::enabled()) UITrace().Event("PointerClick", {{"pointer", ptr.id}, {"press", PathOf(press)}});
      Execute<IPointerClickHandler>(press, "OnPointerClick", [&](IPointerClickHandler* h) { h->OnPointerClick(d); });
    }
  }
  if (ptr.dragging) {
    // The drop target hears first, while the drag is still in progress for the dragged object;
    // OnEndDrag follows.
    ExecuteHierarchy<IDropHandler>(hit, "OnDrop", [&](IDropHandler* h) { h->OnDrop(d); });
    if (GameObject* g = ptr.drag.get())
      Execute<IEndDragHandler>(g, "OnEndDrag", [&](IEndDragHandler* h) { h->OnEndDrag(d); });
  }
  if (GameObject* entered = ptr.entered.get())
    Execute<IPointerExitHandler>(entered, "OnPointerExit", [&](IPointerExitHandler* h) { h->OnPointerExit(d); });
  ptr.entered.reset();
  ptr.pressed = false;
  ptr.dragging = false;
  ptr.eligibleForClick = false;
  ptr.press.reset();
  ptr.rawPress.reset();
  ptr.drag.reset();
  // `taken` is left as it is; BeginFramePointer clears both flags in the next frame.
  ptr.releasedThisFrame = true;
}

void EventSystem::Scroll(Vector2 p, Vector2 delta) {
  GameObject* hit = RaycastTopmost(p);
  if (!hit) return;
  PointerEventData d = MakeData(PointerEventData::kMouse, p, {}, mouse_.pressPos);
  d.pointerCurrentRaycast = d.pointerEnter = hit;
  d.scrollDelta = delta;
  ExecuteHierarchy<IScrollHandler>(hit, "OnScroll", [&](IScrollHandler* h) { h->OnScroll(d); });
}

void EventSystem::DeliverKeys() {
  GameObject* s = selected_.get();
  if (!s) return;
  if (!s->activeInHierarchy()) return;
  // Noted before the handlers run, so a key that makes the field give up its focus still counts as
  // taken for this frame.
  if (focusedInputField()) keyboardTaken_ = true;
  BaseEventData d;
  Execute<IUpdateSelectedHandler>(s, "OnUpdateSelected", [&](IUpdateSelectedHandler* h) { h->OnUpdateSelected(d); });
}

}  // namespace vb
