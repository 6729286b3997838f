/*
 * Turns the running game into text and the text into a 64-bit number. Describe reaches the game
 * manager and the system service through Main's static accessors, Digest hashes the text it
 * returns, and DigestHex formats the hash. Nothing is cached, so each call walks the live objects
 * again. Because the hash covers the text itself, a change of wording, order or spacing here
 * changes the digest of an unchanged game.
 */
#include "game/loop/GameState.h"

#include <cstdio>
#include <sstream>

#include "framework/hypercasual/SaveData.h"
#include "framework/hypercasual/SystemService.h"
#include "game/board/ColorSet.h"
#include "game/board/Level.h"
#include "game/board/Stickable.h"
#include "game/board/Tape.h"
#include "game/containers/Match3Controller.h"
#include "game/containers/TapeContainer.h"
#include "game/containers/TapeRoll.h"
#include "game/containers/TemporaryTapeContainer.h"
#include "game/loop/GameManager.h"
#include "game/loop/Main.h"

namespace Pellora {
namespace {

const char* ColorName(const ColorSet* c) {
  return c ? c->Name().c_str() : "-";
}

}  // namespace

std::string GameState::Describe() {
  std::ostringstream out;
  GameManager* game = Main::GameManager();
  if (!game)
    return "no game\n";
  const PlayData& data = game->PlayData();
  out << "play data: version " << data.dataVersion << ", level " << data.levelIndex << ", se "
      << data.seEnabled << "\n";
  out << "finished levels: " << game->FinishedLevelCount() << "\n";
  out << "player settings: " << kelvo::JsonUtility::ToJson(game->Settings()) << "\n";
  if (Level* level = game->CurrentLevel()) {
    // The state is written as its enumerator's number, so reordering the enumerators changes the
    // digest as well.
    out << "level " << level->LevelIndex() << ": state " << static_cast<int>(level->CurrentState())
        << "\n";
    for (const kelvo::Ref<Tape>& ref : level->Tapes()) {
      if (Tape* tape = ref.Get())
        out << "tape " << tape->Id() << ": " << ColorName(tape->ColorSet())
            << (tape->Removed()    ? " removed"
                : tape->Removing() ? " removing"
                                   : "")
            << "\n";
      else
        out << "tape gone\n";
    }
    int removed = 0;
    for (const kelvo::Ref<Stickable>& ref : level->Stickables()) {
      // A handle whose object is gone is not counted as removed, yet it still counts in size()
      // below: ten handles, three removed and one gone, print "stickables: 10, removed 3".
      if (const Stickable* s = ref.Get(); s && s->Removed())
        ++removed;
    }
    out << "stickables: " << level->Stickables().size() << ", removed " << removed << "\n";
  } else {
    out << "no level\n";
  }
  if (Match3Controller* boxes = game->Match3Controller()) {
    for (const Match3Controller::Entry& e : boxes->TapeContainers()) {
      if (const TapeContainer* box = e.box.Get())
        out << "box " << e.positionIndex << ": " << ColorName(box->ColorSet()) << " "
            << box->TapeCount() << "+" << box->ReservedCount() << (box->Locked() ? " locked" : "")
            << "\n";
    }
    out << "to come:";
    for (const ColorSet* c : boxes->RemainContainerColorSets())
      out << " " << ColorName(c);
    out << "\n";
    if (TemporaryTapeContainer* holder = boxes->temporaryTapeContainer.Get()) {
      out << "holder: " << holder->ReservedCount() << " promised;";
      for (const kelvo::Ref<TapeRoll>& roll : holder->tapeRolls)
        out << " " << (roll ? ColorName(roll->ColorSet()) : "gone");
      out << "\n";
    }
  }
  if (Orvik::HyperCasual::SystemService* service = Main::SystemService()) {
    if (const Orvik::HyperCasual::SaveData* saved = service->GetSaveData())
      out << "service settings: " << saved->ToJson() << "\n";
  }
  return out.str();
}

std::uint64_t GameState::Digest() {
  std::uint64_t h = 14695981039346656037ull;
  for (const char c : Describe()) {
    // Where char is signed, a byte above 127 would be sign-extended without this cast and disturb
    // the upper 56 bits too, giving another digest than on platforms with unsigned char. The
    // product below wraps modulo 2^64, as the hash needs.
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

std::string GameState::DigestHex() {
  // Sixteen digits and the terminating zero. The format pads on the left, so a hash of 0xab gives
  // fourteen zeros and then "ab".
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(Digest()));
  return text;
}

}  // namespace Pellora
