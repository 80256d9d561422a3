/*
 * Climbs to the topmost transform, so the component may sit at any depth of the screen.
 */
#include "shell/InAppLoadingMenu.h"

void InAppLoadingMenu::destroyMe() {
  if (vb::Transform* root = transform()->root()) vb::Object::Destroy(root->gameObject());
}
