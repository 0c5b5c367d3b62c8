#include "RezObj.h"

#include <gtest/gtest.h>

#include <memory>

#include "Controls.h"

namespace rez_obj_controls_test {

namespace {

// Records its own destruction, to prove the list never frees it.
class TTrackedControl : public TControl {
public:
    TTrackedControl(bool& Destroyed) : TControl(nullptr), FDestroyed(Destroyed) {}
    ~TTrackedControl() override { FDestroyed = true; }

private:
    bool& FDestroyed;
};

// A window of its own: it gets a handle without a parent.
class TTopWindow : public TWinControl {
public:
    TTopWindow() : TWinControl(nullptr) {}
    bool IsTopLevelWindow() const override { return true; }
};

TEST(TControlList, FindsControlsByCellAndHandleAndNeverFreesThem)
{
    bool plainGone = false;
    auto plain = std::make_unique<TTrackedControl>(plainGone);
    TTopWindow window, other;
    {
        TControlList list;
        list.AddControl(1, 2, plain.get());
        list.AddControl(3, 4, &window);
        list.AddControl(1, 2, &other);  // a second control in the same cell

        EXPECT_EQ(list.Count(), 3);
        EXPECT_EQ(list.ControlIndex(1, 2), 0);  // the first one
        EXPECT_EQ(list.ControlIndex(3, 4), 1);
        EXPECT_EQ(list.ControlIndex(2, 1), -1);
        EXPECT_EQ(list.GetControl(1)->Control, &window);
        EXPECT_EQ(list.GetControl(1)->X, 3);
        EXPECT_EQ(list.GetControl(1)->Y, 4);

        // No window yet: nothing matches, and asking creates none.
        EXPECT_FALSE(list.HasHandle(nullptr));
        EXPECT_FALSE(window.HandleAllocated());
        const HWND handle = window.Handle();
        EXPECT_TRUE(list.HasHandle(handle));
        const HWND otherHandle = other.Handle();
        list.RemoveControl(2);
        EXPECT_FALSE(list.HasHandle(otherHandle));
        EXPECT_TRUE(other.HandleAllocated());  // its control lives on

        list.RemoveControl(0);
        EXPECT_FALSE(plainGone);
        EXPECT_EQ(list.ControlIndex(3, 4), 0);
        EXPECT_THROW(list.RemoveControl(5), EListError);
    }
    EXPECT_FALSE(plainGone);
    EXPECT_TRUE(window.HandleAllocated());
    plain.reset();
    EXPECT_TRUE(plainGone);
}

}  // namespace

}  // namespace rez_obj_controls_test
