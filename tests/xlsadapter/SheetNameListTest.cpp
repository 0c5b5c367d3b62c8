/*
 * Checks a list of sheet names that are unique without regard to letter case, from making a free
 * name to renaming and deleting. The tests that need a list build their own, so no state passes
 * between them. Refused changes are expected to throw, and Count shows what the list holds
 * afterwards.
 */
#include <gtest/gtest.h>

#include "USheetNameList.h"

namespace sheet_name_list_test {

TEST(SheetNames, UniqueNamesFromABase)
{
    TSheetNameList names;
    EXPECT_EQ(names.AddUniqueName(u"Sheet"), u"Sheet");
    EXPECT_EQ(names.AddUniqueName(u"Sheet"), u"Sheet1");
    names.Add(u"Sheet2");
    // Sheet, Sheet1 and Sheet2 are taken by now, so the number goes on to 3.
    EXPECT_EQ(names.AddUniqueName(u"Sheet"), u"Sheet3") << "full names already taken are skipped";
    EXPECT_EQ(names.AddUniqueName(u"見積"), u"見積");
    EXPECT_EQ(names.AddUniqueName(u"見積"), u"見積1");
    EXPECT_EQ(names.Count(), 6);
}

TEST(SheetNames, DuplicatesAreRefusedInAnyLetterCase)
{
    TSheetNameList names;
    names.Add(u"Sheet1");
    for (const char16_t* dup : {u"Sheet1", u"SHEET1", u"sheet1"}) {
        try {
            names.Add(dup);
            ADD_FAILURE() << "accepted a duplicate";
        } catch (const EExcelException& e) {
            EXPECT_EQ(e.MessageId(), ErrDuplicatedSheetName);
        }
    }
    names.Add(u"Ｓheet1");  // a full-width letter is another name
    EXPECT_EQ(names.Count(), 2);
}

TEST(SheetNames, RenameAndDelete)
{
    TSheetNameList names;
    names.Add(u"A");
    names.Add(u"B");
    names.Rename(u"A", u"a");  // a change of letter case only
    names.Rename(u"a", u"C");
    Integer index;
    EXPECT_TRUE(names.FindFullString(u"C", index));
    EXPECT_FALSE(names.FindFullString(u"A", index));
    // The list holds C and B here, so b collides with B although the case differs.
    EXPECT_THROW(names.Rename(u"C", u"b"), EExcelException);
    EXPECT_THROW(names.Rename(u"missing", u"x"), Exception);
    names.DeleteSheet(u"b");
    EXPECT_EQ(names.Count(), 1);
    EXPECT_THROW(names.DeleteSheet(u"b"), Exception);
}

TEST(SheetNames, MakeValidSheetName)
{
    struct Case {
        std::u16string In, Out;
    };
    // A colon turns into a dot and the other forbidden characters into underscores, one for one;
    // longer names are cut at 31 UTF-16 units.
    const Case cases[] = {
        {u"a:b/c", u"a.b_c"},
        {u"[x]*?\\", u"_x____"},
        {std::u16string(40, u'n'), std::u16string(31, u'n')},
        {u"機材選定表", u"機材選定表"},
        // 30 units, then a surrogate pair: the pair is not cut in half.
        {std::u16string(30, u'x') + u"\U0001F600", std::u16string(30, u'x')},
    };
    for (const Case& c : cases) EXPECT_EQ(TSheetNameList::MakeValidSheetName(c.In), c.Out);
}

}  // namespace sheet_name_list_test
