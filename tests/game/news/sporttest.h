// The fixture of the sports tests: the content fixture with the sports modules initialised and a
// record of the sports events.
#pragma once

#include <vector>

#include "Qelt/core/eventmanager.h"
#include "game/content/contenttest.h"
#include "game/news/sportkinds.h"

class SportTest : public GameContentTest {
 protected:
  SportTest() { InitModuleNewsEventSportCollection(); }

  // Records "trigger" or "trigger:part" of each of the league's events, in order.
  void RecordLeagueEvents() {
    for (const char16_t* trigger :
         {u"SportLeague.StartSeason", u"SportLeague.FinishSeason", u"SportLeague.StartSeasonPart",
          u"SportLeague.FinishSeasonPart", u"SportLeague.RunMatch", u"SportLeague.FinishMatchGroup"}) {
      EventManager().registerListenerFunction(trigger, [this](TEventBase& event) {
        String entry = event.getTrigger();
        if (!event.GetData()->Get(u"part").IsNull())
          entry += u":" + IntToText(event.GetData()->GetInt(u"part"));
        events.push_back(entry);
        return 1;
      });
    }
  }

  std::vector<String> events;
};
