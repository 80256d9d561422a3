// gen_figures: writes the ten character figures and the six weapons as .vox.
//
//   gen_figures [models dir]       (default assets/models)
//
// writes <dir>/Characters/Character1.vox .. Character10.vox and
// <dir>/Weapons/Weapon1.vox .. Weapon6.vox, in the order of the Character and
// Weapon numbers (Character1 is "Salvage", Weapon1 the "Bat"). Run it from the
// repository root after building: /tmp/build/gen_figures, then
// /tmp/build/gen_icons to redraw their sprites. Deterministic: the same
// source gives the same bytes.
//
// Axes and scale (model cells; a .vox holds them z-up, LoadVoxFile gives
// them back y-up): x to the figure's right, y up, z forward. One cell is
// 0.1 world units, so a figure is about 1.8 tall like the player's collider.
//
// Characters: a fixed grid of 16 x 22 x 12 cells (x, y, z), never cropped,
// so every figure has the same pivot and hand:
//   pivot (feet, on the ground)  cell point (8, 0, 6): place the model at
//                                 offset (-0.8, 0, -0.6) from the player
//   facing                        +z (the player's forward, yaw 0)
//   right hand (grip)             cell point (12, 6, 6): (+0.4, 0.6, 0)
//                                 from the pivot
//   head                          y 11..17, top of head 1.8; hats, ears and
//                                 crests reach at most 2.2
// Weapons: a fixed grid of 10 x 16 x 4 cells, the handle along +y:
//   grip                          cell point (5, 2, 2): put it on the
//                                 figure's right hand
//   held forward                  turn it by Quaternion::Euler(90, 0, 0)
//                                 (its +y onto +z), or about 60 for a
//                                 raised swing pose; the striking face is +z
//                                 before the turn.
// A figure and its weapon are drawn at the same scale, so the pair can share
// one transform scale of 0.1.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/voxel/vox_writer.h"
#include "voxel_canvas.h"

