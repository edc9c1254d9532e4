// The news agency's announcements of films in production.
#include "Qelt/core/localization.h"
#include "game/base/gameconstants.h"
#include "game/content/programmedata.h"
#include "game/content/programmelicence.h"
#include "game/content/programmelicencecollection.h"
#include "game/news/newsagency.h"

namespace {

// The person at the 1-based position of the group, null beyond it.
ProgrammePersonPtr At(const std::vector<ProgrammePersonPtr>& persons, int32_t position) {
  // Position 1 reads element 0. Only the upper end is checked here, so callers have to count from
  // 1.
  return position <= static_cast<int32_t>(persons.size()) ? persons[position - 1] : nullptr;
}

// The title and description keys by the film's cast.
std::pair<String, String> CastKeys(const ProgrammePersonPtr& actor, const ProgrammePersonPtr& director) {
  String kind;
  // An actor without a director leaves the kind empty, so such a film gets the plain
  // NEWS_ANNOUNCE_MOVIE_TITLE text, the same as a film whose first actor and first director
  // differ.
  if (!actor && !director) {
    kind = u"_NO_CAST";
  } else if (!actor) {
    kind = u"_NO_ACTOR";
  } else if (actor == director) {
    kind = u"_ACTOR_IS_DIRECTOR";
  }
  const String key = u"NEWS_ANNOUNCE_MOVIE" + kind;
  return {key + u"_TITLE", key + u"_DESCRIPTION"};
}

}  // namespace

std::shared_ptr<TProgrammeLicence> TNewsAgency::_GetAnnouncableProgrammeLicence() {
  TProgrammeLicenceCollection& licences = GetProgrammeLicenceCollection();
  ProgrammeLicenceList candidates;
  for (const ProgrammeLicencePtr& licence : licences.singles) {
    const ProgrammeDataPtr data = licence ? licence->GetData() : nullptr;
    // The announced mark lies in the programme data, not in the licence, and GetMovieNewsEvent()
    // sets it.
    if (!data || !licence->isSingle() || licence->IsOwned() || data->releaseAnnounced != 0) continue;
    const int32_t year = data->GetYear();
    if (year > TProgrammeData::releaseYearFilterEnd) continue;
    // The upper year limit holds in either case, the lower one only while unreleased programmes
    // are not ignored. Both limit years themselves still qualify.
    if (!TProgrammeData::ignoreUnreleasedProgrammes && year < TProgrammeData::releaseYearFilterStart)
      continue;
    if (!data->isInProduction()) continue;
    candidates.push_back(licence);
  }
  if (candidates.empty()) return nullptr;
  return licences.GetRandomFromList(candidates);
}

NewsEventPtr TNewsAgency::GetMovieNewsEvent() {
  const ProgrammeLicencePtr licence = _GetAnnouncableProgrammeLicence();
  const ProgrammeDataPtr data = licence ? licence->GetData() : nullptr;
  if (!data) return nullptr;
  // Marked as soon as the film is chosen, so that the next draw passes it over.
  data->releaseAnnounced = 1;

  const auto [titleKey, descriptionKey] = CastKeys(data->GetActor(1), data->GetDirector(1));
  const auto title = _ReplaceProgrammeData(GetRandomLocalizedLocale(titleKey), data);
  const auto description = _ReplaceProgrammeData(GetRandomLocalizedLocale(descriptionKey), data);
  // A review of 0.5 gives a quality of 0.1 + 0.35 = 0.45.
  const float quality = 0.1f + 0.7f * data->review;
  // An outcome of 0.5 leaves the price at 1.0; an outcome of 1.0 raises it to 1.1 and one of 0.0
  // lowers it to 0.9.
  const float price = 1.0f + 0.2f * (data->outcome - 0.5f);

  auto event = std::make_shared<TNewsEvent>();
  event->Init(u"", title, description, ZVRNewsGenre::SHOWBIZ, quality, nullptr,
              ZVRNewsType::InitialNewsByInGameEvent);
  event->SetModifier(u"price", price);
  event->SetModifier(u"topicality::age", 2.0f);
  event->AddKeyword(u"MOVIE");
  GetNewsEventCollection().AddOneTimeEvent(event);
  return event;
}

// Fills the placeholders in the passed text itself and returns the same pointer; a caller that
// still needs the raw text has to keep its own copy.
std::shared_ptr<TLocalizedString> TNewsAgency::_ReplaceProgrammeData(
    const std::shared_ptr<TLocalizedString>& text, const std::shared_ptr<TProgrammeData>& data) {
  if (!text || !data) return text;
  const std::vector<ProgrammePersonPtr> actors = data->GetActors();
  const std::vector<ProgrammePersonPtr> directors = data->GetDirectors();
  // At most two actors and two directors are filled in; with a single actor, %ACTORNAME2% would
  // stay in the text.
  for (int32_t position = 1; position <= 2; ++position) {
    if (const auto actor = At(actors, position))
      text->Replace(u"%ACTORNAME" + IntToText(position) + u"%", actor->GetFullName());
    if (const auto director = At(directors, position))
      text->Replace(u"%DIRECTORNAME" + IntToText(position) + u"%", director->GetFullName());
  }
  text->Replace(u"%MOVIETITLE%", data->GetTitle());
  return text;
}
