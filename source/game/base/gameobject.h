// The base of every entity of the game model: a run-unique id and a textual GUID (TGameObject), an
// owner (TOwnedGameObject) and a title (TNamedGameObject), and the GUID-keyed collection of them.
//
// Ids come from one counter shared by all game-object classes: the first object of the run gets 1,
// and nothing lowers or resets it. The GUID is made on the first GetGUID (never in a constructor,
// where the virtual call would reach the base's GenerateGUID): the most derived class's
// GenerateGUID gives its prefix followed by the id. Objects read from the database take their
// database id instead (SetGUID).
//
// Extending: a later module adds a game-object class with its own prefix and a collection with
// accessors of its element type, e.g.
//
//   class TAward : public TNamedGameObject {
//     ZEVRA_TYPE(TAward, TNamedGameObject)
//     String title;
//     String GenerateGUID() const override { return u"award-" + IntToText(id); }
//     String GetTitle() override { return title; }
//   };
//
//   class TAwardCollection : public TGameObjectCollection {
//     ZEVRA_TYPE(TAwardCollection, TGameObjectCollection)
//     // Accessors of the element type get names of their own: an override keeps the base's result.
//     std::shared_ptr<TAward> GetAward(StringView guid) const {
//       return std::dynamic_pointer_cast<TAward>(GetByGUID(guid));
//     }
//   };
//
//   void InitModuleAward() {
//     ZEVRA_INIT_ONCE();
//     InitModuleGameObject();              // the modules of the super types first
//     RegisterType<TAward>()
//         .Meta(u"_exposeToLua=\"selected\"")
//         .Field(u"title", &TAward::title)
//         .Method(u"GenerateGUID", &TAward::GenerateGUID)  // an override shares the base's slot
//         .Method(u"GetTitle", &TAward::GetTitle, u"_exposeToLua");
//     RegisterType<TAwardCollection>().Method(u"GetAward", &TAwardCollection::GetAward);
//   }
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/platform/containers.h"

class TGameObject : public TObject {
  ZEVRA_TYPE(TGameObject, TObject)

  // Takes the next id of the counter shared by all game objects.
  TGameObject();

  int32_t id = 0;
  // Empty until first requested or set.
  String GUID;

  // "gameobject-" + id; every class with its own prefix overrides it.
  virtual String GenerateGUID() const;
  // Stores the value, or the result of GenerateGUID when it is empty.
  virtual void SetGUID(StringView value);
  virtual int32_t GetID() const { return id; }
  // The GUID, made first when it is empty.
  virtual String GetGUID();
  // Hook for derived classes to detach themselves from their collections; returns 0 here.
  virtual int32_t Remove() { return 0; }
};

class TOwnedGameObject : public TGameObject {
  ZEVRA_TYPE(TOwnedGameObject, TGameObject)

  static constexpr int32_t OWNER_NOBODY = -1;
  static constexpr int32_t OWNER_VENDOR = 0;

  // OWNER_NOBODY, OWNER_VENDOR or a player id (1 to 4 in the game).
  int32_t owner = OWNER_VENDOR;

  // Not validated.
  virtual void SetOwner(int32_t value) { owner = value; }
  virtual int32_t GetOwner() const { return owner; }
  virtual bool IsOwner(int32_t ownerID) const { return owner == ownerID; }
  // Owned by anyone, the vendor included.
  virtual bool IsOwned() const { return owner != OWNER_NOBODY; }
  virtual bool IsOwnedByNobody() const { return owner == OWNER_NOBODY; }
  virtual bool IsOwnedByVendor() const { return owner == OWNER_VENDOR; }
  // playerID -1: owned by any player (owner above 0); otherwise owned by that player.
  virtual bool IsOwnedByPlayer(int32_t playerID) const;
};

class TNamedGameObject : public TOwnedGameObject {
  ZEVRA_TYPE(TNamedGameObject, TOwnedGameObject)

  // Every concrete named object supplies its title.
  virtual String GetTitle() = 0;
};

// The values of a collection's entries as they were when the walk began, so that adding or removing
// entries during the walk neither invalidates it nor changes what it yields.
class TGameObjectEnumerator : public TObject {
  ZEVRA_TYPE(TGameObjectEnumerator, TObject)

  static std::shared_ptr<TGameObjectEnumerator> Create(const TMap& map);
  int HasNext() const { return position_ < values_.size() ? 1 : 0; }
  // The next value's object; null at the end.
  ObjectPtr NextObject();

 private:
  std::vector<Value> values_;
  std::size_t position_ = 0;
};

class TGameObjectCollection : public TObject {
  ZEVRA_TYPE(TGameObjectCollection, TObject)

  // GUID -> game object, in code-unit order of the GUIDs (a proper prefix first). Random picks,
  // partial searches and iteration depend on this order.
  std::shared_ptr<TMap> entries = std::make_shared<TMap>();
  // -1: to be counted again before use. Changing entries directly bypasses it.
  int32_t entriesCount = -1;
  // The walk of ObjectEnumerator (not persisted).
  std::shared_ptr<TGameObjectEnumerator> _entriesMapEnumerator;

  // Empties the entries; returns the collection.
  virtual TGameObjectCollection& Initialize();
  // Exact, case-sensitive; null when absent or not a game object.
  virtual std::shared_ptr<TGameObject> GetByGUID(StringView guid) const;
  // The first game object in key order whose lower-cased GUID contains the lower-cased text; null for
  // a text of blanks and control characters only.
  virtual std::shared_ptr<TGameObject> SearchByPartialGUID(StringView text) const;
  // A game object drawn with RandRange (no draw for a single one); null when there is none.
  virtual std::shared_ptr<TGameObject> GetRandom() const;
  // The number of values that are game objects (cached).
  virtual int32_t GetCount();
  // Files the object under its GUID, replacing one stored there; false for null.
  virtual bool Add(const std::shared_ptr<TGameObject>& obj);
  // Removes the entry under the object's GUID; true when there was one.
  virtual bool Remove(const std::shared_ptr<TGameObject>& obj);
  virtual bool RemoveByGuid(StringView guid);
  // Starts a walk over a snapshot of the values in key order; a second call restarts it. Returns
  // the collection. For reflection and scripts: C++ callers walk entries.
  virtual TGameObjectCollection& ObjectEnumerator();
  virtual int HasNext() const;
  virtual ObjectPtr NextObject();
};

void InitModuleGameObject();
