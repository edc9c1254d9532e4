/*
 * Puts a licence on air as a full programme or as a trailer and books what the broadcast brings.
 * Create ties licence, data and owner together; from then on usedAsType picks the branch the
 * broadcast methods take. BeginBroadcasting resets the peak audience quote, BreakBroadcasting and
 * FinishBroadcasting raise it, and the peak then decides how much topicality a finished programme
 * loses. The attraction methods only read data, licence and configuration. Both uses meet in the
 * trailer bonus kept in the data: a trailer's end raises it, GetTrailerMod reads it and a
 * programme's end removes it.
 */
#include "game/programming/programme.h"

#include <algorithm>
#include <cmath>

#include "Qelt/core/data.h"
#include "Qelt/core/logger.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gameconstants.h"
#include "game/base/playerfinance.h"
#include "game/broadcast/advertisement.h"
#include "game/broadcast/broadcast.h"
#include "game/broadcast/broadcastmanager.h"
#include "game/broadcast/genredefinition.h"
#include "game/broadcast/popularity.h"
#include "game/broadcast/publicimage.h"
#include "game/content/personpopularity.h"
#include "game/content/programmeperson.h"
#include "game/content/programmepersonbase.h"
#include "game/programming/programmingevents.h"

namespace {

using MaterialType = ZVRBroadcastMaterialType;
using DataFlag = ZVRProgrammeDataFlag;
using Audience = std::shared_ptr<TAudience>;

constexpr StringView kFrameLine = u"===========";

// Gives a new object on each call, so callers may multiply or cut the result in place. 1 is the
// neutral start for factors, 0 for bonuses.
Audience Filled(float value) {
  auto audience = std::make_shared<TAudience>();
  audience->InitValue(value, value);
  return audience;
}

// The flags whose definitions weigh in, in the order they are asked for.
constexpr int32_t kDefinedFlags[] = {DataFlag::LIVE,   DataFlag::ANIMATION, DataFlag::CULTURE,
                                     DataFlag::CULT,   DataFlag::TRASH,     DataFlag::BMOVIE,
                                     DataFlag::XRATED, DataFlag::SCRIPTED,  DataFlag::PAID};

// The attraction's base or final values; the attraction's own values where it has none.
Audience BaseOf(const std::shared_ptr<TAudienceAttraction>& a) {
  // This is the attraction's own object and not a copy. Callers that want to change the values
  // must call Copy() first, as GetAudienceFlowBonusIntern does.
  return a->BaseAttraction ? a->BaseAttraction : std::static_pointer_cast<TAudience>(a);
}
Audience FinalOf(const std::shared_ptr<TAudienceAttraction>& a) {
  return a->FinalAttraction ? a->FinalAttraction : std::static_pointer_cast<TAudience>(a);
}

// Calls value(gender, group) for the seven base groups, women then men, and stores the result in
// out.
template <class Value>
void ForEachGroup(TAudience& out, Value value) {
  for (int32_t gender : {ZVRPersonGender::FEMALE, ZVRPersonGender::MALE}) {
    for (int32_t index = 1; index <= ZVRTargetGroup::baseGroupCount; ++index) {
      // Group indexes run from 1, and GetAtIndex turns them into the group value that
      // SetGenderValue and GetGenderValue take. With two genders and seven base groups, value is
      // called 14 times.
      const int32_t group = ZVRTargetGroup::GetAtIndex(index);
      out.SetGenderValue(group, value(gender, group), gender);
    }
  }
}

}  // namespace

// Creation ----------------------------------------------------------------------------------------

void TProgramme::LogFrame(StringView function, StringView message) {
  // Only logs. Whether to go on is up to the caller: Create carries on with an unowned licence but
  // gives up on a header licence.
  TLogger::Log(function, kFrameLine, LOG_ERROR);
  TLogger::Log(function, message, LOG_ERROR);
  TLogger::Log(function, kFrameLine, LOG_ERROR);
}

