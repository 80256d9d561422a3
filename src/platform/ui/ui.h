// ui.h: the retained UI: canvases of game objects with rects, pictures, texts and controls.
//
// What it is for: the game's panels, menus, HUD buttons, selection screens,
// fill bars and labels over pickups, with the semantics the game was
// designed against. A canvas is a tree of objects; each has a RectTransform
// (where it sits), maybe a Graphic (Image, RawImage, Text: what it shows)
// and maybe a control (Button, Toggle, Slider, Dropdown, InputField,
// ScrollRect: what it does). The event system (one per engine) lays the
// trees out each frame and delivers taps, drags and typing; the draw list
// turns them into batched triangles for the desktop renderer. Headless runs
// and tests use all of it except the drawing.
//
//   vb::Canvas* canvas = vb::CreateCanvas("Canvas", {1920, 1080});   // scaled to any screen
//   vb::Button* play = vb::CreateButton(canvas->transform(), "Play", "Play", {320, 96});
//   vb::RectTransform* rt = vb::RectTransform::Of(play);
//   rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0};          // bottom centre
//   rt->anchoredPosition = {0, 120};
//   play->onClick.AddListener([] { vb::SceneManager::LoadScene(2); });
//   play->Click();                        // what a tap does (scripts use it)
//   // each frame, the desktop: vb::UIFrame f = vb::BuildUIFrame(engine); draw f.screen ...
//
// Game code that reads Mouse0 or touches follows the pointer rule in
// event_system.h: a press the UI took is not also a tap on the world.
//
// Modules: rect_transform.h, canvas.h (Canvas, CanvasScaler),
// canvas_group.h, mask.h, graphic.h, image.h (Image, RawImage), text.h,
// font.h, sprite.h, selectable.h, button.h, toggle.h, slider.h, dropdown.h,
// input_field.h, layout_group.h, scroll_rect.h, event_system.h (handlers,
// the pointer rule), ui_event.h (listener lists), ui_layout.h,
// ui_draw_list.h, ui_mesh_writer.h, ui_factory.h, uncovered_area.h, touch_frame.h
// (controls a finger's size on any screen); hud_text.h for plain
// lines of text over the world.
#pragma once

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/event_system.h"
#include "platform/ui/font.h"
#include "platform/ui/graphic.h"
#include "platform/ui/hud_text.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/sprite.h"
#include "platform/ui/sprite_resource.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/touch_frame.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/uncovered_area.h"
#include "platform/ui/ui_event.h"
#include "platform/ui/ui_factory.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_mesh_writer.h"
