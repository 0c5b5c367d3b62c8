// The flat date-time picker's border and the date picker with its companion
// time part: combined value, kinds, and where the time part sits.
#include <gtest/gtest.h>

#include "DarUdadAridIzuzuv.h"
#include "EditorControlsUtil.h"
#include "UxTheme.h"

namespace dar_udad_arid_izuzuv_test {

namespace {

class Picker : public ::testing::Test {
protected:
    void TearDown() override { ResetPlatformFacts(); }
    TEditorHost Host{true};
};

}  // namespace

TEST_F(Picker, FlatBorderInBothProfiles)
{
    const TColor parent = TColor(0x336699);
    Host.Form->SetColor(parent);
    struct Case {
        DWORD ComCtlMajor;
        TFormBorderStyle Border;
        TColor Outer, Inner;
    };
    const Case cases[] = {
        {6, bsSingle, TColor(0xB99D7F), parent},
        {0, bsSingle, clRed, parent},   // no version resource: BorderColor
        {5, bsSingle, clRed, parent},
        {6, bsNone, parent, parent},
    };
    for (const Case& c : cases) {
        PlatformFacts().CommonControlsMajor = c.ComCtlMajor;
        auto* p = Host.Add(new TCustomDateTimePicker(Host.Form.get()), 10, 10, 120, 22);
        EXPECT_FALSE(p->Ctl3D());
        EXPECT_EQ(p->IsComCtl6(), c.ComCtlMajor == 6);
        p->SetBorderColor(clRed);
        p->SetBorderStyle(c.Border);
        p->Perform(WM_NCPAINT);
        TBitmapCanvas* f = TEditorHost::PeerOf(p)->Pixels.get();
        ASSERT_NE(f, nullptr);
        const int w = p->Width(), h = p->Height();
        for (TPoint o : {Point(0, h / 2), Point(w / 2, 0), Point(w - 1, h / 2), Point(w / 2, h - 1), Point(0, h - 1)})
            EXPECT_EQ(f->Pixels(o.X, o.Y), c.Outer) << c.ComCtlMajor << " outer " << o.X << "," << o.Y;
        for (TPoint i : {Point(1, h / 2), Point(w / 2, 1), Point(1, h - 2), Point(w - 2, 1)})
            EXPECT_EQ(f->Pixels(i.X, i.Y), c.Inner) << c.ComCtlMajor << " inner " << i.X << "," << i.Y;
        // The rest of the window is the control's to paint.
        EXPECT_EQ(f->Pixels(w / 2, h / 2), clLime);
        EXPECT_EQ(f->Pixels(w - 2, h / 2), clLime);
        delete p;
    }

    // With 3-D on, no flat border at all.
    auto* p = Host.Add(new TCustomDateTimePicker(Host.Form.get()), 10, 10, 120, 22);
    p->SetCtl3D(true);
    p->Perform(WM_NCPAINT);
    EXPECT_EQ(TEditorHost::PeerOf(p)->Pixels.get(), nullptr);
}

TEST_F(Picker, DateTimeIsTheDateWithTheCompanionsTime)
{
    auto* p = Host.Add(new TDarUdadAridIzuzuv(Host.Form.get()), 10, 10, 200, 22);
    EXPECT_EQ(p->Kind(), dkDateTime);
    EXPECT_EQ(p->Version(), "1.0.0.1");
    EXPECT_EQ(p->GetVersionNr(), 0x01000001);
    EXPECT_EQ(p->BorderStyle(), bsSingle);
    EXPECT_TRUE(p->Ctl3D());
    TCustomDateTimePicker* t = p->TimePicker();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->Visible());
    EXPECT_EQ(t->TDateTimePicker::Kind(), dtkTime);
    EXPECT_EQ(p->TDateTimePicker::Kind(), dtkDate);