std::shared_ptr<TProgramme> TProgramme::Create(const ProgrammeLicencePtr& licence) {
  if (!licence) return nullptr;
  auto programme = std::make_shared<TProgramme>();
  programme->licence = licence;
  const String title = u"\"" + licence->GetTitle() + u"\"";
  // The -1 asks for any player rather than a particular one.
  if (!licence->IsOwnedByPlayer(-1)) {
    LogFrame(u"TProgramme.Create", u"Creating programme " + title +
                                       u" of licence not owned by a player! Report to developers asap.");
  }
  if (licence->GetSubLicenceCount() > 0) {
    LogFrame(u"TProgramme.Create",
             u"Creating programme " + title + u" of header licence! Report to developers asap.");
    return nullptr;
  }
  // Revenue, audience statistics, image changes and the trailer bonus are later booked under this
  // owner, so it has to be set before the programme goes on air.
  programme->SetOwner(licence->owner);
  programme->data = licence->GetData();
  if (!programme->data) return nullptr;
  programme->setMaterialType(MaterialType::PROGRAMME);
  // A new programme starts out as a full broadcast. To run as a trailer, usedAsType must be
  // ADVERTISEMENT before BeginBroadcasting, because begin, revenue and finish each branch on it.
  programme->setUsedAsType(MaterialType::PROGRAMME);
  return programme;
}

String TProgramme::GenerateGUID() const { return u"broadcastmaterial-programme-" + IntToText(id); }

// Identity ----------------------------------------------------------------------------------------

bool TProgramme::SourceHasBroadcastFlag(int32_t flag) { return licence && licence->hasBroadcastFlag(flag); }
bool TProgramme::IsControllable() { return licence && licence->IsControllable(); }
// Create never returns a programme without data, but one constructed directly has none. The
// getters therefore fall back to neutral answers: 0, an empty string, no definition, or 1 for a
// factor.
int32_t TProgramme::GetProgrammeFlags() { return data ? data->flags : 0; }
float TProgramme::GetQuality() { return data ? data->GetQuality() : 0.0f; }

int32_t TProgramme::GetBlocks(int32_t broadcastType) {
  if (broadcastType == 0) broadcastType = usedAsType;
  return licence ? licence->GetBlocks(broadcastType) : 1;
}

String TProgramme::GetTitle() { return data ? data->GetTitle() : String(); }
String TProgramme::GetDescription() { return data ? data->GetDescription() : String(); }
int32_t TProgramme::GetReferenceID() { return licence ? licence->GetReferenceID() : 0; }
std::shared_ptr<TBroadcastMaterialSource> TProgramme::GetSource() { return licence; }

bool TProgramme::HasSource(const ObjectPtr& object) {
  // Compares object identity: another licence object for the same programme does not count as the
  // source. A null object or one of another type goes to the base class.
  if (std::dynamic_pointer_cast<TProgrammeLicence>(object)) return object == licence;
  return TBroadcastMaterialDefaultImpl::HasSource(object);
}

int32_t TProgramme::GetEpisodeNumber() { return licence ? licence->GetEpisodeNumber() : 0; }
int32_t TProgramme::GetEpisodeCount() { return licence ? licence->GetEpisodeCount() : 0; }
bool TProgramme::IsSeries() { return licence && licence->isEpisode(); }

std::shared_ptr<TGenreDefinitionBase> TProgramme::GetGenreDefinition() {
  return data ? data->GetGenreDefinition() : nullptr;
}

// Trailers wear off along the same curve as programmes. It is a separate virtual method, so a
// subclass can change one without the other.
float TProgramme::GetTrailerTopicalityCutModifier(float value) { return GetTopicalityCutModifier(value); }

int32_t TProgramme::ShowSheet(int32_t x, int32_t y, int32_t align) {
  if (!licence) return 0;
  auto extra = TData::Create();
  // The slot is handed over as extra data because the licence itself knows nothing of the day and
  // hour this programme is planned for.
  extra->AddNumber(u"programmedDay", programmedDay).AddNumber(u"programmedHour", programmedHour);
  licence->ShowSheet(x, y, align, usedAsType, owner, extra);
  return 0;
}

// Attraction factors ------------------------------------------------------------------------------

