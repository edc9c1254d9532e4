/*
 * Finds, lists and releases player colours by scanning TColor's shared list anew on each call, and
 * converts a colour to and from its saved text. The lookups start from ListedPlayerColors, which
 * hands out a temporary vector of shared references, so callers can move from it or clear the list
 * while they hold it. SetOwner changes just the colour it is called on; getByOwner finds that
 * colour only while it is in the list.
 */
#include "game/base/playercolor.h"

#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"

namespace {

// The player colours of the colour list, in list order.
std::vector<std::shared_ptr<TPlayerColor>> ListedPlayerColors() {
  std::vector<std::shared_ptr<TPlayerColor>> colors;
  // The shared list may not exist yet, which counts as an empty one.
  if (!TColor::colorList) return colors;
  for (const Value& entry : *TColor::colorList) {
    if (auto color = entry.As<TPlayerColor>()) colors.push_back(std::move(color));
  }
  return colors;
}

String AlphaText(float alpha) {
  // Truncating tells whole values apart: 1.0 becomes 1 and matches, 0.5 becomes 0 and does not.
  if (static_cast<float>(TruncToInt(alpha)) == alpha) return IntToText(TruncToInt(alpha));
  // FloatToText is locale-free already; the guard keeps a "," from ever splitting the form.
  return ReplaceAll(FloatToText(alpha), u",", u".");
}

}  // namespace

std::shared_ptr<TPlayerColor> TPlayerColor::Create(int r, int g, int b, float a) {
  return std::make_shared<TPlayerColor>(r, g, b, a);
}

std::shared_ptr<TPlayerColor> TPlayerColor::getByOwner(int32_t playerID) {
  for (auto& color : ListedPlayerColors()) {
    if (color->ownerID == playerID) return color;
  }
  return nullptr;
}

std::vector<std::shared_ptr<TPlayerColor>> TPlayerColor::getUnowned(
    const std::shared_ptr<TPlayerColor>& fallback) {
  std::vector<std::shared_ptr<TPlayerColor>> unowned;
  for (auto& color : ListedPlayerColors()) {
    if (color->ownerID == 0) unowned.push_back(std::move(color));
  }
  // The result has at least one entry. A null fallback would be that entry, so callers passing
  // null must check for it.
  if (unowned.empty()) unowned.push_back(fallback);
  return unowned;
}

void TPlayerColor::Initialize() {
  // Owners are cleared first: the emptied list no longer leads to its colours, and one still held
  // elsewhere would keep its old owner.
  for (const auto& color : ListedPlayerColors()) color->ownerID = 0;
  if (colorList) colorList->Clear();
}

TPlayerColor& TPlayerColor::AddToList() {
  TColor::AddToList();
  return *this;
}

TPlayerColor& TPlayerColor::RemoveFromList() {
  if (colorList) colorList->Remove(Self<TPlayerColor>());
  return *this;
}

TPlayerColor& TPlayerColor::SetOwner(int32_t playerID) {
  ownerID = playerID;
  return *this;
}

String TPlayerColor::SerializeTPlayerColorToString() const {
  return IntToText(r) + u"," + IntToText(g) + u"," + IntToText(b) + u"," + AlphaText(a) + u"," +
         IntToText(ownerID);
}

TPlayerColor& TPlayerColor::DeSerializeTPlayerColorFromString(StringView text) {
  const std::vector<String> parts = SplitText(text, u',');
  // The pointers let one loop fill the channels and stop at the parts present: "10,20" sets r and
  // g and leaves the rest.
  int* const channels[] = {&r, &g, &b};
  for (std::size_t i = 0; i < 3 && i < parts.size(); ++i) *channels[i] = TextToInt(parts[i]);
  if (parts.size() > 3) a = static_cast<float>(TextToDouble(parts[3]));
  if (parts.size() > 4) ownerID = TextToInt(parts[4]);
  return *this;
}

void InitModulePlayerColor() {
  ZEVRA_INIT_ONCE();
  InitModuleColor();
  RegisterType<TPlayerColor>()
      .Field(u"ownerID", &TPlayerColor::ownerID)
      .Method(u"AddToList", &TPlayerColor::AddToList)
      .Method(u"RemoveFromList", &TPlayerColor::RemoveFromList)
      .Method(u"SetOwner", &TPlayerColor::SetOwner)
      .Method(u"SerializeTPlayerColorToString", &TPlayerColor::SerializeTPlayerColorToString)
      .Method(u"DeSerializeTPlayerColorFromString", &TPlayerColor::DeSerializeTPlayerColorFromString)
      .Function(u"Create", &TPlayerColor::Create)
      .Function(u"getByOwner", &TPlayerColor::getByOwner)
      .Function(u"getUnowned", &TPlayerColor::getUnowned)
      .Function(u"Initialize", &TPlayerColor::Initialize);
}
