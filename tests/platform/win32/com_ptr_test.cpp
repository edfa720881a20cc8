// Tests of the owning COM pointer and of the reference count of the COM objects written here: every
// reference taken is given back once, on every path.

#include <gtest/gtest.h>

#include <utility>

#include "platform/win32/com_ptr.h"
#include "platform/win32/com_ref_count.h"

namespace kemlog::platform::win32 {
namespace {

// An object that counts the references it hands out and can answer for a second interface.
class Counted : public IUnknown {
 public:
  explicit Counted(bool isDispatch = false) : isDispatch_(isDispatch) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || (isDispatch_ && iid == IID_IDispatch)) {
      *object = this;
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  ULONG refs = 1;

 private:
  bool isDispatch_;
};

TEST(ComPtrTest, HoldsExactlyOneReferenceWhateverItIsPassedThrough) {
  Counted object;
  {
    ComPtr<IUnknown> shared(&object);
    EXPECT_EQ(object.refs, 2u);
    ComPtr<IUnknown> copy = shared;
    EXPECT_EQ(object.refs, 3u);
    ComPtr<IUnknown> moved = std::move(copy);
    EXPECT_EQ(object.refs, 3u);
    EXPECT_FALSE(copy);
    ComPtr<IUnknown> assigned;
    assigned = moved;
    EXPECT_EQ(object.refs, 4u);
    assigned = nullptr;
    EXPECT_EQ(object.refs, 3u);
    moved = moved;  // assignment to itself keeps the one reference
    EXPECT_EQ(object.refs, 3u);
    EXPECT_EQ(shared.Get(), &object);
  }
  EXPECT_EQ(object.refs, 1u);
}

TEST(ComPtrTest, AdoptTakesOverTheCallersReferenceAndPutReleasesWhatWasHeld) {
  Counted first;
  Counted second;
  {
    first.AddRef();  // the caller's reference, handed over
    auto adopted = ComPtr<IUnknown>::Adopt(&first);
    EXPECT_EQ(first.refs, 2u);
    // A call that hands out a reference through the pointer's place.
    IUnknown** place = adopted.Put();
    EXPECT_EQ(first.refs, 1u);
    second.AddRef();
    *place = &second;
    EXPECT_EQ(adopted.Get(), &second);
  }
  EXPECT_EQ(first.refs, 1u);
  EXPECT_EQ(second.refs, 1u);
}

TEST(ComPtrTest, AsAsksForAnotherInterfaceAndHoldsItsReference) {
  Counted dispatch(true);
  Counted plain(false);
  {
    ComPtr<IUnknown> one(&dispatch);
    ComPtr<IUnknown> other(&plain);
    ComPtr<IDispatch> found = one.As<IDispatch>();
    ComPtr<IDispatch> missing = other.As<IDispatch>();
    EXPECT_TRUE(found);
    EXPECT_FALSE(missing);
    EXPECT_EQ(dispatch.refs, 3u);
    EXPECT_EQ(plain.refs, 2u);
    EXPECT_FALSE(ComPtr<IUnknown>().As<IDispatch>());
  }
  EXPECT_EQ(dispatch.refs, 1u);
  EXPECT_EQ(plain.refs, 1u);
}

TEST(ComPtrTest, SameObjectComparesIdentitiesAndGivesBackItsReferences) {
  Counted a;
  Counted b;
  EXPECT_TRUE(SameObject(&a, &a));
  EXPECT_FALSE(SameObject(&a, &b));
  EXPECT_FALSE((SameObject<IUnknown, IUnknown>(&a, nullptr)));
  EXPECT_EQ(a.refs, 1u);
  EXPECT_EQ(b.refs, 1u);
}

TEST(ComRefCountTest, StartsWithItsMakersReferenceAndCountsLiveObjects) {
  const long before = ComRefCount::Live();
  {
    ComRefCount count;
    EXPECT_EQ(ComRefCount::Live(), before + 1);
    EXPECT_EQ(count.AddRef(), 2u);
    EXPECT_EQ(count.Release(), 1u);
    EXPECT_EQ(count.Release(), 0u);
  }
  EXPECT_EQ(ComRefCount::Live(), before);
}

}  // namespace
}  // namespace kemlog::platform::win32