float TProgramme::GetCastMod() {
  if (!data) return 1.0f;
  // A popularity of 0.4 and a fame of 0.2 give 1 + 0.3 + 0.05 = 1.35. The result is not limited
  // here, so a negative popularity pulls it below 1.
  return 1.0f + 0.75f * data->GetCastPopularity() + 0.25f * data->GetCastFame();
}

TBroadcastMaterialDefaultImpl::AudiencePtr TProgramme::GetTargetGroupAttractivityMod() {
  auto mod = Filled(1);
  if (data && data->GetTargetGroups() != 0) {
    auto addressed = Filled(1);
    for (int32_t index = 1; index <= ZVRTargetGroup::count; ++index) {
      const int32_t group = ZVRTargetGroup::GetAtIndex(index);
      // Collected in a factor of its own and multiplied in afterwards. If the licence has a factor
      // of 0.8 for an addressed group, that group ends at 1.25 x 0.8 = 1.0.
      if (data->HasTargetGroup(group)) addressed->ModifyTotalValue(group, 0.25f);
    }
    mod->Multiply(addressed);
  }
  if (licence) {
    if (const auto own = licence->GetTargetGroupAttractivityMod()) mod->Multiply(own);
  }
  return mod;
}

TBroadcastMaterialDefaultImpl::AudiencePtr TProgramme::GetTrailerMod() {
  // Asking does not make a bonus: a missing one counts as 0 everywhere.
  const auto trailer = data ? data->GetTrailerMod(owner, false) : nullptr;
  // The copy keeps callers from changing the bonus stored in the data.
  // FinishBroadcastingAsAdvertisement, in contrast, works on the stored object on purpose.
  return trailer ? trailer->Copy() : Filled(0);
}

float TProgramme::GetGenreMod() {
  return data ? 1.0f * GetAttractivityModifier(u"ProgrammeGenre", owner, data->GetGenre()) : 1.0f;
}

float TProgramme::GetFlagsMod() {
  float mod = 1.0f;
  if (!data) return mod;
  for (int32_t index = 0; index < DataFlag::count; ++index) {
    const int32_t flag = DataFlag::GetAtIndex(index);
    // Each flag that is set contributes its configured modifier, and these multiply: 1.2 and 0.5
    // give 0.6. This goes through the whole flag list, not just the nine in kDefinedFlags.
    if (data->hasFlag(flag)) mod *= GetAttractivityModifier(u"ProgrammeDataFlag", owner, flag);
  }
  return mod;
}

std::vector<std::shared_ptr<TGenreDefinitionBase>> TProgramme::_GetFlagDefinitions() {
  std::vector<std::shared_ptr<TGenreDefinitionBase>> definitions;
  if (!data) return definitions;
  for (int32_t flag : kDefinedFlags) {
    if (!data->hasFlag(flag)) continue;
    // Flags without a definition are dropped here, so the size of the returned list, which the two
    // methods below divide by, counts only the definitions found.
    if (auto definition = GetMovieGenreDefinitionCollection().GetFlag(flag))
      definitions.push_back(definition);
  }
  return definitions;
}

TBroadcastMaterialDefaultImpl::AudiencePtr TProgramme::GetFlagsTargetGroupMod() {
  const auto definitions = _GetFlagDefinitions();
  auto mod = Filled(1);
  // No definitions means a neutral 1, and the early return also keeps the division below from
  // dividing by zero.
  if (definitions.empty()) return mod;
  for (const auto& definition : definitions) {
    if (const auto factor = GetFlagTargetGroupMod(definition)) mod->Multiply(factor);
  }
  // The product is divided by the number of definitions. For a group with factors 1.2 and 1.5 this
  // gives 1.8 / 2 = 0.9; a single definition keeps its factor unchanged, up to the limit of 2.
  mod->DivideFloat(static_cast<float>(definitions.size()));
  mod->CutBordersFloat(0, 2);
  return mod;
}

