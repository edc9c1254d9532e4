// Game list items and game slot lists: sprites by name with the data folder's "gfx_movie_undefined",
// the dragged look and the ghost, the list identities, refused drops, and drags between lists
// through whole frames of the mouse manager and the GUI.
#include <fstream>
#include <sstream>

#include "Qelt/core/registry.h"
#include "Qelt/core/registryloader.h"
#include "listfixture.h"

namespace {

// A game item that records its resizes and what each drawing showed.
class TRecordingGameItem : public TGUIGameListItem {
  ZEVRA_TYPE(TRecordingGameItem, TGUIGameListItem)

  int resizes = 0;
  std::vector<String> drawn;  // "sprite name@alpha" after each drawing, "ghost:" in front for the ghost

  int Resize(float w, float h) override {
    ++resizes;
    return TGUIGameListItem::Resize(w, h);
  }
  int DrawContent() override {
    TGUIGameListItem::DrawContent();
    String entry = hasOption(FLAG_DRAWING_GHOST) ? u"ghost:" : u"";
    entry +=
        (asset ? asset->name : String(u"-")) + u"@" + FromUtf8(FormatFixed(GetDrawingLayer().GetAlpha(), 2));
    drawn.push_back(entry);
    return 0;
  }
};

std::string ReadDataFile(const char* relative) {
  std::ifstream file(std::string(ZEVRA_DATA_DIR) + "/" + relative, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

class GameListTest : public ListTest {
 protected:
  GameListTest() {
    RegisterType<TRecordingGameItem>();
    reader = std::make_shared<TRegistryLoader>();  // makes the registry's default sprite
    reader->SetBaseURI(u"data/");
  }

  // The data folder's framework pictures: "gfx_movie_undefined" (40 x 54), "gfx_mousecursor" (24 x 28).
  void LoadDataFolderSprites() {
    for (const char* file : {"config/gfx.xml", "res/gfx/movie_undefined.png", "res/gfx/mousecursor.png"}) {
      seams.files->SetFile(u"data/" + FromUtf8(file), ReadDataFile(file));
    }
    ASSERT_EQ(reader->LoadFromXML(u"config/gfx.xml", 1), 1);
  }

  static std::shared_ptr<TRecordingGameItem> Card(StringView name, StringView dragged = u"gfx_mousecursor") {
    auto card = std::make_shared<TRecordingGameItem>();
    card->Create(nullptr, nullptr, name);
    card->SetListItemOption(TGUIListItem::GUILISTITEM_AUTOSIZE_WIDTH, 0);
    card->InitAssets(u"", dragged);
    return card;
  }
  // A horizontal shelf of slots the size of the undefined-movie picture.
  static std::shared_ptr<TGUIGameSlotList> Shelf(float x, float y, int slots) {
    auto shelf = NewWidget<TGUIGameSlotList>(V(x, y), V(slots * 40.0f, 54), u"");
    shelf->SetOrientation(1);
    shelf->SetSlotMinDimension(40, 54);
    shelf->SetItemLimit(slots);
    return shelf;
  }
  // A left click at the point after the double-click time of the previous click has passed.
  void SeparateClick(int x, int y, int button = 1) {
    Frames(20);
    Click(x, y, button);
  }

  // Shelf a (3 slots at 100, 100) with the card in slot 1, shelf b (4 slots at 400, 300), the mouse
  // resting at (0, 0).
  void TwoShelvesWithACard() {
    a = Shelf(100, 100, 3);
    b = Shelf(400, 300, 4);
    card = Card(u"card");
    a->AddItem(card, Value(u"1"));
    MoveMouse(0, 0);
    Frames(2);
  }

  std::shared_ptr<TRegistryLoader> reader;
  std::shared_ptr<TGUIGameSlotList> a, b;
  std::shared_ptr<TRecordingGameItem> card;
};

}  // namespace

TEST_F(GameListTest, ANewItemShowsTheUndefinedMovieAtItsSizeOnceTheSpriteIsThere) {
  auto item = NewWidget<TGUIGameListItem>(nullptr, nullptr, u"card");
  EXPECT_EQ(item->assetNameDefault, u"gfx_movie_undefined");
  EXPECT_EQ(item->assetNameDragged, u"gfx_movie_undefined");
  EXPECT_EQ(item->GetAssetName(-1, 0), u"gfx_movie_undefined");
  // Not loaded yet: the registry's placeholder, and its size.
  ASSERT_NE(item->asset, nullptr);
  EXPECT_EQ(item->asset->name, u"defaultsprite");
  EXPECT_EQ(item->GetWidth(), 32);
  EXPECT_EQ(item->GetHeight(), 32);
  EXPECT_EQ(item->GetAsset()->name, u"defaultsprite");
  EXPECT_FALSE(item->IsAppearanceChanged());

  LoadDataFolderSprites();
  EXPECT_EQ(item->GetAsset()->name, u"gfx_movie_undefined");
  EXPECT_EQ(item->GetWidth(), 40);
  EXPECT_EQ(item->GetHeight(), 54);
  EXPECT_TRUE(item->IsAppearanceChanged());
  auto fresh = NewWidget<TGUIGameListItem>(nullptr, nullptr, u"fresh");
  EXPECT_EQ(fresh->asset->name, u"gfx_movie_undefined");
  EXPECT_EQ(fresh->assetDragged->name, u"gfx_movie_undefined");
  EXPECT_EQ(fresh->GetWidth(), 40);
}

TEST_F(GameListTest, InitAssetsKeepsAnEmptyNameAndSetAssetResizesOnlyOnAChange) {
  LoadDataFolderSprites();
  auto card = Card(u"card");
  EXPECT_EQ(card->assetNameDefault, u"gfx_movie_undefined");
  EXPECT_EQ(card->assetNameDragged, u"gfx_mousecursor");
  EXPECT_EQ(card->GetAssetName(5, 1), u"gfx_mousecursor");
  EXPECT_EQ(card->asset->name, u"gfx_movie_undefined");
  EXPECT_EQ(card->assetName, u"gfx_movie_undefined");
  card->resizes = 0;
  card->SetAsset(card->assetDragged, u"dragged");
  card->SetAsset(card->assetDragged, u"dragged");
  EXPECT_EQ(card->resizes, 1);
  EXPECT_EQ(card->GetWidth(), 24);
  card->SetAsset(nullptr, u"");  // the normal sprite under the normal name
  EXPECT_EQ(card->asset, card->assetDefault);
  EXPECT_EQ(card->assetName, u"gfx_movie_undefined");
  EXPECT_EQ(card->resizes, 2);
  // A name the registry lacks gives the placeholder, sized to it.
  card->InitAssets(u"gfx_no_such_card", u"");
  EXPECT_EQ(card->asset->name, u"defaultsprite");
  EXPECT_EQ(card->GetWidth(), 32);
}

TEST_F(GameListTest, ADraggedItemShowsTheDraggedSpriteAndLeavesAGhostOfTheNormalOne) {
  LoadDataFolderSprites();
  auto shelf = Shelf(100, 100, 3);
  auto card = Card(u"card");
  shelf->AddItem(card, Value(u"1"));
  ASSERT_EQ(card->drag(V(150, 120)), 1);
  Frame();
  EXPECT_EQ(card->asset->name, u"gfx_mousecursor");
  EXPECT_EQ(card->assetName, u"gfx_movie_undefined");
  EXPECT_EQ(card->GetWidth(), 24);
  card->drawn.clear();
  Layer().SetAlpha(0.8f);
  DrawFrame();
  EXPECT_EQ(card->drawn, (std::vector<String>{u"ghost:gfx_movie_undefined@0.40", u"gfx_mousecursor@0.80"}));
  EXPECT_EQ(card->GetWidth(), 24);  // the ghost does not resize
  EXPECT_FALSE(card->hasOption(TGUIobject::FLAG_DRAWING_GHOST));

  // Dropped back into its slot, the next look-up (as on hover) restores the normal sprite.
  EXPECT_EQ(card->drop(V(145, 110)), 1);
  Frame();
  EXPECT_EQ(card->asset->name, u"gfx_mousecursor");
  EXPECT_EQ(card->GetAsset()->name, u"gfx_movie_undefined");
  EXPECT_EQ(card->GetWidth(), 40);
}

TEST_F(GameListTest, AMoveFromOneListToAnotherRecordsBothListIdentities) {
  auto a = Shelf(100, 100, 3);
  auto b = Shelf(100, 300, 3);
  auto card = Card(u"card");
  a->AddItem(card, Value(u"0"));
  EXPECT_EQ(card->inListID, a->_id);
  EXPECT_EQ(card->lastListID, 0);
  ASSERT_EQ(card->drag(V(110, 110)), 1);
  EXPECT_EQ(card->drop(V(190, 310)), 1);
  EXPECT_EQ(card->lastListID, a->_id);
  EXPECT_EQ(card->inListID, b->_id);
  EXPECT_EQ(b->getSlot(card), 2);
  EXPECT_EQ(a->HasItem(card), 0);
  // A plain item is added all the same; a plain slot list leaves the identities alone.
  EXPECT_EQ(b->AddItem(Item(40, 54, u"plain"), Value(u"0")), 1);
  auto plain = NewWidget<TGUISlotList>(V(600, 100), V(120, 54), u"");
  plain->SetItemLimit(1);
  EXPECT_EQ(plain->AddItem(card, Value(u"0")), 1);
  EXPECT_EQ(card->inListID, b->_id);
}

TEST_F(GameListTest, ARefusedDropReturnsTheItemToItsSourceAndOnlyADoubleRefusalFails) {
  EventLog log{u"guiobject.onDropOnTargetAccepted", u"guiobject.onDropFailed"};
  auto source = Shelf(100, 100, 3);
  source->SetAutofillSlots(1);
  auto target = Shelf(100, 300, 1);
  auto blocker = Card(u"blocker");
  target->AddItem(blocker, Value(u"0"));
  blocker->setOption(TGUIobject::FLAG_DRAGABLE, 0);
  auto card = Card(u"card");
  source->AddItem(card, Value());
  ASSERT_EQ(card->drag(V(110, 110)), 1);
  EXPECT_EQ(card->drop(V(110, 310)), 1);
  EXPECT_EQ(source->getSlot(card), 0);  // back where it came from
  EXPECT_EQ(target->getSlot(blocker), 0);
  EXPECT_EQ(log.entries, std::vector<String>{u"guiobject.ondropontargetaccepted@card"});

  // A source that cannot take it back either (no slot for an addition without position): vetoed.
  source->SetAutofillSlots(0);
  log.Clear();
  ASSERT_EQ(card->drag(V(110, 110)), 1);
  EXPECT_EQ(card->drop(V(110, 310)), 0);
  EXPECT_EQ(log.entries, std::vector<String>{u"guiobject.ondropfailed@card"});
  EXPECT_TRUE(card->isDragged());
  EXPECT_EQ(source->HasItem(card), 0);
  // Put back at the place it was picked up from.
  EXPECT_EQ(card->dropBackToOrigin(), 1);
  EXPECT_EQ(source->getSlot(card), 0);
  EXPECT_FALSE(card->isDragged());
}

TEST_F(GameListTest, AnItemIsDraggedWithTheMouseFromOneListIntoASlotOfAnother) {
  EventLog log{u"GUIListItem.onClick", u"guiobject.onDropOnTargetAccepted"};
  LoadDataFolderSprites();
  TwoShelvesWithACard();

  Click(150, 120);  // picked up
  EXPECT_TRUE(card->isDragged());
  EXPECT_EQ(log.entries, std::vector<String>{u"guilistitem.onclick@card"});
  for (int x = 150; x <= 490; x += 34) {  // it follows the mouse
    MoveMouse(x, 120 + (x - 150) / 2);
    Frame();
    DrawFrame();
    EXPECT_EQ(card->GetScreenX(), static_cast<float>(x) - card->GetScreenWidth() / 2);
  }
  EXPECT_EQ(card->asset->name, u"gfx_mousecursor");
  SeparateClick(490, 320);  // slot 2 of b
  EXPECT_FALSE(card->isDragged());
  EXPECT_EQ(log.entries,
            (std::vector<String>{u"guilistitem.onclick@card", u"guiobject.ondropontargetaccepted@card",
                                 u"guilistitem.onclick@card"}));
  EXPECT_EQ(b->getSlot(card), 2);
  EXPECT_EQ(a->HasItem(card), 0);
  EXPECT_EQ(card->lastListID, a->_id);
  EXPECT_EQ(card->inListID, b->_id);
  EXPECT_EQ(card->GetScreenX(), 480);
  EXPECT_EQ(card->GetScreenY(), 300);
  MoveMouse(495, 320);
  Frame();
  card->drawn.clear();
  DrawFrame();
  EXPECT_EQ(card->drawn, std::vector<String>{u"gfx_movie_undefined@1.00"});  // hovered: the normal look again
  EXPECT_EQ(card->GetWidth(), 40);
}

TEST_F(GameListTest, ARightClickWhileDraggingCancelsTheDrag) {
  // The ad agency's way: a right click on a dragged item puts it back where it was picked up.
  EventManager().registerListenerFunction(u"guiobject.onClick", [](TEventBase& event) {
    const auto item = event.GetSender().As<TGUIGameListItem>();
    if (item && item->isDragged() && event.GetData()->GetInt(u"button") == 2) item->dropBackToOrigin();
    return 0;
  });
  TwoShelvesWithACard();
  Click(150, 120);
  ASSERT_TRUE(card->isDragged());
  MoveMouse(450, 320);
  Frames(3);
  SeparateClick(450, 320, 2);
  EXPECT_FALSE(card->isDragged());
  EXPECT_EQ(a->getSlot(card), 1);
  EXPECT_EQ(b->GetUnusedSlotAmount(), 0);
  EXPECT_EQ(card->inListID, a->_id);
}

TEST_F(GameListTest, AVetoOfTheAcceptedDropSendsTheItemBackToItsOrigin) {
  // A game that refuses the move after the list took the item (a full suitcase, say).
  EventManager().registerListenerFunction(u"guiobject.onDropOnTargetAccepted", [](TEventBase& event) {
    event.setVeto();
    return 0;
  });
  EventLog log{u"guiobject.onDropOnTargetAccepted", u"guiobject.onDropFailed", u"guiobject.onFinishDrop"};
  TwoShelvesWithACard();
  Click(150, 120);
  ASSERT_TRUE(card->isDragged());
  SeparateClick(490, 320);
  EXPECT_FALSE(card->isDragged());
  EXPECT_EQ(a->getSlot(card), 1);
  EXPECT_EQ(b->HasItem(card), 0);
  EXPECT_EQ(log.Only(u"guiobject.ondropfailed"), std::vector<String>{});
  EXPECT_EQ(log.Only(u"guiobject.onfinishdrop").size(), 1u);

  // With nothing at the origin to take it back the drop fails.
  SeparateClick(150, 120);
  ASSERT_TRUE(card->isDragged());
  a->SetPosition(100, 500);
  SeparateClick(490, 320);
  EXPECT_EQ(log.Only(u"guiobject.ondropfailed").size(), 1u);
}
