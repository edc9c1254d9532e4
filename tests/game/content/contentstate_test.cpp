// The content library's state after the shared reset of tests (sharedstate.h): everything a test
// changed is gone, and what the modules' initialisation made is there again.
#include <gtest/gtest.h>

#include "Qelt/platform/sharedstate.h"
#include "contenttest.h"

// Puts test handlers, a person, a role, a role filter and a face part into the content library,
// runs the shared reset, and checks what is left. The order matters: the assertion before the
// reset proves that the test handlers took hold, so the handler checks after it cannot pass merely
// because nothing had changed.
TEST_F(GameContentTest, TheSharedResetBringsBackTheStateInitialisationLeft) {
  const auto fixed = [](const String&, const std::vector<String>&, int& type) {
    type = TScriptExpression::ELEMENTTYPE_NUMERIC;
    return String(u"7");
  };
  TGameScriptExpression::RegisterHandler(u"TEST_ADDED", fixed);
  // TIME_YEAR has a built-in handler that this one covers, while TEST_ADDED is a new name, so the
  // reset has to restore the first and drop the second.
  TGameScriptExpression::RegisterHandler(u"TIME_YEAR", fixed);
  GetProgrammePersonBaseCollection().AddInsignificant(std::make_shared<TProgrammePersonBase>());
  GetProgrammeRoleCollection().Add(std::make_shared<TProgrammeRole>());
  TProgrammeRoleFilter::Add(std::make_shared<TProgrammeRoleFilter>());
  auto part = std::make_shared<TFigureGeneratorPart>();
  part->partType = TFigureGeneratorPart::PART_NOSE;
  TFigureGenerator::RegisterPart(part);
  ASSERT_EQ(GetScriptExpression().Eval(u"TEST_ADDED=7 && TIME_YEAR=7"), 1);

  ResetSharedState();

  // The cast tells by type which object sits in the slot; any other kind of expression gives null.
  auto* game = dynamic_cast<TGameScriptExpression*>(&GetScriptExpression());
  ASSERT_NE(game, nullptr) << "the game instance is back in the slot";
  EXPECT_EQ(GetScriptExpression().IsValid(u"TEST_ADDED"), 0) << "a handler a test added is gone";
  String year;
  EXPECT_EQ(EvalScriptExpression(u"TIME_YEAR", year), 1);
  EXPECT_EQ(year, IntToText(GetWorldTime().GetYear())) << "the built-in handler is back";
  EXPECT_EQ(GetProgrammePersonBaseCollection().GetInsignificantCount(), 0);
  EXPECT_EQ(GetProgrammeRoleCollection().GetCount(), 0);
  EXPECT_EQ(TProgrammeRoleFilter::GetCount(), 0);
  EXPECT_TRUE(TFigureGenerator::RegisteredParts(TFigureGeneratorPart::PART_NOSE).empty());
  EXPECT_NE(TRegistryLoader::GetResourceLoader(u"fgpart"), nullptr) << "the loader stays registered";
}