float TProgramme::GetFlagsPopularityMod() {
  const auto definitions = _GetFlagDefinitions();
  if (definitions.empty()) return 1.0f;
  float mod = 1.0f;
  for (const auto& definition : definitions) mod *= GetFlagPopularityMod(definition);
  // Same rule as for the target groups, with one number for the whole audience: three factors of 2
  // give 8 / 3, about 2.67, which is cut to 2.
  return std::clamp(mod / static_cast<float>(definitions.size()), 0.0f, 2.0f);
}

TBroadcastMaterialDefaultImpl::AudiencePtr TProgramme::GetAudienceFlowBonus(
    int32_t block, const AttractionPtr& attraction, const AttractionPtr& lastMovieBlockAttraction,
    const AttractionPtr& lastNewsBlockAttraction) {
  // The special bonus needs all three attractions and applies to the first block only. If one is
  // missing, or in a later block, the base class decides.
  if (block == 1 && attraction && lastMovieBlockAttraction && lastNewsBlockAttraction) {
    return GetAudienceFlowBonusIntern(lastMovieBlockAttraction, attraction, lastNewsBlockAttraction);
  }
  return TBroadcastMaterialDefaultImpl::GetAudienceFlowBonus(block, attraction, lastMovieBlockAttraction,
                                                             lastNewsBlockAttraction);
}

// Works out a bonus for each gender and group in three steps: a raw value from the viewers kept, a
// scale from the programme's own base attraction, and the genres' flow factor. The cap is applied
// before and after the scaling. Gives null if an attraction is missing.
TBroadcastMaterialDefaultImpl::AudiencePtr TProgramme::GetAudienceFlowBonusIntern(
    const AttractionPtr& lastMovie, const AttractionPtr& current, const AttractionPtr& lastNews) {
  if (!lastMovie || !current || !lastNews) return nullptr;
  const Audience movieFinal = FinalOf(lastMovie);
  const Audience newsFinal = FinalOf(lastNews);
  const Audience currentBase = BaseOf(current);
  auto bonus = Filled(0);
  ForEachGroup(*bonus, [&](int32_t gender, int32_t group) {
    // The audience that stayed through the news.
    const float kept =
        std::min(movieFinal->GetGenderValue(group, gender), newsFinal->GetGenderValue(group, gender));
    const float base = currentBase->GetGenderValue(group, gender);
    // With movie 0.6, news 0.5 and base 0.3, kept is 0.5 and the raw value (0.5 - 0.3) x 0.75 =
    // 0.15. If the programme's base is above what was kept, only 5 percent of the kept audience
    // counts. The raw value is at least 0.05 either way.
    const float value = base <= kept ? (kept - base) * 0.75f : kept * 0.05f;
    return std::max(value, 0.05f);
  });
  auto cap = currentBase->Copy();
  cap->DivideFloat(2);
  auto newsHalf = newsFinal->Copy();
  newsHalf->DivideFloat(2);
  // The cap is half the programme's base or half the news value, whichever is lower, and then held
  // within 0.1 to 0.35. For base 0.3 and news 0.5 that is min(0.15, 0.25) = 0.15.
  cap->CutMaximum(newsHalf);
  cap->CutBordersFloat(0.1f, 0.35f);
  auto scale = currentBase->Copy();
  scale->DivideFloat(2);
  scale->CutBordersFloat(0, 0.6f);
  // The scale runs from 0.6 to 1.2, growing with the base attraction: base 0.3 gives 0.15 + 0.6 =
  // 0.75.
  scale->AddFloat(0.6f);
  Audience flowMod = lastMovie->GenreDefinition
                         ? lastMovie->GenreDefinition->GetAudienceFlowMod(current->GenreDefinition)
                         : nullptr;
  // Without a genre definition or a flow factor the whole bonus becomes 0, including the 0.05
  // minimum set above.
  if (!flowMod) flowMod = Filled(0);
  bonus->CutMaximum(cap);
  bonus->Multiply(scale);
  bonus->Multiply(flowMod);
  // Scale and flow factor can lift the bonus over the cap again, hence the second cut. In the
  // example 0.15 x 0.75 = 0.1125; a flow factor of 2 would make it 0.225, which is cut back to
  // 0.15.
  bonus->CutMaximum(cap);
  return bonus;
}

// Revenue -----------------------------------------------------------------------------------------

