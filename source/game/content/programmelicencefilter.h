// Licence filters: criteria a programme licence passes or fails (genres, data flags demanded or
// refused, availability, tradeability and visibility, bounds of quality, topicality, price and
// release time, age and time to release, licence types and owners). A filter group combines
// member filters with OR or AND. The filter type keeps a registry of filters; the module's
// initialisation fills it with the 20 standard filters a licence menu lists (Init).
//
//   auto comedies = std::make_shared<TProgrammeLicenceFilter>();
//   comedies->AddGenres({ZVRProgrammeGenre::Comedy}).SetNotDataFlag(ZVRProgrammeDataFlag::PAID, true);
//   comedies->DoesFilter(licence);                     // a header answers for its tree
//   auto either = TProgrammeLicenceFilterGroup::CreateVisible();   // registered, listed in menus
//   either->AddFilter(comedies).AddFilter(live).SetConnectionType(
//       TProgrammeLicenceFilterGroup::CONNECTION_TYPE_OR);
//   TProgrammeLicenceFilter::GetVisible();             // the registry's menu filters, in order
//
// DoesFilter refuses at the first failing criterion, in this order: no licence, availability,
// tradeability, visibility, children, refused data flags, genre (the main genre only), quality,
// relative and maximum topicality, price for playerID, release time, age and time to release
// (against the world clock), licence types, owners, and last the demanded data flags (any one of
// them suffices). Bounds below 0 (and switches of 0) demand nothing.
//
// Every filter and group takes the next number of one counter when it is made (1 for the first);
// plain and copied filters are not registered. The registry and the counter are part of the shared
// reset of tests, which builds the standard set again.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/platform/object.h"

class TProgrammeLicence;
class TProgrammeLicenceFilter;
using ProgrammeLicenceFilterPtr = std::shared_ptr<TProgrammeLicenceFilter>;

class TProgrammeLicenceFilter : public TObject {
  ZEVRA_TYPE(TProgrammeLicenceFilter, TObject)

  // Takes the next filter number.
  TProgrammeLicenceFilter();

  // A localization key; empty: the caption is made of the demanded flags and the genres.
  String caption;
  // Accepted ZVRProgrammeGenre values; empty: any.
  std::vector<int32_t> genres;
  // ZVRProgrammeDataFlag bits of which a licence needs one / may have none; 0: no demand.
  int32_t dataFlags = 0;
  int32_t notDataFlags = 0;
  // Non-zero: the licence must be available / tradeable / visible.
  int32_t checkAvailability = 1;
  int32_t checkTradeability = 0;
  int32_t checkVisibility = 1;
  // Bounds; below 0: none.
  float qualityMin = -1.0f;
  float qualityMax = -1.0f;
  float relativeTopicalityMin = -1.0f;
  float relativeTopicalityMax = -1.0f;
  float maxTopicalityMin = -1.0f;
  float maxTopicalityMax = -1.0f;
  // Accepted and refused ZVRProgrammeLicenceType values; empty accepted: any.
  std::vector<int32_t> licenceTypes;
  std::vector<int32_t> forbiddenLicenceTypes;
  // Non-zero: a licence with a parent is refused.
  int32_t childrenForbidden = 0;
  // Accepted and refused owners; empty accepted: any.
  std::vector<int32_t> requiredOwners;
  std::vector<int32_t> forbiddenOwners;
  // Bounds of the price for playerID; below 0: none.
  int32_t priceMin = -1;
  int32_t priceMax = -1;
  // Bounds of the data's release time (game time); below 0: none.
  int64_t releaseTimeMin = -1;
  int64_t releaseTimeMax = -1;
  // Non-zero switches the bounds of the age since release and of the time to release on.
  int32_t checkAgeMin = 0;
  int32_t checkAgeMax = 0;
  int64_t ageMin = 0;
  int64_t ageMax = 0;
  int32_t checkTimeToReleaseMin = 0;
  int32_t checkTimeToReleaseMax = 0;
  int64_t timeToReleaseMin = 0;
  int64_t timeToReleaseMax = 0;
  // The player whose price is tested (0: the difficulty "normal").
  int32_t playerID = 0;
  // Non-zero: listed by GetVisible.
  int32_t displayInMenu = 0;
  // The filter's number.
  int32_t id = 0;

