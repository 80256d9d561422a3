/*
 * Enabling starts the timer; disabling cancels it, so no old count hides a later showing.
 */
#include "shell/AutoDisable.h"

void AutoDisable::OnEnable() {
  Invoke("Deactivate", duration, [this] { Deactivate(); });
}

void AutoDisable::OnDisable() { CancelInvoke("Deactivate"); }

void AutoDisable::Deactivate() { gameObject()->SetActive(false); }