void TProgramme::CheckHourlyBroadcastingRevenue(const std::shared_ptr<TAudience>& audience) {
  // Trailers earn nothing here. BreakBroadcasting and FinishBroadcastingAsProgramme both call this
  // method, so using both for the same hour would pay that hour twice.
  if (!audience || !data || usedAsType != MaterialType::PROGRAMME) return;
  // A negative rate counts as 0 and fractions are dropped: 0.25 per viewer with 1001 viewers gives
  // 250. Amounts below 1 book nothing.
  const int64_t revenue =
      static_cast<int64_t>(std::trunc(std::max(0.0f, data->GetPerViewerRevenue()) * audience->GetTotalSum()));
  if (revenue <= 0) return;
  const auto finance = GetPlayerFinance(owner, -1);
  if (!finance) return;
  if (data->hasFlag(DataFlag::PAID)) {
    finance->EarnCallerRevenue(revenue, Self());
  } else {
    finance->EarnSponsorshipRevenue(revenue, Self());
  }
}

// The broadcast cycle -----------------------------------------------------------------------------

float TProgramme::WholeMarketQuote(const std::shared_ptr<TAudienceResult>& result) {
  return result ? result->GetWholeMarketAudienceQuotePercentage(-1) : 0.0f;
}

bool TProgramme::BeginBroadcasting(int32_t day, int32_t hour, int32_t minute, const ObjectPtr& audienceData) {
  TBroadcastMaterialDefaultImpl::BeginBroadcasting(day, hour, minute, audienceData);
  if (data) data->doBeginBroadcast(owner, usedAsType);
  // The peak belongs to a single run. Without this reset a repeat would lose topicality for the
  // audience of an earlier broadcast.
  maxWholeMarketAudiencePercentage = 0;
  if (usedAsType == MaterialType::PROGRAMME) {
    if (const auto statistic = licence ? licence->GetBroadcastStatistic(-1) : nullptr) {
      // The owner's last result is removed before the new one is stored for the current block.
      // ContinueBroadcasting only stores, so the results of the run's earlier blocks stay.
      statistic->RemoveLastAudienceResult(owner);
      statistic->SetAudienceResult(owner, currentBlockBroadcasting,
                                   std::dynamic_pointer_cast<TAudienceResultBase>(audienceData));
    }
    TriggerBroadcastEvent(BroadcastEvent::kProgrammeBeginBroadcasting, Self(), day, hour, minute,
                          audienceData);
  } else if (usedAsType == MaterialType::ADVERTISEMENT) {
    TriggerBroadcastEvent(BroadcastEvent::kProgrammeBeginBroadcastingAsAdvertisement, Self(), day, hour,
                          minute, audienceData);
  }
  return true;
}

bool TProgramme::ContinueBroadcasting(int32_t, int32_t, int32_t, const ObjectPtr& audienceData) {
  if (const auto statistic = licence ? licence->GetBroadcastStatistic(-1) : nullptr) {
    statistic->SetAudienceResult(owner, currentBlockBroadcasting,
                                 std::dynamic_pointer_cast<TAudienceResultBase>(audienceData));
  }
  return true;
}

bool TProgramme::BreakBroadcasting(int32_t, int32_t, int32_t, const ObjectPtr& audienceData) {
  const auto result = std::dynamic_pointer_cast<TAudienceResult>(audienceData);
  // Without an audience result the quote is 0, which leaves the peak as it was.
  maxWholeMarketAudiencePercentage = std::max(maxWholeMarketAudiencePercentage, WholeMarketQuote(result));
  CheckHourlyBroadcastingRevenue(result ? result->Audience : nullptr);
  return true;
}

bool TProgramme::AbortBroadcasting(int32_t, int32_t, int32_t, const ObjectPtr&) {
  // The abort is only passed on to the data. This method books no revenue, changes no image and
  // sends no event.
  if (data) data->doAbortBroadcast(owner, usedAsType);
  return true;
}