    const TDateTime day = EncodeDate(2026, 12, 13);
    p->SetDateTime(day + EncodeTime(8, 0, 0, 0));
    // The user changes the time part only.
    int changes = 0, timeChanges = 0;
    p->OnChange = [&](TObject* Sender) {
        EXPECT_EQ(Sender, p);
        ++changes;
    };
    p->OnTimeChange = [&](TObject*) { ++timeChanges; };
    t->UserChanged(day + EncodeTime(17, 45, 0, 0));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(timeChanges, 1);
    EXPECT_NEAR(p->DateTime(), day + EncodeTime(17, 45, 0, 0), 1e-9);
    EXPECT_NEAR(p->Time(), EncodeTime(17, 45, 0, 0), 1e-9);
    // And the date part only: the time stays the companion's.
    p->TDateTimePicker::SetDate(EncodeDate(2027, 1, 2));
    EXPECT_NEAR(p->DateTime(), EncodeDate(2027, 1, 2) + EncodeTime(17, 45, 0, 0), 1e-9);
    // Setting the time sets both parts.
    p->SetTime(EncodeTime(6, 30, 0, 0));
    EXPECT_NEAR(p->DateTime(), EncodeDate(2027, 1, 2) + EncodeTime(6, 30, 0, 0), 1e-9);

    // Other kinds hide the companion; the time kind reads its own time.
    p->SetKind(dkTime);
    EXPECT_FALSE(t->Visible());
    EXPECT_EQ(p->TDateTimePicker::Kind(), dtkTime);
    p->SetKind(dkDate);
    EXPECT_FALSE(t->Visible());
    EXPECT_EQ(p->TDateTimePicker::Kind(), dtkDate);
    p->SetKind(dkDateTime);
    EXPECT_EQ(p->TimePicker(), t);
    EXPECT_TRUE(t->Visible());
    // Disabled together.
    p->SetEnabled(false);
    EXPECT_FALSE(t->Enabled());
}

TEST_F(Picker, AValueSetBeforeTheWindowKeepsItsTime)
{
    auto* p = new TDarUdadAridIzuzuv(Host.Form.get());
    const TDateTime value = EncodeDate(2026, 12, 13) + EncodeTime(9, 30, 0, 0);
    p->SetDateTime(value);
    EXPECT_EQ(p->TimePicker(), nullptr);
    Host.Add(p);
    ASSERT_NE(p->TimePicker(), nullptr);
    EXPECT_NEAR(p->DateTime(), value, 1e-9);
    EXPECT_NEAR(p->TimePicker()->TDateTimePicker::Time(), EncodeTime(9, 30, 0, 0), 1e-9);
}

TEST_F(Picker, TheCompanionSitsInTheRightEndByTheSystemsBranch)
{
    struct Case {
        DWORD Major;
        int RightGap, Top, HeightLoss;
    };
    // Vista or later: 34 pixels from the right, one down, two less high; before: 21, two up, as high.
    for (const Case& c : {Case{6, 34, 1, 2}, Case{5, 21, -2, 0}}) {
        PlatformFacts().MajorVersion = c.Major;
        EXPECT_EQ(HasGetLocaleInfoEx(), c.Major >= 6);
        auto* p = Host.Add(new TDarUdadAridIzuzuv(Host.Form.get()), 10, 10, 200, 24);
        p->SetTime(EncodeTime(12, 34, 56, 0));
        TCustomDateTimePicker* t = p->TimePicker();
        ASSERT_NE(t, nullptr);
        const int w = FontTextMeasurer().TextWidth(*t->Font(), "12:34:56") + 31;
        EXPECT_EQ(t->BoundsRect(), Bounds(200 - w - c.RightGap, c.Top, w, 24 - c.HeightLoss)) << c.Major;
        // It follows a resize.
        p->SetWidth(240);
        EXPECT_EQ(t->Left(), 240 - w - c.RightGap) << c.Major;
        delete p;
    }
}

}  // namespace dar_udad_arid_izuzuv_test
