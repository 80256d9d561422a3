/*
 * Both hooks build their answer in one static string and hand out its pointer, so the text
 * outlives the return, the caller frees nothing, and the next call to either hook overwrites it.
 */
#include "app/page_hooks.h"

#include <string>

#include "app/script.h"
#include "platform/engine/engine.h"

namespace {
std::string g_answer;  // what the last call returned; the page copies it out before the next
}

extern "C" const char* vb_dump() {
  g_answer.clear();
  if (vb::Engine* engine = vb::Engine::Current())
    for (const std::string& line : vb::DumpLines(*engine)) g_answer += line + "\n";
  return g_answer.c_str();
}

extern "C" const char* vb_status() {
  g_answer.clear();
  if (vb::Engine* engine = vb::Engine::Current())
    g_answer = "FRAME " + std::to_string(engine->frameCount()) + " SCREEN " + std::to_string(engine->screenWidth) +
               " " + std::to_string(engine->screenHeight);
  return g_answer.c_str();
}