bool TProgramme::FinishBroadcasting(int32_t day, int32_t hour, int32_t minute,
                                    const ObjectPtr& audienceData) {
  const auto result = std::dynamic_pointer_cast<TAudienceResult>(audienceData);
  if (data) data->doFinishBroadcast(owner, usedAsType);
  if (licence) licence->doFinishBroadcast(owner, usedAsType);
  // A negative outcomeTV means that no value has been set yet, so the first finished run fixes it
  // and later runs leave it alone. A quote of 0.5 and an outcome of 0.7 give 0.2 + 0.42 = 0.62.
  if (data && data->IsTVDistribution() && data->outcomeTV < 0) {
    data->outcomeTV = 0.4f * WholeMarketQuote(result) + 0.6f * data->GetOutcome();
  }
  if (!IsOwnedByPlayer(-1)) {
    LogFrame(u"FinishBroadcastingAsProgramme",
             u"Finishing programme \"" + GetTitle() +
                 u"\" which is not owned by a player! Report to developers asap.");
    return false;
  }
  // The last block's quote has to enter the peak before FinishBroadcastingAsProgramme runs, since
  // that method cuts topicality by the peak.
  maxWholeMarketAudiencePercentage = std::max(maxWholeMarketAudiencePercentage, WholeMarketQuote(result));
  if (usedAsType == MaterialType::PROGRAMME) {
    FinishBroadcastingAsProgramme(day, hour, minute, audienceData);
    TriggerBroadcastEvent(BroadcastEvent::kProgrammeFinishBroadcasting, Self(), day, hour, minute,
                          audienceData);
  } else if (usedAsType == MaterialType::ADVERTISEMENT) {
    FinishBroadcastingAsAdvertisement(day, hour, minute, audienceData);
    TriggerBroadcastEvent(BroadcastEvent::kProgrammeFinishBroadcastingAsAdvertisement, Self(), day, hour,
                          minute, audienceData);
  } else {
    // An unknown use still puts the state back to STATE_OK and returns true, but it books nothing
    // and sends no event.
    setState(STATE_OK);
    TLogger::Log(u"FinishBroadcasting",
                 u"Finishing programme broadcast with unknown usedAsType=" + IntToText(usedAsType));
  }
  return true;
}

