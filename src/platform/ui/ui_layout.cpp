/*
 * Turns the live canvases into a flat list of nodes with pixel rects, scales, alpha, clips and
 * input flags. Build sorts the root canvases, gives each a starting State and calls Walk, which
 * places an object, appends its node and then descends into its children with a changed copy of
 * that State. Walk gets each object's components through UIPartsOf, a cache that outlives the
 * pass. The g_ variables carry the cache and the screen-wide values, so Build must set them before
 * the first Walk, and two passes must not overlap.
 */
#include "platform/ui/ui_layout.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/mask.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/touch_frame.h"
#include "platform/ui/uncovered_area.h"

namespace vb {
namespace {

// What a parent hands down to its children. Walk copies it per object, so what one object changes
// reaches its own subtree and not its siblings.
struct State {
  Rect px;         // the parent's rect in pixels
  float k = 1;     // pixels per canvas unit
  float alpha = 1;
  bool interactable = true;
  bool blocks = true;
  bool clipped = false;
  Rect clip;
  Canvas* canvas = nullptr;
  int canvasIndex = 0;
};

// Rects that don't meet give a zero width or height, not a negative one, so nested masks with
// nothing in common clip everything away.
Rect Intersect(Rect a, Rect b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The count and the first and last component ids are a cheap fingerprint of the component list;
// UIPartsOf searches again when one of them differs. The stamp is the last pass that asked for the
// entry.
struct CachedParts {
  size_t count = 0;
  int firstId = 0, lastId = 0;
  uint64_t stamp = 0;
  UIParts parts;
};
std::unordered_map<int, CachedParts> g_parts;
uint64_t g_stamp = 0;
// The ad views over the UI in this pass, in pixels.
std::vector<Rect> g_covers;
// The canvas's scale were the screen a landscape one of the same short side:
// what an uncovered area may grow to (0: no limit but its own).
float g_shortSideScale = 0;
// Pixels per unit inside a touch frame on this pass's screen.
float g_touchScale = 1;

// Disabled components are recorded too, because enabling one later doesn't change the fingerprint
// and so wouldn't trigger a new search. With duplicates, the first RectTransform, graphic,
// selectable, group and element win, but the last fitter, scroll view, uncovered area and touch
// frame.
void FindParts(const GameObject* go, UIParts& p) {
  p = UIParts();
  for (const auto& c : go->components()) {
    Component* comp = c.get();
    if (comp->destroyed()) continue;
    if (auto* rt = dynamic_cast<RectTransform*>(comp)) {
      if (!p.rt) p.rt = rt;
      continue;
    }
    auto* b = dynamic_cast<Behaviour*>(comp);
    if (!b) continue;
    if (auto* g = dynamic_cast<Graphic*>(b)) {
      if (!p.graphic) p.graphic = g;
    } else if (auto* s = dynamic_cast<Selectable*>(b)) {
      if (!p.selectable) p.selectable = s;
      if (auto* sl = dynamic_cast<Slider*>(s)) p.slider = sl;
    } else if (auto* lg = dynamic_cast<LayoutGroup*>(b)) {
      if (!p.group) p.group = lg;
    } else if (auto* le = dynamic_cast<LayoutElement*>(b)) {
      if (!p.element) p.element = le;
    } else if (auto* f = dynamic_cast<ContentSizeFitter*>(b)) {
      p.fitter = f;
    } else if (dynamic_cast<CanvasGroup*>(b)) {
      p.canvasGroups = true;
    } else if (auto* sr = dynamic_cast<ScrollRect*>(b)) {
      p.scroll = sr;
    } else if (dynamic_cast<RectMask2D*>(b) || dynamic_cast<Mask*>(b)) {
      p.mask = true;
    } else if (auto* u = dynamic_cast<UncoveredArea*>(b)) {
      p.uncovered = u;
    } else if (auto* t = dynamic_cast<TouchFrame*>(b)) {
      p.touch = t;
    }
  }
}

// What the pass uses of an object this frame: the cached parts that are enabled.
struct Parts {
  RectTransform* rt;
  Graphic* graphic;
  LayoutGroup* group;
  ContentSizeFitter* fitter;
  Selectable* selectable;
  Slider* slider;
  ScrollRect* scroll;
  bool mask;
  bool hasGroups;
  UncoveredArea* uncovered;
  TouchFrame* touch;
};

// Filters the cached parts down to those usable now. The mask and group flags pass through
// unchecked: they only say such a component was found, and Walk tests whether it is enabled.
Parts Find(const GameObject* go) {
  const UIParts& u = UIPartsOf(go);
  Parts p;
  p.rt = u.rt && !u.rt->destroyed() ? u.rt : nullptr;
  p.graphic = UsableUI(u.graphic);
  p.group = UsableUI(u.group);
  p.fitter = UsableUI(u.fitter);
  p.selectable = UsableUI(u.selectable);
  p.slider = UsableUI(u.slider);
  p.scroll = UsableUI(u.scroll);
  p.mask = u.mask;
  p.hasGroups = u.canvasGroups;
  p.uncovered = UsableUI(u.uncovered);
  p.touch = UsableUI(u.touch);
  return p;
}

bool MaskOn(const GameObject* go);

void Walk(UILayout& out, GameObject* go, const State& in, bool root) {
  Parts parts = Find(go);
  State st = in;
  UINode node;
  node.go = go;
  node.rect = parts.rt;
  Rect px = in.px;
  // A touch frame's own size and its children's are in touch units.
  float k = parts.touch && parts.rt ? g_touchScale : in.k;
  if (RectTransform* rt = parts.rt) {
    // The fitter must run before the size is computed, as it rewrites sizeDelta. sizeDelta is
    // added to the anchored span, so that span is taken off first: with a parent 800 px wide at 2
    // px per unit and anchors 0 to 1, the span is 400 units, and a preferred width of 300 gives a
    // sizeDelta of -100.
    if (parts.fitter) {
      Vector2 pref = parts.group ? parts.group->PreferredSize(*rt) : PreferredSizeOf(*rt);
      if (parts.fitter->horizontalFit == ContentSizeFitter::FitMode::PreferredSize)
        rt->sizeDelta.x = pref.x - (rt->anchorMax.x - rt->anchorMin.x) * in.px.width / in.k;
      if (parts.fitter->verticalFit == ContentSizeFitter::FitMode::PreferredSize)
        rt->sizeDelta.y = pref.y - (rt->anchorMax.y - rt->anchorMin.y) * in.px.height / in.k;
    }
    // Anchors are fractions of the parent's rect; offsets are in units and need k. Example at k =
    // 2: parent x 0, width 800, both anchors and pivot 0.5, sizeDelta 100, anchoredPosition 10.
    // The anchor lands at 400, the size is 200, the pivot point is 420 and the left edge 320.
    Vector2 aMin{in.px.x + rt->anchorMin.x * in.px.width, in.px.y + rt->anchorMin.y * in.px.height};
    Vector2 aMax{in.px.x + rt->anchorMax.x * in.px.width, in.px.y + rt->anchorMax.y * in.px.height};
    Vector2 size{aMax.x - aMin.x + rt->sizeDelta.x * k, aMax.y - aMin.y + rt->sizeDelta.y * k};
    Vector2 ref{aMin.x + (aMax.x - aMin.x) * rt->pivot.x + rt->anchoredPosition.x * k,
                aMin.y + (aMax.y - aMin.y) * rt->pivot.y + rt->anchoredPosition.y * k};
    // A world canvas's own scale takes it into the world, not into its pixels.
    Vector3 ls = root ? Vector3::One() : go->transform()->localScale();
    // The rect in the object's own units, with the pivot at the origin. It is taken before
    // localScale is applied, so scaling an object changes its pixels but not its unit size.
    Rect units{-size.x / k * rt->pivot.x, -size.y / k * rt->pivot.y, size.x / k, size.y / k};
    size = {size.x * ls.x, size.y * ls.y};
    px = {ref.x - size.x * rt->pivot.x, ref.y - size.y * rt->pivot.y, size.x, size.y};
    k = k * ls.x;  // uniform scale for children's units; x governs
    // Stored before the group, slider and scroll view run, so they can work from this pass's
    // rects. All of them run before the children are walked, so whatever they move is placed in
    // the same pass.
    UILayout::SetComputed(*rt, units, px, in.canvas);
    if (parts.group) parts.group->SetLayout(*rt);
    if (parts.slider) parts.slider->UpdateVisuals();
    if (parts.scroll) parts.scroll->Clamp();
  }
  if (parts.hasGroups) {
    // Groups multiply down the tree: alpha 0.5 inside alpha 0.5 gives 0.25. One with
    // ignoreParentGroups starts afresh, which also drops the effect of groups earlier on the same
    // object.
    for (CanvasGroup* cg : go->GetComponents<CanvasGroup>()) {
      if (!cg->enabled()) continue;
      if (cg->ignoreParentGroups) {
        st.alpha = cg->alpha;
        st.interactable = cg->interactable;
        st.blocks = cg->blocksRaycasts;
      } else {
        st.alpha *= cg->alpha;
        st.interactable = st.interactable && cg->interactable;
        st.blocks = st.blocks && cg->blocksRaycasts;
      }
    }
  }
  node.graphic = parts.graphic;
  if (parts.graphic) node.graphicAlive = parts.graphic->weak_from_this();
  node.screenRect = px;
  node.scale = k;
  node.alpha = st.alpha;
  node.interactable = st.interactable;
  node.blocksRaycasts = st.blocks;
  // Taken from the parent's state, so an object's own mask clips its children but not itself.
  node.clipped = in.clipped;
  node.clip = in.clip;
  node.canvas = in.canvasIndex;
  // Appending before the children are walked puts a parent behind them in draw order. Later
  // changes to st reach only the children; the node keeps the full rect.
  out.nodes.push_back(node);
  if (parts.selectable) parts.selectable->RefreshTint(st.interactable);

  st.px = px;
  st.k = k;
  if (UncoveredArea* u = parts.rt ? parts.uncovered : nullptr) {
    const Vector2 ref = u->referenceSize;
    const bool scaled = ref.x > 0 && ref.y > 0;
    st.px = UncoveredArea::FreePart(px, g_covers, scaled ? Vector2{ref.x * k, ref.y * k} : Vector2{0, 0});
    if (scaled) {
      // A maxScale that is below 1 or not finite counts as 1. Example: a 1400 x 900 reference at k
      // = 1 in a free part of 2100 x 1800 fits 1.5 times, which a maxScale of 1.6 allows. With
      // g_shortSideScale 1 and k = 0.75 the growth limit is at most 1.33.
      float most = std::isfinite(u->maxScale) && u->maxScale > 1 ? u->maxScale : 1;
      if (g_shortSideScale > 0) most = std::max(1.0f, std::min(most, g_shortSideScale / k));
      const float fit = std::min(st.px.width / (ref.x * k), st.px.height / (ref.y * k));
      // The lower bound keeps the scale above zero even when the free part is empty, since the
      // code below and in the children divides by it.
      st.k = k * std::clamp(fit, 0.01f, most);
    }
  }
  // Gets the children's area in their own units, and runs before they are walked so that changes
  // it makes to them count in this pass.
  if (TouchFrame* f = parts.rt ? parts.touch : nullptr; f && f->arrange)
    f->arrange({st.px.width / st.k, st.px.height / st.k});
  // Inside another mask only the overlap stays visible. The clip is the object's whole rect, not
  // the part an uncovered area leaves free.
  if (parts.mask && MaskOn(go)) {
    st.clip = st.clipped ? Intersect(st.clip, px) : px;
    st.clipped = true;
  }
  for (Transform* ch : go->transform()->children()) {
    GameObject* c = ch->gameObject();
    if (c->activeSelf() && !c->destroyed()) Walk(out, c, st, false);
  }
}

bool MaskOn(const GameObject* go) {
  for (const auto& c : go->components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !c->destroyed() && b->enabled() &&
                                                       (dynamic_cast<RectMask2D*>(b) || dynamic_cast<Mask*>(b)))
      return true;
  return false;
}

// Sort key for draw order: a lower rank is drawn earlier.
int KindRank(const Canvas* c) {
  switch (c->renderMode) {
    case RenderMode::ScreenSpaceCamera: return 0;
    case RenderMode::ScreenSpaceOverlay: return 1;
    case RenderMode::WorldSpace: return 2;
  }
  return 1;
}

}  // namespace

// The reference points into the map and holds until the entry is erased by the sweep at the end of
// Build, so don't keep it across passes.
const UIParts& UIPartsOf(const GameObject* go) {
  const auto& comps = go->components();
  int first = comps.empty() ? 0 : comps.front()->GetInstanceID();
  int last = comps.empty() ? 0 : comps.back()->GetInstanceID();
  auto [it, fresh] = g_parts.try_emplace(go->GetInstanceID());
  CachedParts& c = it->second;
  if (fresh || c.count != comps.size() || c.firstId != first || c.lastId != last) {
    FindParts(go, c.parts);
    c.count = comps.size();
    c.firstId = first;
    c.lastId = last;
  }
  c.stamp = g_stamp;
  return c.parts;
}

void UILayout::SetComputed(RectTransform& rt, Rect rect, Rect screen, Canvas* canvas) {
  rt.rect_ = rect;
  rt.screenRect_ = screen;
  if (rt.canvas_.get() != canvas) rt.canvas_ = canvas;
}

void UILayout::SetScale(Canvas& c, float s) { c.scaleFactor_ = s; }

void UILayout::Build(std::vector<Ref<Canvas>>& registered, int screenWidth, int screenHeight,
                     const ScreenArea* area) {
  canvases.clear();
  nodes.clear();
  ++g_stamp;
  registered.erase(std::remove_if(registered.begin(), registered.end(), [](const Ref<Canvas>& c) { return !c; }),
                   registered.end());
  std::vector<Canvas*> roots;
  for (auto& r : registered) {
    Canvas* c = r.get();
    if (c->enabled() && c->gameObject()->activeInHierarchy() && c->isRootCanvas()) roots.push_back(c);
  }
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    int ka = KindRank(a), kb = KindRank(b);
    if (ka != kb) return ka < kb;
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->creationOrder() < b->creationOrder();
  });
  // A screen size of zero or less becomes 1, so later divisions by it stay finite.
  float w = static_cast<float>(screenWidth > 0 ? screenWidth : 1);
  float h = static_cast<float>(screenHeight > 0 ? screenHeight : 1);
  PixelRect usable{0, 0, w, h};
  g_covers.clear();
  g_touchScale = TouchFrame::ScaleFor(w, h);
  if (area) {
    usable = area->Usable(w, h);
    for (const PixelRect& r : area->AdViewRects(w, h)) g_covers.push_back({r.x, r.y, r.width, r.height});
  }
  for (Canvas* c : roots) {
    CanvasEntry e;
    e.canvas = c;
    e.world = c->renderMode == RenderMode::WorldSpace;
    e.firstNode = nodes.size();
    State st;
    st.canvas = c;
    st.canvasIndex = static_cast<int>(canvases.size());
    GameObject* go = c->gameObject();
    RectTransform* rt = RectTransform::Of(go);
    // World canvases use 1 pixel per unit with the origin at the pivot. This rect serves a canvas
    // without a RectTransform; with one, Walk gets the same rect from a zero-size parent at the
    // origin.
    if (e.world) {
      e.scale = 1;
      Vector2 size = rt ? rt->sizeDelta : Vector2{100, 100};
      Vector2 pivot = rt ? rt->pivot : Vector2{0.5f, 0.5f};
      st.px = {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
    } else {
      CanvasScaler* scaler = go->GetComponent<CanvasScaler>();
      const PixelRect r = c->fullScreen ? PixelRect{0, 0, w, h} : usable;
      e.scale = scaler && scaler->enabled() ? scaler->ScaleFor(r.width, r.height) : 1;
      // Reset for each screen canvas, so one without a scale-with-screen scaler sets no limit.
      g_shortSideScale = 0;
      if (scaler && scaler->enabled() && scaler->uiScaleMode == CanvasScaler::ScaleMode::ScaleWithScreenSize) {
        const Vector2 ref = scaler->referenceResolution;
        const float shortRef = std::min(ref.x, ref.y);
        if (shortRef > 0) g_shortSideScale = std::min(r.width, r.height) / shortRef;
      }
      st.px = {r.x, r.y, r.width, r.height};
    }
    st.k = e.scale;
    SetScale(*c, e.scale);
    canvases.push_back(e);
    // The canvas object itself fills the screen (or keeps its world size).
    if (rt) {
      // Writes the screen rect into the RectTransform so that Walk computes it back from a
      // zero-size parent. At scale 2, 1920 x 1080 becomes size 960 x 540 at position (480, 270),
      // and Walk returns the full 1920 x 1080. Values set here by other code are overwritten each
      // pass.
      if (!e.world) {
        const Rect r = st.px;
        rt->anchorMin = {0, 0};
        rt->anchorMax = {0, 0};
        rt->pivot = {0.5f, 0.5f};
        rt->sizeDelta = {r.width / e.scale, r.height / e.scale};
        rt->anchoredPosition = {r.width / e.scale / 2, r.height / e.scale / 2};
        st.px = {r.x, r.y, 0, 0};
      } else {
        st.px = {0, 0, 0, 0};
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = {0, 0};
      }
    }
    Walk(*this, go, st, true);
    canvases.back().endNode = nodes.size();
  }
  // Forget objects no pass has seen lately (gone, or out of every canvas).
  if (g_parts.size() > 2 * nodes.size() + 256)
    for (auto it = g_parts.begin(); it != g_parts.end();)
      it = it->second.stamp + 1 < g_stamp ? g_parts.erase(it) : std::next(it);
}

// A linear search; the pointer is valid only until the next Build refills nodes.
const UINode* UILayout::Find(const GameObject* go) const {
  for (const UINode& n : nodes)
    if (n.go == go) return &n;
  return nullptr;
}

}  // namespace vb
