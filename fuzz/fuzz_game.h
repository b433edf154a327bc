// A small game held in memory for the turn-file fuzz targets and their seed files: two kingdoms with
// players, troops, routes, zones, sightings, reports and messages, so that the records of a file meet
// real rows.
#pragma once

#include <string>

#include "core/database/session.h"
#include "core/platform/random.h"
#include "core/platform/ui.h"

namespace skar::fuzz {

class QuietUi : public Ui {
  public:
    Answer Message(std::string_view, Icon, std::string_view, Buttons buttons) override {
        return buttons == Buttons::Ok ? Answer::Ok : Answer::No;
    }
    void SetCaption(std::string_view) override {}
    void SetClipboardText(std::string_view) override {}
    void SetBusy(bool) override {}
};

class FuzzGame {
  public:
    FuzzGame();
    Session& session() { return session_; }
    Db& db() { return session_.db(); }

    // Everything kingdom 2 and player 2 own, as text: a file of player 1 must never change it.
    std::string SecondKingdomRows();

  private:
    QuietUi ui_;
    SeededRandom random_{1};
    Session session_{ui_, random_};
};

}  // namespace skar::fuzz