bool TProgramme::FinishBroadcastingAsProgramme(int32_t, int32_t, int32_t, const ObjectPtr& audienceData) {
  // Only logs and carries on. FinishBroadcasting already returns early for an unowned programme,
  // so this matters for direct calls.
  if (!IsOwnedByPlayer(-1)) {
    LogFrame(u"FinishBroadcastingAsProgramme",
             u"Finishing a programme not owned by a player! Report to developers asap.");
  }
  // Set before the data check, so the state is reset even when the method then returns false.
  setState(STATE_OK);
  if (!data) return false;
  const auto result = std::dynamic_pointer_cast<TAudienceResult>(audienceData);
  // Pays for the final hour, for which FinishBroadcasting itself books no revenue.
  CheckHourlyBroadcastingRevenue(result ? result->Audience : nullptr);

  // The genre's and the cast's popularity follow the broadcast.
  auto figures = TData::Create();
  const auto attraction = result ? result->AudienceAttraction : nullptr;
  const auto broadcast = GetBroadcastManager().GetCurrentBroadcast();
  // The genre and each cast member get this same set of figures. Without a result or a current
  // broadcast the values are 0, so the popularity update still takes place.
  figures->AddNumber(u"attractionQuality", attraction ? attraction->Quality : 0.0f)
      .AddNumber(u"audienceSum", result && result->Audience ? result->Audience->GetTotalSum() : 0.0f)
      .AddNumber(u"audienceWholeMarketQuote", WholeMarketQuote(result))
      .AddNumber(u"broadcastTopAudience", broadcast ? broadcast->GetTopAudience() : 0);
  if (const auto genre = data->GetGenreDefinition()) {
    if (const auto popularity = std::dynamic_pointer_cast<TGenrePopularity>(genre->GetPopularity())) {
      popularity->FinishBroadcastingProgramme(figures, GetBlocks(0));
    }
  }
  // Runs once per job, so a person listed under two jobs is updated twice. Empty jobs, persons of
  // another type and persons without a popularity are skipped.
  for (const auto& job : data->GetCast()) {
    const auto person =
        job ? std::dynamic_pointer_cast<TProgrammePerson>(GetProgrammePersonBase(job->personGUID)) : nullptr;
    const auto popularity =
        person ? std::dynamic_pointer_cast<TPersonPopularity>(person->GetPopularity()) : nullptr;
    if (popularity) popularity->FinishBroadcastingProgramme(figures);
  }

  // Paid and trash programmes cost image per block.
  const float blocks = static_cast<float>(data->GetBlocks());
  const auto image = GetPublicImageOfPlayer(owner);
  if (data->IsPaid()) {
    TLogger::Log(u"ChangePublicImage()",
                 u"Player #" + IntToText(owner) + u": image change for paid programme.", LOG_DEBUG);
    auto change = PaidBroadcastImageChange();
    // Scales the change in place by the data's block count, so three blocks weigh three times as
    // much as one. A programme that is both paid and trash gets both changes.
    change->MultiplyFloat(blocks);
    if (image) image->ChangeImage(change);
  }
  if (data->IsTrash()) {
    TLogger::Log(u"ChangePublicImage()",
                 u"Player #" + IntToText(owner) + u": image change for trash programme.", LOG_DEBUG);
    auto change = std::make_shared<TAudience>();
    change->Init(-1, 0, 0, 0.2f, -0.2f, 0.2f, -0.5f, -0.1f);
    change->MultiplyFloat(blocks);
    if (image) image->ChangeImage(change);
  }

  // Uses the highest quote of the run rather than that of the last block, so a weak ending does
  // not spare a programme that drew many viewers earlier.
  data->CutTopicality(GetTopicalityCutModifier(maxWholeMarketAudiencePercentage));
  // The data's count goes up first. The licence must then read its own count through the qualified
  // base call; the plain virtual call would return the number just raised here, and the licence
  // would store one more than that.
  data->SetTimesBroadcasted(data->GetTimesBroadcasted(owner) + 1, owner);
  // The licence's own count: its GetTimesBroadcasted answers with the data's.
  if (licence)
    licence->SetTimesBroadcasted(licence->TBroadcastMaterialSource::GetTimesBroadcasted(owner) + 1, owner);
  data->SetTimesTrailerAiredSinceLastBroadcast(0, owner);
  // The bonus is used up by the broadcast. Until another trailer finishes, GetTrailerMod gives 0
  // everywhere.
  data->RemoveTrailerMod(owner);
  data->RefreshTrailerTopicality(1.0f);
  return true;
}

bool TProgramme::FinishBroadcastingAsAdvertisement(int32_t, int32_t, int32_t, const ObjectPtr& audienceData) {
  setState(STATE_OK);
  if (!data) return false;
  const auto result = std::dynamic_pointer_cast<TAudienceResult>(audienceData);
  // Takes the quote from the result passed in, not from the run's peak as for a programme. Without
  // a result it is 0.
  data->CutTrailerTopicality(GetTrailerTopicalityCutModifier(WholeMarketQuote(result)));
  data->trailerAired += 1;
  // This airing is included, so the first trailer after a broadcast counts as 1. The count is kept
  // per owner, while trailerAired is a single total in the data.
  const int32_t aired = data->GetTimesTrailerAiredSinceLastBroadcast(owner) + 1;
  data->SetTimesTrailerAiredSinceLastBroadcast(aired, owner);
  // Passing true asks the data to create a missing bonus, unlike the read in GetTrailerMod. The
  // additions below go straight into the stored object.
  const auto trailer = data->GetTrailerMod(owner, true);
  if (!trailer) return true;
  if (result) {
    auto gain = result->GetWholeMarketAudienceQuote();
    // Repeated trailers gain a little less each time, down to the eighth: the factor is 0.882 for
    // the first airing and about 0.766 from the eighth on. A group quote of 0.2 at the first
    // airing adds about 0.176.
    gain->MultiplyFloat(0.9f * std::pow(0.98f, static_cast<float>(std::min(8, aired))));
    trailer->Add(gain);
  }
  // The bonus builds up over several trailers, so it is held within 0 to 1 for each group.
  trailer->CutBordersFloat(0, 1);
  return true;
}

