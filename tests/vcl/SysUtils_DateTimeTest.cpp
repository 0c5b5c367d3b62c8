/*
 * Tests day-number dates end to end: encoding and decoding, month arithmetic, formatting by
 * picture and parsing of text. A value counts days from 1899-12-30 in its whole part and holds the
 * time of day in its fraction, so many expected values are an encoded date plus an encoded time.
 * Formatting and parsing both read the shared settings object, which is why the tests that alter
 * it save a copy first and put it back at the end.
 */
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sys_utils_date_time_test {

TEST(EncodeDate, CountsDaysFrom18991230)
{
    struct Case {
        Word y, m, d;
        double serial;
    };
    // The serials can be counted by hand: 1900-01-01 is 2, and 31 days of January plus 28 of
    // February make 1900-03-01 2 + 59 = 61.
    const Case cases[] = {
        {1899, 12, 30, 0},   {1899, 12, 31, 1},  {1900, 1, 1, 2},      {1900, 3, 1, 61},
        {2000, 2, 29, 36585}, {2024, 1, 5, 45296}, {1899, 12, 29, -1}, {1, 1, 1, -693593},
        {9999, 12, 31, 2958465},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial) << c.y << "-" << c.m << "-" << c.d;
        Word y, m, d;
        DecodeDate(c.serial, y, m, d);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(d, c.d);
    }
    struct Bad {
        Word y, m, d;
    };
    // 1900 divides by 100 but not by 400, so it has no 29 February; years outside 1 to 9999 and a
    // zero month or day are refused too.
    const Bad bad[] = {{2023, 2, 29}, {1900, 2, 29}, {2024, 13, 1}, {2024, 0, 1},
                       {2024, 4, 31}, {0, 1, 1},     {10000, 1, 1}, {2024, 1, 0}};
    for (const Bad& b : bad) {
        TDateTime v;
        EXPECT_FALSE(TryEncodeDate(b.y, b.m, b.d, v));
        EXPECT_THROW(EncodeDate(b.y, b.m, b.d), EConvertError);
    }
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_EQ(DaysInAMonth(2024, 2), 29);
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 1, 5)), 6);  // a Friday
    // Days are numbered from Sunday as 1, and day 0 was a Saturday, hence 7.
    EXPECT_EQ(DayOfWeek(0), 7);
    EXPECT_EQ(DayOfWeek(1), 1);
}

TEST(EncodeTime, IsTheFractionOfTheDay)
{
    EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    EXPECT_EQ(EncodeTime(6, 0, 0, 0), 0.25);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(1, 60, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(1, 0, 0, 1000), EConvertError);
    Word h, n, s, z;
    DecodeTime(EncodeDate(2024, 1, 5) + EncodeTime(23, 59, 58, 999), h, n, s, z);
    EXPECT_EQ((std::vector<int>{h, n, s, z}), (std::vector<int>{23, 59, 58, 999}));
    // The whole part -1 picks the day and the size of the fraction, 0.25, gives 6:00; treating
    // -1.25 as a point on a continuous line would give 18:00.
    DecodeTime(-1.25, h, n, s, z);  // before 1899-12-30 the fraction still counts forward
    EXPECT_EQ(h, 6);
    Word y, m, d;
    // This is under 10 microseconds short of midnight, so the date becomes day 1, 1899-12-31,
    // instead of 1899-12-30.
    DecodeDate(0.9999999999, y, m, d);  // rounds to the next midnight
    EXPECT_EQ(d, 31);
    // Not-a-number decodes to year 0, which no valid date has, instead of raising an error.
    DecodeDate(std::nan(""), y, m, d);
    EXPECT_EQ(y, 0);
}

