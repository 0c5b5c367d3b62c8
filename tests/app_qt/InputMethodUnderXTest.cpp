// Words typed through a real input method (ibus with anthy, in hiragana)
// into the main window on an X server, as a person writes Japanese: the
// romaji typed, Space to convert, Return to commit.
#include <gtest/gtest.h>

#include <QApplication>

#include <string>

#include "ComCtrls.h"
#include "InputMethodUnderX.h"
#include "app/JobDriver.h"

namespace input_method_under_x_test {

using input_method_under_x::InputMethodUnderX;

// 洗面所 typed on the first room's name, selected and not yet open: the
// editor opens with the reading as the person types it and takes the word
// whole, and Return stores it. The next room's name, typed the same way
// after it, goes through the input method as well.
TEST_F(InputMethodUnderX, AWordTypedOnASelectedRoomNameReachesItsEditorWholeAndSoDoesTheNext)
{
    ASSERT_TRUE(Until([&] { return f->PageControl1->ActivePage() == f->TabSheet1; }));
    ASSERT_NO_FATAL_FAILURE(Hiragana(f->Edit1));
    ASSERT_NO_FATAL_FAILURE(Click(Native(f->Button1)->mapToGlobal(Native(f->Button1)->rect().center())));
    ASSERT_TRUE(Until([&] { return f->PageControl1->ActivePage() == f->TabSheet2; }));
    TRezUzevirOraz* rooms = f->RezUzevirOraz3;
    boxes.Reset();

    ASSERT_NO_FATAL_FAILURE(TypeWord(rooms, 1, 1, "senmenjo", "せんめんじょ", "洗面所"));
    ASSERT_NO_FATAL_FAILURE(Keys({"Return"}));
    EXPECT_TRUE(Until([&] { return rooms->GetCellEx(1, 1) == "洗面所" || !boxes.Shown.empty(); }));
    EXPECT_EQ(rooms->GetCellEx(1, 1), "洗面所");
    EXPECT_TRUE(boxes.Shown.empty()) << boxes.Shown.front().Request.Text;
    for (int i = 0; i < 2 && (rooms->EditorMode() || QApplication::activePopupWidget()); ++i)
        ASSERT_NO_FATAL_FAILURE(Keys({"Escape"}));

    ASSERT_NO_FATAL_FAILURE(TypeWord(rooms, 1, 2, "wasitu", "わしつ", "和室"));
    ASSERT_NO_FATAL_FAILURE(Keys({"Return"}));
    EXPECT_TRUE(Until([&] { return rooms->GetCellEx(1, 2) == "和室" || !boxes.Shown.empty(); }));
    EXPECT_EQ(rooms->GetCellEx(1, 2), "和室");
    EXPECT_TRUE(boxes.Shown.empty()) << boxes.Shown.front().Request.Text;
    SaveScreen("input_method_room_names.png");
}

// 洗面所 typed on リビング's 使用する給気ファン, selected and not yet open:
// the editor opens with the reading and takes the word whole, which the
// page then refuses as no fan of its list; Esc leaves the cell as it was.
TEST_F(InputMethodUnderX, AWordTypedOnASelectedSupplyFanReachesItsEditorWhole)
{
    ASSERT_TRUE(Until([&] { return f->PageControl1->ActivePage() == f->TabSheet1; }));
    ASSERT_NO_FATAL_FAILURE(Hiragana(f->Edit1));
    ASSERT_NO_FATAL_FAILURE(Click(Native(f->Button1)->mapToGlobal(Native(f->Button1)->rect().center())));
    ASSERT_TRUE(Until([&] { return f->PageControl1->ActivePage() == f->TabSheet2; }));
    jobdriver::SetRooms(*f, {{"1階", "リビング", 2.5, 7, true, true}, {"1階", "トイレ", 2.5, 2, true, false}}, 0.5);
    jobdriver::EnterSupplyFanStep(*f);
    ASSERT_NO_FATAL_FAILURE(ChooseWithListClosed(f->ComboBox4, "標準フードシリーズ"));
    ASSERT_TRUE(Until([&] { return f->Button3->Enabled(); })) << "no supply fan designed";
    TRezUzevirOraz* fans = f->RezUzevirOraz5;
    ASSERT_EQ(fans->GetCellEx(1, 2), "リビング");
    const std::string fan = fans->GetCellEx(3, 2);
    Handled();

    ASSERT_NO_FATAL_FAILURE(TypeWord(fans, fans->DisplColIndex(3), 2, "senmenjo", "せんめんじょ", "洗面所"));
    for (int i = 0; i < 2 && fans->GridCombo()->Visible(); ++i)
        ASSERT_NO_FATAL_FAILURE(Keys({"Escape"}));
    EXPECT_TRUE(Until([&] { return !fans->GridCombo()->Visible(); }));
    EXPECT_EQ(fans->GetCellEx(3, 2), fan);
    SaveScreen("input_method_supply_fan.png");
}

}  // namespace input_method_under_x_test