namespace {

using namespace vbtools;
using vb::Color32;

constexpr int kFigX = 16, kFigY = 22, kFigZ = 12;
constexpr int kWeaponX = 10, kWeaponY = 16, kWeaponZ = 4;

// Cells x0..x1-1, y0..y1-1, z0..z1-1.
Shape B(int x0, int y0, int z0, int x1, int y1, int z1) {
  return Box({float(x0), float(y0), float(z0)}, {float(x1), float(y1), float(z1)});
}

// Mirrors a box across the figure's centre plane x = 8.
Shape BothSides(int x0, int y0, int z0, int x1, int y1, int z1) {
  return B(x0, y0, z0, x1, y1, z1) | B(kFigX - x1, y0, z0, kFigX - x0, y1, z1);
}

// Spots of a second colour on a base, placed by the cell hash.
Paint Spots(uint32_t base, uint32_t spot, uint32_t everyN, uint32_t seed) {
  Paint b = Mat(base, 0.05f, seed);
  Color32 s = Hex(spot);
  return [=](P p) { return Hash(p, seed + 17) % everyN == 0 ? s : b(p); };
}

// The parts every figure shares. The front layer of the head is z = 9.
struct Look {
  Paint skin, shirt, sleeve, hand, pants, shoe;
  bool shortSleeves = false;
};

void Body(Canvas& c, const Look& k) {
  // Legs with a gap between them, shoes a cell longer toward the front.
  c.Add(BothSides(5, 2, 4, 7, 5, 8) | B(5, 3, 4, 11, 5, 8), k.pants);
  c.Add(BothSides(5, 0, 4, 7, 2, 9), k.shoe);
  c.Add(B(5, 5, 4, 11, 11, 8), k.shirt);
  // Arms hang at the sides; the hands are the two lowest cells.
  c.Add(BothSides(3, 7, 5, 5, 11, 7), k.sleeve);
  c.Add(BothSides(3, 5, 5, 5, 7, 7), k.hand);
  if (k.shortSleeves) c.Paint(BothSides(3, 7, 5, 5, 9, 7), k.skin);
  c.Add(B(4, 11, 2, 12, 18, 10), k.skin);
}

// Two eyes on the face, each w x h with a lit cell at its upper outer corner.
void Eyes(Canvas& c, int y, int w, int h, uint32_t iris = 0x1c1a22, bool shine = true) {
  const int inner = 7 - w;  // the left eye ends at x = 7, a two-cell bridge between
  for (int s = 0; s < 2; ++s) {
    int x0 = s ? kFigX - inner - w : inner;
    c.Paint(B(x0, y, 9, x0 + w, y + h, 10), Solid(iris));
    if (shine && w * h > 1) {
      int hx = s ? x0 + w - 1 : x0;
      c.Paint(B(hx, y + h - 1, 9, hx + 1, y + h, 10), Solid(0xffffff));
    }
  }
}

void Front(Canvas& c, int x0, int y0, int x1, int y1, const Paint& p) { c.Paint(B(x0, y0, 9, x1, y1, 10), p); }

vb::ModelDefinition Figure(Canvas& c, int n) { return c.ToModel("Character" + std::to_string(n), false); }

// ---- the characters, in Character order ----

// "Salvage": a wild caveman in a leopard tunic with a bone in his hair.
vb::ModelDefinition Salvage() {
  Canvas c(kFigX, kFigY, kFigZ);
  const Paint skin = Mat(0xd99a62, 0.05f), hair = Mat(0x8a3a14, 0.08f), tunic = Spots(0xe8962e, 0x5a2e10, 5, 3),
              bone = Mat(0xf3ead2, 0.04f);
  Look k{skin, tunic, skin, skin, skin, Mat(0xb97c4c, 0.05f)};
  Body(c, k);
  // The tunic leaves the left shoulder bare and ends in a ragged hem.
  c.Paint(B(5, 9, 4, 7, 11, 8) - B(6, 9, 4, 7, 10, 8), skin);
  c.Add(Where([](P p) { return p.y >= 4 && p.y < 5 && p.x >= 5 && p.x < 11 && p.z >= 4 && p.z < 8 && int(p.x) % 2; }),
        tunic);
  // Wild hair: a mop over the head and down the back, tufts sticking out of it anyhow.
  const Shape mop = B(4, 16, 2, 12, 19, 10) | B(4, 11, 1, 12, 16, 4) | BothSides(4, 12, 4, 5, 16, 7);
  c.Add(mop, hair);
  c.Add(Where([&](P p) {
          bool nextToMop = mop(p + P{1, 0, 0}) || mop(p + P{-1, 0, 0}) || mop(p + P{0, -1, 0}) || mop(p + P{0, 0, 1});
          return !mop(p) && nextToMop && p.z < 9 && Hash(p, 23) % 5 < 2;
        }),
        Mat(0x9a4418, 0.08f));
  c.Cut(B(6, 16, 9, 10, 17, 10));  // the fringe parts over the brows
  // Beard around a grin, heavy brows, a broad nose.
  c.Add(B(4, 10, 3, 12, 13, 10) - B(6, 12, 9, 10, 13, 10), hair);
  Front(c, 6, 12, 10, 13, Solid(0x7a2b1b));
  Front(c, 7, 12, 9, 13, Solid(0xf7f2e6));
  Eyes(c, 14, 1, 1);
  Front(c, 5, 15, 7, 16, hair);
  Front(c, 9, 15, 11, 16, hair);
  c.Add(B(7, 13, 10, 9, 14, 11), Mat(0xc4844e, 0.03f));
  // A bone lying across the top of the hair, two knobs at each end.
  c.Add(B(4, 19, 6, 12, 20, 7) | BothSides(2, 19, 5, 4, 20, 6) | BothSides(2, 19, 7, 4, 20, 8), bone);
  c.Add(BothSides(3, 18, 5, 4, 19, 8), bone);
  return Figure(c, 1);
}

// "Boy": red cap with its peak forward, blue T-shirt with a star, jeans.
vb::ModelDefinition Boy() {
  Canvas c(kFigX, kFigY, kFigZ);
  const Paint skin = Mat(0xf3c9a2, 0.04f), hair = Mat(0x6b3e1f, 0.07f), cap = Mat(0xd9302c, 0.05f),
              shirt = Mat(0x3b82dc, 0.05f), jeans = Mat(0x2e4c84, 0.06f), white = Mat(0xf4f4f4, 0.02f);
  Look k{skin, shirt, shirt, skin, jeans, white, true};
  Body(c, k);
  c.Paint(BothSides(5, 0, 4, 7, 1, 9), Solid(0xd9302c));  // soles
  c.Paint(B(5, 8, 4, 11, 9, 8), Solid(0xf4f4f4));  // a sporty stripe round the shirt
  c.Paint(B(6, 6, 7, 7, 8, 8) | B(6, 7, 7, 8, 8, 8) | B(7, 6, 7, 8, 7, 8), Solid(0xffd23c));  // badge
  c.Paint(B(5, 5, 4, 11, 6, 8), Mat(0x5a3a22, 0.04f));  // belt
  // Hair under the cap at the sides and back, a tuft on the forehead.
  c.Add(B(4, 13, 1, 12, 17, 4) | BothSides(3, 13, 3, 4, 17, 8), hair);
  Front(c, 4, 15, 7, 17, hair);
  Front(c, 10, 15, 12, 17, hair);
  // Cap: crown, peak, button.
  c.Add(B(4, 17, 2, 12, 19, 10) | B(3, 17, 3, 13, 18, 9), cap);
  c.Add(B(4, 17, 10, 12, 18, 12), Mat(0xb0221f, 0.04f));
  c.Add(B(7, 19, 5, 9, 20, 7), white);
  c.Paint(B(4, 18, 9, 12, 19, 10), white);  // the badge line on the front
  Eyes(c, 13, 2, 2, 0x2a2118);
  Front(c, 7, 12, 9, 13, Solid(0xb5533f));
  Front(c, 4, 12, 5, 13, Solid(0xf2a08a));
  Front(c, 11, 12, 12, 13, Solid(0xf2a08a));
  return Figure(c, 2);
}

// "Chicken": white feathers, a red comb, wings for arms, orange legs.
vb::ModelDefinition Chicken() {
  Canvas c(kFigX, kFigY, kFigZ);
  const Paint white = Mat(0xf7f4ea, 0.04f), wing = Mat(0xe8e2d2, 0.05f), red = Mat(0xe0302a, 0.05f),
              beak = Mat(0xf5a81c, 0.04f), leg = Mat(0xf08a1c, 0.04f);
  // A round body on thin legs with splayed toes.
  c.Add(BothSides(6, 1, 5, 7, 5, 7), leg);
  c.Add(BothSides(5, 0, 4, 8, 1, 9) - BothSides(6, 0, 4, 7, 1, 5), leg);
  c.Add(B(4, 4, 3, 12, 11, 9) - (BothSides(4, 4, 3, 5, 5, 9) | B(4, 4, 3, 12, 5, 4)), white);
  c.Add(B(5, 5, 9, 11, 10, 10), white);  // breast
  c.Add(B(6, 7, 1, 10, 12, 3) | B(7, 11, 0, 9, 13, 2), white);  // tail
  // Wings hang where the arms would, tips a shade darker.
  c.Add(BothSides(2, 5, 4, 4, 10, 8) - BothSides(2, 5, 4, 3, 6, 8), wing);
  c.Paint(BothSides(2, 5, 4, 4, 7, 8), Mat(0xcfc6b0, 0.04f));
  c.Add(B(4, 11, 2, 12, 18, 10), white);
  // Comb, beak, wattle, eyes.
  c.Add(B(7, 18, 3, 9, 19, 9) | B(7, 19, 4, 9, 20, 5) | B(7, 19, 6, 9, 21, 7) | B(7, 19, 8, 9, 20, 9), red);
  c.Add(B(7, 13, 10, 9, 15, 11) | B(7, 13, 11, 9, 14, 12), beak);
  c.Add(B(7, 11, 10, 9, 13, 11), red);
  Eyes(c, 14, 1, 2);
  return Figure(c, 3);
}

// "Clown": white face, red nose, orange tufts, a dotted suit, big shoes.
vb::ModelDefinition Clown() {
  Canvas c(kFigX, kFigY, kFigZ);
  const Paint face = Mat(0xfbf6ee, 0.02f), suit = Spots(0xfad33c, 0xe0302a, 4, 5), suitB = Spots(0x3f86e0, 0xffffff, 4, 9),
              red = Mat(0xe0302a, 0.04f), tuft = Mat(0xff8a1c, 0.07f), ruff = Mat(0xffffff, 0.03f);
  Look k{face, suit, suitB, Mat(0xffffff, 0.02f), suitB, red};
  Body(c, k);
  c.Paint(B(8, 2, 4, 11, 5, 8), Spots(0xe0302a, 0xfad33c, 4, 7));  // harlequin legs
  c.Add(BothSides(4, 0, 3, 7, 2, 11), red);                         // long shoes
  c.Paint(B(7, 8, 8, 9, 9, 9) | B(7, 6, 8, 9, 7, 9), Solid(0x3f86e0));  // buttons
  // Ruffled collar, wider than the shoulders.
  c.Add(Where([](P p) { return p.y >= 10 && p.y < 11 && p.x >= 3 && p.x < 13 && p.z >= 3 && p.z < 9; }),
        [&](P p) { return int(p.x + p.z) % 2 ? ruff(p) : red(p); });
  // Bald top, tufts of hair over the ears, a tiny green hat.
  c.Add(BothSides(2, 13, 3, 4, 17, 8) | BothSides(1, 14, 4, 2, 16, 7), tuft);
  c.Add(B(5, 18, 4, 11, 19, 8), Mat(0x2f9a4a, 0.04f));
  c.Add(B(6, 19, 5, 10, 21, 7), Mat(0x2f9a4a, 0.04f));
  c.Paint(B(6, 19, 5, 10, 20, 7), Solid(0xfad33c));
  // Face paint: blue diamonds over the eyes, a red nose, a wide red smile.
  Front(c, 5, 15, 7, 16, Solid(0x3f86e0));
  Front(c, 9, 15, 11, 16, Solid(0x3f86e0));
  Eyes(c, 14, 2, 1);
  c.Add(B(7, 13, 10, 9, 15, 11), Mat(0xf0201c, 0.02f));
  Front(c, 5, 11, 11, 12, red);
  Front(c, 4, 12, 6, 13, red);
  Front(c, 10, 12, 12, 13, red);
  return Figure(c, 4);
}

// "Crab Clowm": a red crab in clown's clothes: eye stalks, claws, a ruff.
vb::ModelDefinition CrabClown() {
  Canvas c(kFigX, kFigY, kFigZ);
  const Paint shell = Mat(0xe2452a, 0.05f), shellDark = Mat(0xb8321d, 0.05f), belly = Mat(0xf6b08a, 0.04f),
              pants = Spots(0x7b4fd0, 0xfad33c, 4, 11), shoe = Mat(0xfad33c, 0.04f), white = Solid(0xffffff);
  Look k{shell, shell, shell, shell, pants, shoe};
  Body(c, k);
  c.Paint(B(6, 6, 7, 10, 10, 8), belly);
  // Claws instead of hands: a pincer each, open at the front.
  c.Add(BothSides(2, 3, 4, 5, 7, 9) - BothSides(2, 4, 7, 5, 5, 9), shellDark);
  c.Paint(BothSides(2, 3, 8, 5, 4, 9), Mat(0xf07a4a, 0.04f));
  // A wide shell for a head, eye stalks on top, a clown nose and ruff.
  c.Add(B(3, 12, 3, 13, 16, 9), shell);
  c.Paint(B(3, 15, 2, 13, 18, 10), shellDark);
  c.Add(BothSides(5, 18, 5, 6, 20, 6), shellDark);
  c.Add(BothSides(4, 20, 4, 6, 22, 7), white);
  c.Paint(BothSides(5, 20, 6, 6, 21, 7), Solid(0x1c1a22));  // pupils look inward
  c.Add(B(7, 13, 10, 9, 15, 11), Mat(0xff2a3a, 0.02f));
  Front(c, 5, 11, 11, 13, white);
  Front(c, 6, 12, 10, 13, Solid(0x9a1b22));
  Front(c, 5, 13, 7, 14, Solid(0x41a4f0));
  Front(c, 9, 13, 11, 14, Solid(0x41a4f0));
  c.Add(Where([](P p) { return p.y >= 10 && p.y < 11 && p.x >= 3 && p.x < 13 && p.z >= 3 && p.z < 9; }),
        [](P p) { return int(p.x + p.z) % 2 ? Hex(0xffffff) : Hex(0x41a4f0); });
  // A little striped clown hat between the stalks.
  c.Add(B(7, 18, 5, 9, 20, 7), [](P p) { return int(p.y) % 2 ? Hex(0xfad33c) : Hex(0x41a4f0); });
  c.Add(B(7, 20, 5, 8, 21, 6), Solid(0xff2a3a));
  return Figure(c, 5);
}

// "Fox": orange fur, white muzzle and chest, tall ears, a bushy tail.
vb::ModelDefinition Fox() {
  Canvas c(kFigX, kFigY, kFigZ);
  const Paint fur = Mat(0xec7a2a, 0.05f), white = Mat(0xfaf3e8, 0.03f), dark = Mat(0x2d2126, 0.05f),
              scarf = Mat(0x2aa79b, 0.05f);
  Look k{fur, fur, fur, dark, fur, dark};
  Body(c, k);
  c.Paint(BothSides(5, 0, 4, 7, 3, 9), dark);  // socks
  c.Paint(B(6, 5, 7, 10, 10, 8), white);       // chest
  c.Add(B(4, 10, 3, 12, 11, 9), scarf);        // scarf, its end over the chest
  c.Add(B(9, 7, 8, 11, 10, 9), scarf);
  // Tail out the back, curling up, white at the tip.
  c.Add(B(6, 3, 2, 10, 7, 4) | B(6, 5, 0, 10, 10, 3) | B(7, 9, 0, 9, 11, 2), fur);
  c.Paint(B(6, 8, 0, 10, 11, 2), white);
  // Ears: two steps up, black tips, pink insides.
  c.Add(BothSides(4, 18, 5, 7, 19, 8) | BothSides(4, 19, 5, 6, 20, 8) | BothSides(4, 20, 6, 5, 21, 7), fur);
  c.Paint(BothSides(4, 19, 5, 6, 21, 8), dark);
  c.Paint(BothSides(5, 18, 7, 6, 19, 8), Solid(0xf2a0a8));
  // Muzzle with a black nose, white cheeks, eyes with a lit corner.
  Front(c, 4, 11, 12, 13, white);
  Front(c, 5, 13, 6, 14, white);
  Front(c, 10, 13, 11, 14, white);
  c.Add(B(6, 11, 10, 10, 13, 11), white);
  c.Add(B(7, 12, 11, 9, 13, 12), dark);
  Eyes(c, 14, 2, 2, 0x2a1a10);
  return Figure(c, 6);
}

// "Gentle Man": top hat, moustache, monocle, a grey suit and a bow tie.
vb::ModelDefinition GentleMan() {
  Canvas c(kFigX, kFigY, kFigZ);
  const Paint skin = Mat(0xf0c6a0, 0.04f), suit = Mat(0x4a4f5e, 0.04f), trousers = Mat(0x35384a, 0.05f),
              black = Mat(0x1e1e24, 0.04f), shirt = Solid(0xf8f8f4), hair = Mat(0x9a9aa2, 0.05f),
              moustache = Mat(0x4a3322, 0.04f), gold = Solid(0xe7b93a);
  Look k{skin, suit, suit, Solid(0xf4f4f4), trousers, black};
  Body(c, k);
  // Shirt front in a V, a red bow tie, a watch chain, coat tails at the back.
  c.Paint(B(7, 6, 7, 9, 11, 8) | B(6, 9, 7, 10, 11, 8), shirt);
  c.Add(B(6, 10, 8, 10, 11, 9) - B(7, 10, 8, 9, 11, 9), Solid(0xc8202b));
  c.Add(B(7, 10, 8, 9, 11, 9), Solid(0x9a1620));
  c.Paint(B(9, 7, 7, 11, 8, 8), gold);
  c.Add(B(5, 3, 3, 11, 6, 4), suit);
  // Grey hair at the back and over the ears, a curled moustache, a monocle on the right eye.
  c.Add(B(4, 12, 1, 12, 17, 2), hair);
  c.Paint(B(4, 12, 2, 12, 17, 4) | BothSides(4, 13, 4, 5, 16, 6), hair);
  Eyes(c, 14, 1, 1);
  c.Add(B(5, 12, 10, 11, 13, 11) | BothSides(4, 13, 10, 5, 14, 11), moustache);
  c.Add(B(8, 13, 10, 11, 16, 11) - B(9, 14, 10, 10, 15, 11), gold);
  c.Add(B(7, 13, 10, 9, 14, 11), Mat(0xe0a884, 0.03f));
  // Top hat: a wide brim, a tall crown with a red band.
  c.Add(B(3, 17, 1, 13, 18, 11), black);
  c.Add(B(5, 18, 3, 11, 22, 9), black);
  c.Paint(B(5, 18, 3, 11, 19, 9), Solid(0xa8182a));
  return Figure(c, 7);
}

// "Girl": blonde pigtails with a pink bow, a pink dress with a white collar.
vb::ModelDefinition Girl() {
  Canvas c(kFigX, kFigY, kFigZ);
  const Paint skin = Mat(0xf6cfae, 0.04f), hair = Mat(0xf2c244, 0.06f), dress = Mat(0xf068a8, 0.05f),
              pink = Mat(0xff8cc6, 0.04f), white = Mat(0xffffff, 0.02f);
  Look k{skin, dress, dress, skin, skin, Mat(0xc8202b, 0.04f), true};
  Body(c, k);
  c.Paint(BothSides(5, 0, 4, 7, 3, 8) - BothSides(5, 0, 4, 7, 2, 8), white);  // socks
  // The skirt flares over the knees; a white collar; a heart on the front.
  c.Add(B(4, 2, 3, 12, 6, 9), dress);
  c.Paint(B(4, 2, 3, 12, 3, 9), pink);
  c.Add(B(5, 10, 8, 11, 11, 9), white);
  c.Paint(B(7, 7, 7, 9, 9, 8) | B(6, 8, 7, 10, 9, 8), Solid(0xffffff));
  // Long hair down the back, a fringe, pigtails with pink bobbles, a bow on top.
  c.Add(B(4, 17, 2, 12, 19, 10) | B(3, 9, 1, 13, 18, 4) | BothSides(3, 12, 4, 4, 18, 9), hair);
  Front(c, 4, 16, 12, 18, hair);
  Front(c, 4, 15, 5, 16, hair);
  Front(c, 11, 15, 12, 16, hair);
  c.Add(BothSides(1, 11, 4, 3, 16, 7), hair);
  c.Add(BothSides(1, 15, 4, 3, 16, 7), pink);
  c.Add(B(5, 19, 5, 11, 21, 7) - B(7, 20, 5, 9, 21, 7), Mat(0xff4f9a, 0.04f));
  c.Add(B(7, 19, 5, 9, 20, 7), Solid(0xd62f7a));
  // Big eyes with lashes, pink cheeks, a small smile.
  Eyes(c, 13, 2, 2, 0x3a2a6a);
  Front(c, 4, 14, 5, 15, Solid(0x2a2030));
  Front(c, 11, 14, 12, 15, Solid(0x2a2030));
  Front(c, 4, 12, 5, 13, Solid(0xff9aa8));
  Front(c, 11, 12, 12, 13, Solid(0xff9aa8));
  Front(c, 7, 12, 9, 13, Solid(0xd0506a));
  return Figure(c, 8);
}

// "Lion": golden fur, a big mane around the face, a tufted tail.
vb::ModelDefinition Lion() {
  Canvas c(kFigX, kFigY, kFigZ);
  const Paint fur = Mat(0xeab04c, 0.05f), mane = Mat(0xa94f1c, 0.08f), cream = Mat(0xf8e2b0, 0.03f),
              dark = Solid(0x3a2016);
  Look k{fur, fur, fur, fur, fur, Mat(0xd99a3a, 0.04f)};
  Body(c, k);
  c.Paint(B(6, 5, 7, 10, 10, 8), cream);
  c.Paint(B(5, 5, 4, 11, 6, 8), Mat(0xc8202b, 0.04f));  // champion's belt
  c.Paint(B(7, 5, 7, 9, 6, 8), Solid(0xfad33c));
  // Tail from the back, down and out, a dark tuft.
  c.Add(B(7, 5, 2, 9, 6, 4) | B(7, 2, 1, 9, 6, 2), fur);
  c.Add(B(7, 1, 0, 9, 3, 2), mane);
  // The mane is a ring around the head, ragged at the edge; the face pokes out.
  c.Add(Where([](P p) {
          return p.x >= 2 && p.x < 14 && p.y >= 10 && p.y < 20 && p.z >= 2 && p.z < 8 &&
                 !((p.x < 3 || p.x > 13) && (p.y < 11 || p.y > 19)) &&
                 ((int(p.x) + int(p.y)) % 3 != 0 || (p.x > 3 && p.x < 13 && p.y > 11 && p.y < 19));
        }),
        mane);
  c.Paint(B(4, 11, 8, 12, 18, 10), fur);
  c.Add(BothSides(4, 18, 7, 6, 20, 9), fur);
  c.Paint(BothSides(5, 18, 8, 6, 19, 9), Solid(0xd98a6a));
  // Muzzle, nose, whisker dots, eyes.
  c.Add(B(6, 11, 10, 10, 14, 11), cream);
  c.Add(B(7, 13, 11, 9, 14, 12), dark);
  c.Paint(B(6, 12, 10, 7, 13, 11) | B(9, 12, 10, 10, 13, 11), Mat(0xc9a06a, 0.03f));
  Front(c, 7, 11, 9, 12, Solid(0xc0505a));
  Eyes(c, 14, 2, 2, 0x2a1a10);
  Front(c, 5, 16, 7, 17, mane);
  Front(c, 9, 16, 11, 17, mane);
  return Figure(c, 9);
}

// "Penguin": black back, white front, orange beak and feet, a red scarf.
vb::ModelDefinition Penguin() {
  Canvas c(kFigX, kFigY, kFigZ);
  const Paint black = Mat(0x262b36, 0.05f), white = Mat(0xf6f6f2, 0.03f), orange = Mat(0xf59a1e, 0.04f),
              scarf = Mat(0xd8302c, 0.05f);
  // A round body with short legs and wide flat feet.
  c.Add(BothSides(5, 1, 5, 7, 3, 7), orange);
  c.Add(BothSides(4, 0, 4, 7, 1, 10), orange);
  c.Add(B(4, 3, 3, 12, 11, 9) - (B(4, 3, 3, 12, 4, 4) | B(4, 3, 8, 12, 4, 9)), black);
  c.Paint(B(5, 3, 8, 11, 10, 9), white);
  c.Add(B(6, 4, 9, 10, 9, 10), white);
  // Flippers where the arms are, a little out from the body.
  c.Add(BothSides(2, 5, 5, 4, 10, 7) - BothSides(2, 5, 5, 3, 7, 7), black);
  c.Add(B(4, 11, 2, 12, 18, 10), black);
  // White face mask in a heart shape, beak, eyes, rosy cheeks.
  Front(c, 5, 11, 11, 16, white);
  Front(c, 4, 12, 5, 15, white);
  Front(c, 11, 12, 12, 15, white);
  Front(c, 7, 15, 9, 16, black);
  c.Add(B(7, 12, 10, 9, 14, 11) | B(7, 12, 11, 9, 13, 12), orange);
  Eyes(c, 14, 1, 2, 0x111418);
  Front(c, 5, 12, 6, 13, Solid(0xffa0b0));
  Front(c, 10, 12, 11, 13, Solid(0xffa0b0));
  // Scarf round the neck, its end hanging at the side; a bobble hat.
  c.Add(B(3, 10, 2, 13, 11, 10), scarf);
  c.Add(B(10, 6, 9, 12, 10, 10), scarf);
  c.Paint(B(10, 6, 9, 12, 7, 10), Solid(0xf8f0e0));
  c.Add(B(4, 18, 3, 12, 19, 9), [](P p) { return int(p.x) % 2 ? Hex(0x2f7fd0) : Hex(0xf6f6f2); });
  c.Add(B(5, 19, 4, 11, 20, 8), Mat(0x2f7fd0, 0.04f));
  c.Add(B(7, 20, 5, 9, 22, 7), Mat(0xf6f6f2, 0.03f));
  return Figure(c, 10);
}

// ---- the weapons, in Weapon order; handle cells x 4..5, z 1..2 ----

Shape WB(int x0, int y0, int z0, int x1, int y1, int z1) { return B(x0, y0, z0, x1, y1, z1); }

// A round-ish bar of 4 x 4 cells (its corners cut) from y0 to y1.
Shape Round4(int y0, int y1) { return WB(3, y0, 0, 7, y1, 4) - (WB(3, y0, 0, 4, y1, 1) | WB(6, y0, 0, 7, y1, 1) | WB(3, y0, 3, 4, y1, 4) | WB(6, y0, 3, 7, y1, 4)); }

vb::ModelDefinition Weapon(Canvas& c, int n) { return c.ToModel("Weapon" + std::to_string(n), false); }

// "Bat": a wooden baseball bat with a taped grip and a red band.
vb::ModelDefinition Bat() {
  Canvas c(kWeaponX, kWeaponY, kWeaponZ);
  const Paint wood = Mat(0xd2995a, 0.05f), tape = Mat(0x2b2c36, 0.06f);
  c.Add(Round4(0, 1), Mat(0x8a5a30, 0.05f));
  c.Add(WB(4, 1, 1, 6, 8, 3), [&](P p) { return p.y < 6 ? tape(p) : wood(p); });
  c.Add(Round4(8, 15), wood);
  c.Add(WB(4, 7, 0, 6, 8, 4) | WB(3, 7, 1, 7, 8, 3), wood);
  c.Add(WB(4, 15, 0, 6, 16, 4) | WB(3, 15, 1, 7, 16, 3), wood);
  c.Paint(Round4(11, 12), Mat(0xc8202b, 0.03f));
  return Weapon(c, 1);
}

// "Golden Slap": a golden open hand on a leather-wrapped handle.
vb::ModelDefinition GoldenSlap() {
  Canvas c(kWeaponX, kWeaponY, kWeaponZ);
  const Paint gold = Mat(0xf7c21c, 0.05f), shine = Mat(0xffe680, 0.03f), deep = Mat(0xc8901a, 0.04f);
  c.Add(WB(4, 0, 1, 6, 7, 3), [](P p) { return int(p.y) % 2 ? Hex(0x8a2b1e) : Hex(0x5a1c14); });
  c.Add(WB(3, 6, 0, 7, 8, 4), deep);  // cuff
  c.Add(WB(2, 8, 1, 8, 12, 3), gold);  // palm
  // Three cartoon fingers, the middle one longest, and a thumb out to the side.
  c.Add(WB(2, 12, 1, 3, 15, 3) | WB(4, 12, 1, 5, 16, 3) | WB(6, 12, 1, 7, 15, 3) | WB(7, 12, 1, 8, 13, 3), gold);
  c.Add(WB(8, 9, 1, 9, 11, 3) | WB(9, 10, 1, 10, 12, 3), gold);
  c.Paint(WB(2, 10, 2, 4, 12, 3) | WB(4, 14, 2, 5, 16, 3), shine);
  return Weapon(c, 2);
}

// "Ice Slap": a blade of ice with a frosted guard and icicle spikes.
vb::ModelDefinition IceSlap() {
  Canvas c(kWeaponX, kWeaponY, kWeaponZ);
  const Paint ice = Mat(0xa6e4ff, 0.05f, 3), core = Mat(0x5ab4ee, 0.05f), frost = Mat(0xf2fbff, 0.02f);
  c.Add(WB(4, 0, 1, 6, 5, 3), [](P p) { return int(p.y) % 2 ? Hex(0x1f4a8a) : Hex(0x2f6ac0); });
  c.Add(WB(3, 0, 0, 7, 1, 4) - (WB(3, 0, 0, 4, 1, 1) | WB(6, 0, 3, 7, 1, 4)), frost);
  c.Add(WB(1, 5, 1, 9, 6, 3) | WB(0, 6, 1, 2, 7, 3) | WB(8, 6, 1, 10, 7, 3) | WB(3, 4, 0, 7, 6, 4), frost);
  c.Add(WB(3, 6, 1, 7, 13, 3) | WB(4, 13, 1, 6, 15, 3) | WB(4, 15, 1, 5, 16, 3), ice);
  c.Paint(WB(4, 6, 1, 6, 13, 3), core);
  c.Paint(WB(3, 6, 1, 4, 13, 3) | WB(4, 13, 1, 5, 16, 3), frost);
  c.Add(WB(2, 9, 1, 3, 11, 3) | WB(7, 11, 1, 8, 13, 3) | WB(1, 10, 1, 2, 11, 2), ice);
  return Weapon(c, 3);
}

// "Vine Slap": a wooden club wound round with a vine, leaves and a flower.
vb::ModelDefinition VineSlap() {
  Canvas c(kWeaponX, kWeaponY, kWeaponZ);
  const Paint wood = Mat(0x8c5a2e, 0.07f), vine = Mat(0x3f9a36, 0.06f), leaf = Mat(0x6fcf4a, 0.05f);
  c.Add(WB(4, 0, 1, 6, 8, 3), wood);
  c.Add(Round4(7, 15) | WB(4, 15, 1, 6, 16, 3), wood);
  // The vine climbs the club in a spiral: one side face after another.
  c.Paint(Where([](P p) {
            int y = int(p.y);
            float a = std::atan2(p.z - 2, p.x - 5);
            int turn = int(std::floor((a + kPi) / (2 * kPi) * 4));
            return (y + turn) % 4 == 0;
          }),
          vine);
  c.Add(WB(2, 9, 1, 3, 10, 3) | WB(1, 10, 1, 3, 11, 2) | WB(7, 12, 1, 8, 13, 3) | WB(7, 13, 2, 9, 14, 3) |
            WB(4, 5, 3, 6, 6, 4) | WB(5, 6, 3, 7, 7, 4),
        leaf);
  c.Add(WB(4, 14, 3, 6, 16, 4), Solid(0xff6fae));
  c.Paint(WB(4, 15, 3, 5, 16, 4), Solid(0xffe14a));
  return Weapon(c, 4);
}

// "Infinity Slap": a golden gauntlet fist with six coloured stones.
vb::ModelDefinition InfinitySlap() {
  Canvas c(kWeaponX, kWeaponY, kWeaponZ);
  const Paint gold = Mat(0xe8b02a, 0.05f), dark = Mat(0xb07818, 0.04f), violet = Mat(0x6b3fc0, 0.05f);
  c.Add(WB(4, 0, 1, 6, 6, 3), violet);
  c.Add(WB(3, 0, 0, 7, 1, 4), dark);
  c.Add(WB(2, 6, 0, 8, 9, 4), dark);   // cuff
  c.Add(WB(2, 9, 0, 8, 13, 4), gold);  // back of the hand
  c.Add(WB(2, 13, 1, 8, 15, 4), gold);  // curled fingers
  c.Add(WB(1, 10, 1, 2, 13, 3), gold);  // thumb
  c.Paint(WB(2, 13, 3, 8, 15, 4), [](P p) { return int(p.x) % 2 ? Hex(0xf2c440) : Hex(0xd49a22); });
  const uint32_t stones[] = {0xe0302a, 0x3f7fe0, 0xa04ae0, 0x3fcf5a, 0xffd23c, 0xff8a1c};
  const int knuckles[] = {2, 3, 6, 7};
  for (int i = 0; i < 4; ++i) c.Paint(WB(knuckles[i], 14, 3, knuckles[i] + 1, 15, 4), Solid(stones[i]));
  c.Paint(WB(4, 10, 3, 6, 12, 4), Solid(stones[4]));  // the big one on the back of the hand
  c.Paint(WB(1, 11, 2, 2, 12, 3), Solid(stones[5]));
  return Weapon(c, 5);
}

// "Cosmic Slap": a hammer whose head is a piece of the night sky.
vb::ModelDefinition CosmicSlap() {
  Canvas c(kWeaponX, kWeaponY, kWeaponZ);
  const Paint steel = Mat(0xc8d0dc, 0.04f), wrap = Mat(0x4a2a8a, 0.05f);
  c.Add(WB(4, 0, 1, 6, 11, 3), [&](P p) { return p.y < 6 && int(p.y) % 2 ? wrap(p) : steel(p); });
  c.Add(WB(3, 0, 0, 7, 1, 4), steel);
  c.Add(WB(0, 11, 0, 10, 16, 4), [](P p) {
    uint32_t h = Hash(p, 41) % 23;
    if (h == 0) return Hex(0xfff6c8);
    if (h == 1) return Hex(0x9fe8ff);
    float t = (p.x - 0.5f) / 9;  // violet to deep blue along the head
    return Color32(uint8_t(70 - 40 * t), uint8_t(30 + 10 * t), uint8_t(130 + 40 * t), 255);
  });
  // Glowing rings at both faces, a star on the front.
  c.Paint(WB(0, 11, 0, 1, 16, 4) | WB(9, 11, 0, 10, 16, 4), Solid(0x5fe6ff));
  c.Paint(WB(0, 12, 1, 1, 15, 3) | WB(9, 12, 1, 10, 15, 3), Solid(0x2a1a5a));
  c.Paint(WB(4, 12, 3, 6, 15, 4) | WB(3, 13, 3, 7, 14, 4), Solid(0xffd23c));
  c.Add(WB(4, 10, 0, 6, 11, 4) | WB(3, 10, 1, 7, 11, 3), steel);
  return Weapon(c, 6);
}

bool Write(const vb::ModelDefinition& m, const std::string& dir) {
  std::string error;
  std::vector<uint8_t> bytes = vb::WriteVox(m, &error);
  const std::string path = dir + "/" + m.name + ".vox";
  if (bytes.empty() || !vb::SaveVoxFile(path, bytes, &error)) {
    std::fprintf(stderr, "%s: %s\n", m.name.c_str(), error.c_str());
    return false;
  }
  std::printf("%-12s %2d x %2d x %2d  %5zu voxels  -> %s\n", m.name.c_str(), m.sizeX, m.sizeY, m.sizeZ,
              m.bits.size(), path.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : "assets/models";
  const std::string chars = dir + "/Characters", weapons = dir + "/Weapons";
  std::error_code ec;
  std::filesystem::create_directories(chars, ec);
  std::filesystem::create_directories(weapons, ec);
  int failures = 0;
  for (const vb::ModelDefinition& m : {Salvage(), Boy(), Chicken(), Clown(), CrabClown(), Fox(), GentleMan(), Girl(),
                                       Lion(), Penguin()})
    failures += !Write(m, chars);
  for (const vb::ModelDefinition& m : {Bat(), GoldenSlap(), IceSlap(), VineSlap(), InfinitySlap(), CosmicSlap()})
    failures += !Write(m, weapons);
  return failures ? 1 : 0;
}
