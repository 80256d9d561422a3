// ItemStore.h: where characters and weapons keep their video counts, unlock
// status and current choice (GamePrefs), for the screens' buttons and the
// world's reward zones, which count towards the same unlocks.
//
//   const ItemStore& s = ItemStore::Characters();
//   s.setCount(3, s.count(3) + 1);
//   if (s.status(3) >= 1) s.setCurrent(3);
//
// Plain functions, so a reward that arrives after its screen or zone is
// gone can still credit its item.
#pragma once

struct ItemStore {
  int (*count)(int item);
  void (*setCount)(int item, int count);
  int (*status)(int item);
  void (*setUnlocked)(int item);
  void (*setCurrent)(int item);

  static const ItemStore& Characters();
  static const ItemStore& Weapons();
};
