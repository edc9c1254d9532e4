// Which advertising contract templates may be drawn: by the template's minimum audience and image
// (inclusive bounds; a negative bound is open), by how many contracts already use it, by its
// target-group and genre limits and by forbidden GUIDs. The ad agency builds filters from the
// channels' images, reach and yesterday's audiences and draws with
// TAdContractBaseCollection::GetRandomByFilter. The module keeps a list of filters that can be
// registered (Add) and read back by index.
//
// DoesFilter tests in this order, the first failing test rejecting: availability (unless
// checkAvailability is 0), audience bounds, image bounds, usage bounds, the skip flags; then a
// target-group list alone decides, else a genre list alone decides, and only a filter without
// either list rejects the forbidden GUIDs.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/platform/object.h"

class TAdContractBase;

class TAdContractBaseFilter : public TObject {
  ZEVRA_TYPE(TAdContractBaseFilter, TObject)

  // Bounds of the template's minAudienceBase and minImage (shares 0 .. 1); negative: open.
  float minAudienceMin = -1.0f;
  float minAudienceMax = -1.0f;
  float minImageMin = -1.0f;
  float minImageMax = -1.0f;
  // Bounds of the number of contracts using the template; negative: open.
  int32_t currentlyUsedByContractsLimitMin = -1;
  int32_t currentlyUsedByContractsLimitMax = -1;
  // Accepted values of the template's genre and target-group limits (-1 for "none").
  std::vector<int32_t> limitedToProgrammeGenres;
  std::vector<int32_t> limitedToTargetGroups;
  // Only available templates pass.
  int32_t checkAvailability = 1;
  // Templates limited to a genre / to a target group are rejected.
  int32_t skipLimitedProgrammeGenre = 0;
  int32_t skipLimitedTargetGroup = 0;
  // Lower-cased template GUIDs that never pass a filter without lists.
  std::vector<String> forbiddenContractGUIDs;

  virtual TAdContractBaseFilter& SetAudience(float minimum, float maximum);
  virtual TAdContractBaseFilter& SetImage(float minimum, float maximum);
  virtual TAdContractBaseFilter& SetCurrentlyUsedByContractsLimit(int32_t minimum, int32_t maximum);
  virtual TAdContractBaseFilter& SetLimitedToTargetGroup(const std::vector<int32_t>& groups);
  virtual TAdContractBaseFilter& SetLimitedToProgrammeGenre(const std::vector<int32_t>& genres);
  virtual TAdContractBaseFilter& SetSkipLimitedToProgrammeGenre(int32_t flag);
  virtual TAdContractBaseFilter& SetSkipLimitedToTargetGroup(int32_t flag);
  // Compared in lower case.
  virtual bool IsForbiddenContractGUID(StringView guid) const;
  // Adds the lower-cased GUID unless already forbidden; whether it was added.
  virtual bool AddForbiddenContractGUID(StringView guid);
  // Whether the template passes (a missing one does not).
  virtual bool DoesFilter(const std::shared_ptr<TAdContractBase>& base) const;
  // "Audience: <min x 100> - <max x 100>%  Image: <min> - <max>", each with two decimals.
  String ToString() const override;

  // The module's list of filters: Add appends and returns the filter; GetAtIndex is 0-based, null
  // outside the list.
  static std::shared_ptr<TAdContractBaseFilter> Add(const std::shared_ptr<TAdContractBaseFilter>& filter);
  static int32_t GetCount();
  static std::shared_ptr<TAdContractBaseFilter> GetAtIndex(int32_t index);
};

void InitModuleAdContractBaseFilter();
