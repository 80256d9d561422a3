/*
 * Turns the current layout into triangle lists. The layout is updated first, then its canvases are
 * taken in order, each node's graphic writing itself through a mesh writer. Screen canvases share
 * one list and one writer, while each world canvas gets its own list and a writer that lives only
 * for that canvas.
 */
#include "platform/ui/ui_draw_list.h"

#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/mask.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_mesh_writer.h"

namespace vb {
namespace {

bool HiddenMaskGraphic(const UINode& n) {
  Mask* m = n.go->GetComponent<Mask>();
  return m && m->enabled() && !m->showMaskGraphic;
}

}  // namespace

void BuildUIFrame(Engine& engine, UIFrame& out) {
  out.screen.Clear();
  size_t worldUsed = 0;
  EventSystem* es = &engine.Service<EventSystem>();
  es->UpdateLayout();
  const UILayout& layout = es->layout();
  float h = static_cast<float>(engine.screenHeight);
  UIMeshWriter screen(out.screen, h, false);
  for (const UILayout::CanvasEntry& c : layout.canvases) {
    UIMeshWriter* writer = &screen;
    UIMeshWriter* worldWriter = nullptr;
    if (c.world) {
      // Entries left from an earlier frame are reused, so their vectors keep their capacity.
      if (worldUsed == out.world.size()) out.world.emplace_back();
      UIWorldDrawList& w = out.world[worldUsed++];
      w.list.Clear();
      Transform* t = c.canvas->transform();
      w.origin = t->position();
      w.rotation = t->rotation();
      Vector3 s = t->lossyScale();
      w.scale = {s.x, s.y};
      w.sortingOrder = c.canvas->sortingOrder;
      worldWriter = new UIMeshWriter(w.list, 0, true);
      writer = worldWriter;
    }
    for (size_t i = c.firstNode; i < c.endNode; ++i) {
      const UINode& n = layout.nodes[i];
      if (!n.graphic || n.alpha <= 0) continue;
      // Only the mask's own picture is skipped; its children carry the clip in their own nodes.
      if (HiddenMaskGraphic(n)) continue;
      writer->Begin(n);
      n.graphic->Populate(*writer);
    }
    delete worldWriter;
  }
  // Drops leftover entries: with three world canvases last time and one now, two go.
  out.world.resize(worldUsed);
}

UIFrame BuildUIFrame(Engine& engine) {
  UIFrame f;
  BuildUIFrame(engine, f);
  return f;
}

}  // namespace vb