  // Replaces the registry by the standard set of 19 genre and flag filters and one group.
  static void Init();
  // Copies every criterion of source (its genres appended to these; not id and playerID).
  // Returns the filter; null changes nothing.
  virtual TProgrammeLicenceFilter& InitFrom(const ProgrammeLicenceFilterPtr& source);
  // A new, unregistered filter with source's criteria.
  virtual ProgrammeLicenceFilterPtr Copy();
  // A registered filter listed in menus, with children forbidden.
  static ProgrammeLicenceFilterPtr CreateVisible();
  // Registers the filter and returns it.
  static ProgrammeLicenceFilterPtr Add(const ProgrammeLicenceFilterPtr& filter);
  virtual void SetCaption(StringView text);
  // The localized caption; without a key the localized data flags (ascending bits 1 to 128) and
  // genres (in order) joined by " & ".
  virtual String GetCaption() const;
  static int32_t GetCount();
  // Counted once after each registration, then kept.
  static int32_t GetVisibleCount();
  static std::vector<ProgrammeLicenceFilterPtr> GetVisible();
  // The first registered filter holding every given genre and every given data flag bit; null
  // when none does.
  static ProgrammeLicenceFilterPtr Get(const std::vector<int32_t>& genres, int32_t flags);
  // Null outside the registry.
  static ProgrammeLicenceFilterPtr GetAtIndex(int32_t index);

  // Criteria setters; each returns the filter.
  virtual TProgrammeLicenceFilter& ForbidChildren(int32_t value);
  // Appends the genres not held yet, in order.
  virtual TProgrammeLicenceFilter& AddGenres(const std::vector<int32_t>& values);
  virtual TProgrammeLicenceFilter& SetDataFlag(int32_t flag, bool enable);
  virtual TProgrammeLicenceFilter& SetNotDataFlag(int32_t flag, bool enable);
  virtual std::vector<int32_t> GetGenres() const;
  virtual TProgrammeLicenceFilter& SetForbiddenOwners(const std::vector<int32_t>& owners);
  virtual TProgrammeLicenceFilter& SetRequiredOwners(const std::vector<int32_t>& owners);
  virtual TProgrammeLicenceFilter& SetForbiddenLicenceTypes(const std::vector<int32_t>& types);
  virtual TProgrammeLicenceFilter& SetLicenceTypes(const std::vector<int32_t>& types);
  // Whether the licence passes (see the opening comment); null never does.
  virtual bool DoesFilter(const std::shared_ptr<TProgrammeLicence>& licence) const;
  // "filter[<id>]  genres=\"<genres joined by ', '>\"  dataflags=<dataFlags>".
  String ToString() const override;

 protected:
  // The filter's own criteria, whatever kind it is.
  bool PassesCriteria(TProgrammeLicence& licence) const;
};

// Member filters joined by OR (the first passing member decides) or AND (the first refusing one
// decides, else the last entry: a group ending in an empty entry refuses everything). A group
// without members tests its own criteria, which otherwise only make its caption.
class TProgrammeLicenceFilterGroup : public TProgrammeLicenceFilter {
  ZEVRA_TYPE(TProgrammeLicenceFilterGroup, TProgrammeLicenceFilter)

  static constexpr int32_t CONNECTION_TYPE_OR = 0;
  static constexpr int32_t CONNECTION_TYPE_AND = 1;

  // The members; entries may be null (skipped).
  std::vector<ProgrammeLicenceFilterPtr> filters;
  int32_t connectionType = CONNECTION_TYPE_OR;

  // From a group: its connection type and copies of its members (not its own criteria); from a
  // plain filter: as the filter does.
  TProgrammeLicenceFilter& InitFrom(const ProgrammeLicenceFilterPtr& source) override;
  ProgrammeLicenceFilterPtr Copy() override;
  // A registered group listed in menus (children allowed).
  static std::shared_ptr<TProgrammeLicenceFilterGroup> CreateVisible();
  bool DoesFilter(const std::shared_ptr<TProgrammeLicence>& licence) const override;
  virtual TProgrammeLicenceFilterGroup& AddFilter(const ProgrammeLicenceFilterPtr& filter);
  virtual TProgrammeLicenceFilterGroup& SetConnectionType(int32_t type);
};

// Registers both types and builds the standard set; InitModuleProgrammeLicence runs it.
void InitModuleProgrammeLicenceFilter();