TEST(IncMonth, KeepsTheDayWhereItExists)
{
    struct Case {
        Word y, m, d;
        int months;
        Word ey, em, ed;
    };
    // A day missing from the target month becomes its last day, so 31 January plus one month is 29
    // February in 2024 and 28 February in 2023. Thirteen months back from January 2024 crosses two
    // year ends to December 2022.
    const Case cases[] = {
        {2024, 1, 31, 1, 2024, 2, 29}, {2023, 1, 31, 1, 2023, 2, 28}, {2024, 12, 15, 1, 2025, 1, 15},
        {2024, 3, 31, -1, 2024, 2, 29}, {2024, 1, 10, -13, 2022, 12, 10}, {2024, 5, 5, 0, 2024, 5, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IncMonth(EncodeDate(c.y, c.m, c.d), c.months), EncodeDate(c.ey, c.em, c.ed));
    EXPECT_EQ(IncMonth(EncodeDate(2024, 1, 1) + 0.75), EncodeDate(2024, 2, 1) + 0.75);
    EXPECT_THROW(IncMonth(EncodeDate(9999, 12, 1), 1), EConvertError);
}

TEST(FormatDateTime, ExpandsEachToken)
{
    const TDateTime morning = EncodeDate(2024, 1, 5) + EncodeTime(9, 5, 3, 7);
    const TDateTime evening = EncodeDate(2024, 11, 25) + EncodeTime(21, 45, 30, 250);
    struct Case {
        const char* format;
        TDateTime value;
        const char* expected;
    };
    // With an am/pm marker the hours run from 1 to 12, so 21 shows as 9 and both 0:30 and 12:00
    // show 12. The picture "c" leaves out the time when the value falls on midnight, and an empty
    // picture acts like "c".
    const Case cases[] = {
        {"yyyy/mm/dd", morning, "2024/01/05"},
        {"yy/m/d", morning, "24/1/5"},
        {"YYYY-MM-DD", morning, "2024-01-05"},
        {"mmm", morning, "1月"},
        {"mmmm", evening, "11月"},
        {"ddd", morning, "金"},
        {"dddd", evening, "月曜日"},
        {"ddddd", morning, "2024/01/05"},
        {"dddddd", morning, "2024年1月5日"},
        {"h:n:s", morning, "9:5:3"},
        {"hh:nn:ss", morning, "09:05:03"},
        {"hh:mm", morning, "09:05"},  // m right after h is the minute
        {"h:mm", evening, "21:45"},
        {"z", morning, "7"},
        {"zzz", evening, "250"},
        {"h:nn am/pm", evening, "9:45 pm"},
        {"h:nn AM/PM", morning, "9:05 AM"},
        {"hh a/p", evening, "09 p"},
        {"ampm h:nn", evening, "午後 9:45"},
        {"ampm h", EncodeTime(0, 30, 0, 0), "午前 12"},
        {"ampm h", EncodeTime(12, 0, 0, 0), "午後 12"},
        {"t", evening, "21:45"},
        {"tt", morning, "9:05:03"},
        {"c", morning, "2024/01/05 9:05:03"},
        {"c", EncodeDate(2024, 1, 5), "2024/01/05"},
        {"", morning, "2024/01/05 9:05:03"},
        {"yyyy'年'm'月'", morning, "2024年1月"},
        {"\"at\" h", morning, "at 9"},
        {"'unclosed", morning, "unclosed"},
        {"見積 yyyy", morning, "見積 2024"},
        {"x", morning, "x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDateTime(c.format, c.value), c.expected) << c.format;
    EXPECT_EQ(DateToStr(morning), "2024/01/05");
    EXPECT_EQ(TimeToStr(morning), "9:05:03");
    EXPECT_EQ(DateTimeToStr(evening), "2024/11/25 21:45:30");
}

TEST(FormatDateTime, NestedLocaleFormatsStop)
{
    TFormatSettings& fs = FormatSettings();
    const TFormatSettings saved = fs;
    fs.ShortDateFormat = "c";  // refers to itself
    // Only the return matters here: expanding "c" through a short date of "c" must end, not
    // recurse without limit.
    EXPECT_NO_THROW(FormatDateTime("c", 1.5));
    fs = saved;
}

TEST(StrToDate, ReadsTheLocaleOrderStrictly)
{
    struct Case {
        const char* text;
        Word y, m, d;
    };
    const Case cases[] = {
        {"2024/01/05", 2024, 1, 5},
        {"2024/1/5", 2024, 1, 5},
        {" 2024/12/31 ", 2024, 12, 31},
        {"24/1/5", 2024, 1, 5},  // two-digit years lie within 50 years of now
        {"0099/1/5", 99, 1, 5},  // four digits are taken as written
        {"2000/2/29", 2000, 2, 29},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StrToDate(c.text), EncodeDate(c.y, c.m, c.d)) << c.text;
        EXPECT_EQ(StrToDateTime(c.text), EncodeDate(c.y, c.m, c.d)) << c.text;
    }
    Word y, m, d;
    DecodeDate(Date(), y, m, d);
    EXPECT_EQ(StrToDate("3/4"), EncodeDate(y, 3, 4));  // month and day of this year
    for (const char* bad : {"", "2024", "2024/13/01", "2023/02/29", "2024-01-05", "2024.01.05", "1/5/2024",
                            "2024/01/05/", "2024/01/05x", "2024//05", "20240/1/5", "2024 /1/5", "/1/5",
                            "2024/01/05 10:00", "２０２４/1/5"}) {
        // The -7 is a marker that shows a failed parse leaves the caller's variable untouched.
        TDateTime v = -7;
        EXPECT_FALSE(TryStrToDate(bad, v)) << bad;
        EXPECT_EQ(v, -7) << bad;
        EXPECT_THROW(StrToDate(bad), EConvertError) << bad;
    }
    try {
        StrToDate("2024/02/30");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'2024/02/30' is not a valid date");
    }
}

TEST(StrToDate, FollowsTheSettings)
{
    TFormatSettings& fs = FormatSettings();
    const TFormatSettings saved = fs;
    // The field order comes from the short date format and the separator from its own setting, so
    // both have to change together.
    fs.ShortDateFormat = "dd.mm.yyyy";
    fs.DateSeparator = '.';
    EXPECT_EQ(StrToDate("5.1.2024"), EncodeDate(2024, 1, 5));
    EXPECT_THROW(StrToDate("2024/1/5"), EConvertError);
    fs = saved;
}

TEST(StrToTime, ReadsHoursMinutesSecondsAndMarkers)
{
    struct Case {
        const char* text;
        Word h, n, s, z;
    };
    // An afternoon marker turns 1:30 into 13:30, and 12 in the morning is hour 0. The marker may
    // stand before or after the time, and ".5" seconds are 500 milliseconds.
    const Case cases[] = {
        {"9:05", 9, 5, 0, 0},       {"09:05:03", 9, 5, 3, 0},   {"23:59:59.5", 23, 59, 59, 500},
        {"9:05 PM", 21, 5, 0, 0},   {"12:00 am", 0, 0, 0, 0},   {"午後 1:30", 13, 30, 0, 0},
        {"午前12:15", 0, 15, 0, 0}, {"1:30 午後", 13, 30, 0, 0}, {" 7:00 ", 7, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(StrToTime(c.text), EncodeTime(c.h, c.n, c.s, c.z)) << c.text;
    // Minutes are required, a marker excludes hours above 12, and a fraction of a second may not
    // run to four digits.
    for (const char* bad : {"", "9", "24:00", "9:60", "9:05:60", "13:00 PM", "9:05 XM", "9-05", "9:05:03.1234",
                            "9:"}) {
        TDateTime v = -7;
        EXPECT_FALSE(TryStrToTime(bad, v)) << bad;
        EXPECT_EQ(v, -7) << bad;
        EXPECT_THROW(StrToTime(bad), EConvertError) << bad;
    }
}

TEST(StrToDateTime, JoinsDateAndTime)
{
    EXPECT_DOUBLE_EQ(StrToDateTime("2024/01/05 9:05:03"), EncodeDate(2024, 1, 5) + EncodeTime(9, 5, 3, 0));
    // Before day 0 the time extends the value away from zero: day -1 at 6:00 is -1 - 0.25, not
    // -0.75.
    EXPECT_DOUBLE_EQ(StrToDateTime("1899/12/29 6:00"), -1.25);
    EXPECT_DOUBLE_EQ(StrToDateTime("12:30"), EncodeTime(12, 30, 0, 0));
    // Round trip through the locale's own text.
    const TDateTime v = EncodeDate(2031, 7, 9) + EncodeTime(18, 2, 1, 0);
    // The value lies on a whole second because the default text carries no milliseconds.
    EXPECT_DOUBLE_EQ(StrToDateTime(DateTimeToStr(v)), v);
    for (const char* bad : {"2024/01/05 25:00", "2024/01/05 x", "2024/01/0509:00", "x 9:00"})
        EXPECT_THROW(StrToDateTime(bad), EConvertError) << bad;
    try {
        StrToDateTime("x");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'x' is not a valid date and time");
    }
}

}  // namespace sys_utils_date_time_test
