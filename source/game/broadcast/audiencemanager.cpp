/*
 * Answers what share of the population a group, a gender or a mix of both makes up. Two tables
 * feed two sets built on first use: the share of people per group, adding up to 1, and the women's
 * share within each group. GetTargetGroupPercentage takes a mask and picks between the plain group
 * share, the average over a gender and the sum over chosen groups. No set-up call is needed, since
 * the getters fill in what is absent.
 */
#include "game/broadcast/audiencemanager.h"

#include "Qelt/platform/module.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gameconstants.h"

namespace {

// clang-format off
//                                       children teenagers housewives employees unemployed manager pensioners
constexpr float kPopulationShare[7] = {  0.09f,   0.10f,    0.12f,     0.405f,   0.045f,    0.03f,  0.21f };
// Only women are tabled and men are 1 minus the entry, so each entry must stay between 0 and 1.
constexpr float kFemaleShare[7]     = {  0.487f,  0.487f,   0.9f,      0.4f,     0.45f,     0.2f,   0.58f };
// clang-format on

std::shared_ptr<TAudienceBase> FromTable(const float (&table)[7]) {
  auto set = std::make_shared<TAudienceBase>();
  set->Init(table[0], table[1], table[2], table[3], table[4], table[5], table[6]);
  return set;
}

}  // namespace

std::shared_ptr<TAudienceManager> TAudienceManager::GetInstance() {
  return InstanceSlot<TAudienceManager>::Get();
}

TAudienceManager& AudienceManager() { return *TAudienceManager::GetInstance(); }

void TAudienceManager::Initialize() {
  currentAudienceBreakdown = nullptr;
  currentGenderBreakdown = nullptr;
  targetAudienceBreakdown = nullptr;
  targetGenderBreakdown = nullptr;
  defaultAudienceBreakdown = nullptr;
  defaultGenderBreakdown = nullptr;
}

std::shared_ptr<TAudienceBase> TAudienceManager::GetAudienceBreakdown() {
  if (!defaultAudienceBreakdown) defaultAudienceBreakdown = FromTable(kPopulationShare);
  // Current and default point to the same set from here on, so a change in place alters both. A
  // current set assigned beforehand is kept.
  if (!currentAudienceBreakdown) currentAudienceBreakdown = defaultAudienceBreakdown;
  return currentAudienceBreakdown;
}

std::shared_ptr<TAudienceBase> TAudienceManager::GetGenderBreakdown(int32_t gender) {
  if (!defaultGenderBreakdown) defaultGenderBreakdown = FromTable(kFemaleShare);
  if (!currentGenderBreakdown) currentGenderBreakdown = defaultGenderBreakdown;
  if (gender != ZVRPersonGender::MALE) return currentGenderBreakdown;
  auto male = std::make_shared<TAudienceBase>();
  // Subtracts from a fresh set, so the shared women's shares stay as they are; housewives give 1 -
  // 0.9 = 0.1.
  male->InitValue(1).Subtract(currentGenderBreakdown);
  return male;
}

float TAudienceManager::GetGenderPercentage(int32_t gender) {
  return GetGenderBreakdown(gender)->GetWeightedAverage(GetAudienceBreakdown());
}

float TAudienceManager::GetGenderGroupPercentage(int32_t gender, int32_t targetGroups) {
  const auto population = GetAudienceBreakdown();
  const auto genderShare = GetGenderBreakdown(gender);
  float sum = 0;
  for (int32_t index = 1; index <= ZVRTargetGroup::baseGroupCount; ++index) {
    const int32_t group = ZVRTargetGroup::GetAtIndex(index);
    // Men among housewives add 0.12 x 0.1 = 0.012. Gender bits in the mask select nothing here;
    // the parameter decides the gender.
    if (targetGroups & group) sum += population->GetValue(group) * genderShare->GetValue(group);
  }
  return sum;
}

float TAudienceManager::GetTargetGroupPercentage(int32_t targetGroups) {
  // MEN is tested first, so a mask with both gender bits counts men only. A gender bit alone needs
  // the weighted average, because the sum over groups would find no group set and return 0.
  if (targetGroups & ZVRTargetGroup::MEN) {
    if (targetGroups == ZVRTargetGroup::MEN) return GetGenderPercentage(ZVRPersonGender::MALE);
    return GetGenderGroupPercentage(ZVRPersonGender::MALE, targetGroups);
  }
  if (!(targetGroups & ZVRTargetGroup::WOMEN)) return GetAudienceBreakdown()->GetValue(targetGroups);
  if (targetGroups == ZVRTargetGroup::WOMEN) return GetGenderPercentage(ZVRPersonGender::FEMALE);
  return GetGenderGroupPercentage(ZVRPersonGender::FEMALE, targetGroups);
}

void InitModuleAudienceManager() {
  ZEVRA_INIT_ONCE();
  InitModuleAudience();
  using T = TAudienceManager;
  RegisterType<T>()
      .Field(u"currentAudienceBreakdown", &T::currentAudienceBreakdown)
      .Field(u"currentGenderBreakdown", &T::currentGenderBreakdown)
      .Field(u"targetAudienceBreakdown", &T::targetAudienceBreakdown)
      .Field(u"targetGenderBreakdown", &T::targetGenderBreakdown)
      .Field(u"defaultAudienceBreakdown", &T::defaultAudienceBreakdown)
      .Field(u"defaultGenderBreakdown", &T::defaultGenderBreakdown)
      .Method(u"Initialize", &T::Initialize)
      .Method(u"GetAudienceBreakdown", &T::GetAudienceBreakdown)
      .Method(u"GetGenderBreakdown", &T::GetGenderBreakdown)
      .Method(u"GetGenderPercentage", &T::GetGenderPercentage)
      .Method(u"GetGenderGroupPercentage", &T::GetGenderGroupPercentage)
      .Method(u"GetTargetGroupPercentage", &T::GetTargetGroupPercentage)
      .Function(u"GetInstance", &T::GetInstance);
}
