/*
 * Turns a loaded level into a plain board description that a solver can search without touching
 * scene objects. FromLevel numbers tapes and colours, works out which tapes must go before each
 * tape is free, and reads the box and holder limits from the game settings. Dealt then takes such
 * a model and gives a copy recoloured for one level index, using the palette, deal settings and
 * peel ranks that FromLevel stored.
 */
#include "game/authoring/BoardModel.h"

#include <algorithm>
#include <unordered_map>

#include "game/authoring/BoardState.h"
#include "game/board/ColorSetList.h"
#include "game/board/Level.h"
#include "game/board/Stickable.h"
#include "game/board/Tape.h"
#include "game/loop/GameSettings.h"
#include "game/scene/ContainerBuilder.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/RandomStream.h"

namespace Pellora::Authoring {

// On refusal `error` is set and an empty model returned; on success `error` is left untouched, so
// callers should pass in an empty string and test it afterwards.
BoardModel BoardModel::FromLevel(Level& level, int levelIndex, std::string* error) {
  BoardModel model;
  const auto fail = [&](const std::string& why) {
    if (error)
      *error = why;
    return BoardModel{};
  };

  std::vector<Stickable*> all;
  std::unordered_map<const Stickable*, int> indexOf;
  for (const auto& r : level.Stickables())
    if (Stickable* s = r.Get()) {
      indexOf.emplace(s, static_cast<int>(all.size()));
      all.push_back(s);
    }

  std::unordered_map<std::string, int> colourOf;
  const auto colour = [&](const std::string& name) {
    // The size is read before the name is added, so numbers follow first use: Red, Blue, Red gives
    // 0, 1, 0.
    auto [it, added] = colourOf.emplace(name, static_cast<int>(model.colourNames.size()));
    if (added)
      model.colourNames.push_back(name);
    return it->second;
  };
  // Boxes are numbered before tapes; Dealt keeps the same order.
  for (const ColorSet* set : level.ContainerColorSets())
    model.sequence.push_back(colour(set ? set->Name() : std::string("?")));

  // Tape numbers, in stacking order.
  std::vector<int> tapeOf(all.size(), -1);
  for (std::size_t i = 0; i < all.size(); ++i)
    if (auto* tape = dynamic_cast<Tape*>(all[i])) {
      // Checked before the tape is added, because its number must fit in a TapeSet.
      if (static_cast<int>(model.tapes.size()) >= TapeSet::kMax)
        return fail("more than " + std::to_string(TapeSet::kMax) + " tapes");
      tapeOf[i] = static_cast<int>(model.tapes.size());
      TapeInfo info;
      info.name = tape->gameObject().Name();
      info.order = tape->Order();
      const ColorSet* set = tape->ColorSet();
      // A tape without a colour set counts its object name as its colour.
      info.colour = colour(set ? set->Name() : info.name);
      model.tapes.push_back(std::move(info));
    }
  if (static_cast<int>(model.colourNames.size()) > BoardState::kMaxHolder)
    return fail("more than " + std::to_string(BoardState::kMaxHolder) + " colours");

  // What makes each stickable gone: a tape is gone when it is itself removed; a picture when
  // something lay over it and all of that is gone. Links point up the stack, so walk down.
  std::vector<TapeSet> gone(all.size());
  // Marks pictures that can never go: those with nothing over them, and those lying under such a
  // picture.
  std::vector<bool> never(all.size(), false);
  const auto over = [&](std::size_t i, TapeSet& need, bool& stuck) {
    for (const auto& r : all[i]->OverStickables()) {
      auto it = indexOf.find(r.Get());
      if (it == indexOf.end())
        continue;
      // Complete already, since whatever lies over `i` has a higher index. With tape 0 at the
      // bottom, a picture on it and tape 1 on top, the picture is gone with {1}, so tape 0 needs
      // {1}.
      need.Unite(gone[it->second]);
      stuck = stuck || never[it->second];
    }
  };
  for (std::size_t i = all.size(); i-- > 0;) {
    if (tapeOf[i] >= 0) {
      // Only the tape itself, not what it needs: `need` lists direct blockers, and each of those
      // carries its own.
      gone[i].Add(tapeOf[i]);
      TapeInfo& info = model.tapes[tapeOf[i]];
      over(i, info.need, info.stuck);
    } else {
      bool stuck = all[i]->OverStickables().empty();
      over(i, gone[i], stuck);
      never[i] = stuck;
    }
  }

  // The deal follows the level's peel order over its live tapes.
  std::vector<Tape*> live;
  for (const auto& r : level.Tapes())
    if (Tape* t = r.Get())
      live.push_back(t);
  std::unordered_map<const Tape*, int> rankOf;
  const std::vector<Tape*> peel = Level::PeelOrder(live);
  for (std::size_t i = 0; i < peel.size(); ++i)
    rankOf.emplace(peel[i], static_cast<int>(i));
  for (std::size_t i = 0; i < all.size(); ++i)
    if (tapeOf[i] >= 0)
      if (auto it = rankOf.find(dynamic_cast<Tape*>(all[i])); it != rankOf.end())
        model.tapes[tapeOf[i]].peelRank = it->second;
  if (!live.empty() && live.front()->colorSetList)
    for (const ColorSet& set : live.front()->colorSetList->All())
      model.palette.push_back(set.Name());
  // Hand-coloured levels and levels without a palette keep their authored colours.
  model.randomized = GameSettings::Randomize() && !level.manualColor && !model.palette.empty();
  model.dealSettings = ColourDeal::FromGameSettings();

  const int slots = ContainerBuilder::kSlotCount;
  model.openBoxes = std::clamp(GameSettings::TapeContainerCount(), 0, slots);
  model.holderCapacity =
      std::clamp(GameSettings::TemporaryTapeContainerCapacity(), 0, ContainerBuilder::kHolderRolls);
  // `levelIndex` counts from 0 and the unlock level from 1: with unlock level 5, index 4 is the
  // first to get the remaining slots. The clamp above keeps the difference from going negative.
  model.lockedBoxes =
      levelIndex + 1 >= GameSettings::ExtraContainerUnlockLevel() ? slots - model.openBoxes : 0;
  return model;
}

// Returns an unchanged copy when the level is not randomized or the deal fails.
BoardModel BoardModel::Dealt(int levelIndex) const {
  if (!randomized)
    return *this;
  // Seeded by the level index alone, so the same index repeats the same deal.
  kelvo::RandomStream random(levelIndex);
  ColourDeal deal;
  if (!deal.Deal(TapeCount(), static_cast<int>(palette.size()), dealSettings, random))
    return *this;
  BoardModel out = *this;
  // Colours numbered in order of first use, as FromLevel numbers them.
  out.colourNames.clear();
  std::vector<int> indexOf(palette.size(), -1);
  const auto colour = [&](int set) {
    // -1 marks a palette entry not used yet. Boxes dealt 2, 0, 2 become colours 0, 1, 0, and an
    // entry that is never dealt gets no number.
    int& i = indexOf[static_cast<std::size_t>(set)];
    if (i < 0) {
      i = static_cast<int>(out.colourNames.size());
      out.colourNames.push_back(palette[static_cast<std::size_t>(set)]);
    }
    return i;
  };
  out.sequence.clear();
  for (const int box : deal.boxes)
    out.sequence.push_back(colour(box));
  for (TapeInfo& t : out.tapes) {
    // The deal lists tapes in peel order while `out.tapes` is in stacking order; the rank links
    // the two.
    t.colour = colour(deal.tapes[static_cast<std::size_t>(t.peelRank)]);
    t.name = std::string(Tape::prefix) + out.colourNames[static_cast<std::size_t>(t.colour)];
  }
  return out;
}

}  // namespace Pellora::Authoring
