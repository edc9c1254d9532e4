// A computer player whose hooks do nothing and return 0: the base of test players that record or
// script only the hooks a test is about.
#pragma once

#include "Qelt/core/aibase.h"

// A test player derives from this class and overrides the hooks it wants to watch. The hooks left
// alone answer 0 without reading their arguments or changing any state, so nothing they do can
// show up in the test's results.
class TSilentAi : public TAiBase {
  ZEVRA_TYPE(TSilentAi, TAiBase)

  int ConditionalCallOnTick() override { return 0; }
  // The override keyword guards these stubs: when a hook in TAiBase changes its parameters, this
  // class stops compiling instead of quietly declaring a new function beside the changed hook.
  int CallOnLoadState() override { return 0; }
  int CallOnSaveState() override { return 0; }
  int CallOnLoad() override { return 0; }
  int CallOnSave() override { return 0; }
  // The parameters are unnamed because nothing reads them; an override that records them has to
  // repeat the same types in the same order.
  int CallOnRealtimeSecond(int) override { return 0; }
  int CallOnMinute(int) override { return 0; }
  int CallOnChat(int, const String&) override { return 0; }
  int CallOnProgrammeLicenceAuctionGetOutbid(const ObjectPtr&, int, int) override { return 0; }
  int CallOnProgrammeLicenceAuctionWin(const ObjectPtr&, int) override { return 0; }
  int CallOnBossCalls(double) override { return 0; }
  int CallOnBossCallsForced() override { return 0; }
  int CallOnPublicAuthoritiesStopXRatedBroadcast() override { return 0; }
  int CallOnPublicAuthoritiesConfiscateProgrammeLicence(const ObjectPtr&, const ObjectPtr&) override {
    return 0;
  }
  int CallOnAchievementCompleted(const ObjectPtr&) override { return 0; }
  int CallOnWonAward(const ObjectPtr&) override { return 0; }
  int CallOnLeaveRoom(int) override { return 0; }
  int CallOnReachTarget(const ObjectPtr&) override { return 0; }
  int CallOnReachRoom(int) override { return 0; }
  int CallOnBeginEnterRoom(int, int) override { return 0; }
  int CallOnEnterRoom(int) override { return 0; }
  int CallOnDayBegins() override { return 0; }
  int CallOnGameBegins() override { return 0; }
  int CallOnInit() override { return 0; }
  int CallOnMoneyChanged(int, int, const ObjectPtr&) override { return 0; }
  int CallOnMalfunction() override { return 0; }
  int CallOnPlayerGoesBankrupt(int) override { return 0; }
};