void InitModuleProgramme() {
  ZEVRA_INIT_ONCE();
  // The base class and the other modules this type relies on are initialised before TProgramme
  // itself is registered.
  InitModuleBroadcastMaterialDefaultImpl();
  InitModuleAdvertisement();
  InitModuleProgrammeLicence();
  InitModuleBroadcastManager();
  InitModuleGenreDefinition();
  InitModulePopularity();
  InitModulePersonPopularity();
  InitModulePublicImage();
  InitModulePlayerFinance();
  constexpr StringView kScript = u"_exposeToLua";
  using P = TProgramme;
  // Members are registered under string names, so renaming one in C++ does not rename it here.
  // Only entries given kScript carry the _exposeToLua mark; the broadcast steps, for example, are
  // registered without it.
  RegisterType<P>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Field(u"licence", &P::licence, kScript)
      .Field(u"data", &P::data, kScript)
      .Field(u"maxWholeMarketAudiencePercentage", &P::maxWholeMarketAudiencePercentage)
      .Function(u"Create", &P::Create)
      .Method(u"CheckHourlyBroadcastingRevenue", &P::CheckHourlyBroadcastingRevenue)
      .Method(u"FinishBroadcastingAsAdvertisement", &P::FinishBroadcastingAsAdvertisement)
      .Method(u"FinishBroadcastingAsProgramme", &P::FinishBroadcastingAsProgramme)
      .Method(u"_GetFlagDefinitions", &P::_GetFlagDefinitions)
      .Function(u"GetAudienceFlowBonusIntern", &P::GetAudienceFlowBonusIntern)
      .Method(u"GetTrailerTopicalityCutModifier", &P::GetTrailerTopicalityCutModifier, kScript)
      .Method(u"GetEpisodeNumber", &P::GetEpisodeNumber, kScript)
      .Method(u"GetEpisodeCount", &P::GetEpisodeCount, kScript)
      .Method(u"IsSeries", &P::IsSeries)
      .Method(u"GenerateGUID", &P::GenerateGUID)
      .Method(u"SourceHasBroadcastFlag", &P::SourceHasBroadcastFlag, kScript)
      .Method(u"IsControllable", &P::IsControllable, kScript)
      .Method(u"FinishBroadcasting", &P::FinishBroadcasting)
      .Method(u"AbortBroadcasting", &P::AbortBroadcasting)
      .Method(u"BeginBroadcasting", &P::BeginBroadcasting)
      .Method(u"ContinueBroadcasting", &P::ContinueBroadcasting)
      .Method(u"BreakBroadcasting", &P::BreakBroadcasting)
      .Method(u"GetProgrammeFlags", &P::GetProgrammeFlags, kScript)
      .Method(u"GetQuality", &P::GetQuality, kScript)
      .Method(u"GetCastMod", &P::GetCastMod)
      .Method(u"GetTargetGroupAttractivityMod", &P::GetTargetGroupAttractivityMod)
      .Method(u"GetTrailerMod", &P::GetTrailerMod)
      .Method(u"GetFlagsTargetGroupMod", &P::GetFlagsTargetGroupMod)
      .Method(u"GetFlagsPopularityMod", &P::GetFlagsPopularityMod)
      .Method(u"GetFlagsMod", &P::GetFlagsMod)
      .Method(u"GetGenreMod", &P::GetGenreMod)
      .Method(u"GetAudienceFlowBonus", &P::GetAudienceFlowBonus, kScript)
      .Method(u"GetBlocks", &P::GetBlocks, kScript)
      .Method(u"GetDescription", &P::GetDescription, kScript)
      .Method(u"GetTitle", &P::GetTitle, kScript)
      .Method(u"GetReferenceID", &P::GetReferenceID, kScript)
      .Method(u"HasSource", &P::HasSource, kScript)
      .Method(u"GetSource", &P::GetSource, kScript)
      .Method(u"ShowSheet", &P::ShowSheet)
      .Method(u"GetGenreDefinition", &P::GetGenreDefinition);
}
