/*
 * Tests the printf-like formatter in four steps: a table of one-argument cases, then literals,
 * argument indexes and %% together, then an explicitly passed decimal separator, then the
 * EAssertionFailed raised for wrong argument types, too few arguments or an unknown directive. The
 * decimal separator tests set a process-wide separator with SetDecimalSeparator and check that '.'
 * is forced while any TPointDecimalHold lives, on other threads too. Each of those tests sets the
 * separator back to '.' before it returns. ParseFloat and ParseInt must accept only the separator
 * passed in, and FloatToShortest text must read back to the same double.
 */
#include "Common/Format.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "Common/Assert.h"
#include "Common/DecimalSeparator.h"

namespace kyr5 {
namespace {

// One table row: the format text, the single argument (a TFormatArg built implicitly from a
// double, an int or a string literal) and the exact text expected.
struct TFormatCase {
    const char* Format;
    TFormatArg Arg;
    const char* Expected;
};

TEST(Format, WritesEachTypeAsTheClassicFormatDoes) {
    const TFormatCase cases[] = {
        {"%f", 1.5, "1.50"},       // two decimals by default
        {"%.3f", 0.0004, "0.000"}, // rounds, and a rounded zero has no sign
        {"%.3f", -12.3456, "-12.346"},
        {"%0.1f", 2.25, "2.2"}, // width 0 is no width; 2.25 is exactly representable
        {"%3.f", 7.0, "  7"},   // empty precision means none
        {"%.0f", 2.5, "2"},     // ties to even, as the binary value is exact
        {"%d", 42, "42"},
        {"%.2d", 5, "05"},
        {"%.3d", -7, "-007"},
        {"%5d", 12, "   12"},
        {"%-5d|", 12, "12   |"},
        {"%x", 255, "FF"},
        {"%s", "abc", "abc"},
        {"%.2s", "abc", "ab"},
        {"%e", 1234.5, "1.23450000000000E+003"},
        {"%g", 0.5, "0.5"},
        {"%n", 1234567.891, "1,234,567.89"},
    };
    // '.' is passed explicitly, so the results do not depend on the process-wide separator.
    for (const auto& c : cases) {
        EXPECT_EQ(FormatWith('.', c.Format, {c.Arg}), c.Expected) << c.Format;
    }
}

TEST(Format, CombinesArgumentsLiteralsAndIndexes) {
    EXPECT_EQ(FormatWith('.', "%s_%d%s", {"run", 2, ".kyr1"}), "run_2.kyr1");
    EXPECT_EQ(FormatWith('.', "%.2d:%.2d:%.2d.%.3d", {1, 2, 3, 4}), "01:02:03.004");
    EXPECT_EQ(FormatWith('.', "100%%", {}), "100%");
    // "%1:s %0:s" selects arguments by zero-based index, so "b" (index 1) comes out first.
    EXPECT_EQ(FormatWith('.', "%1:s %0:s", {"a", "b"}), "b a");
}

TEST(Format, UsesTheGivenDecimalSeparatorNotTheLocale) {
    // Only the decimal point takes the given separator; the literal comma and µm in the format
    // stay. Both values are exact ties rounded to even: 1.25 gives 1,2 and -3.75 gives -3,8.
    EXPECT_EQ(FormatWith(',', "X:%0.1f µm, Y:%0.1f µm", {1.25, -3.75}), "X:1,2 µm, Y:-3,8 µm");
    // With ',' as the decimal separator, %n groups thousands with '.' instead.
    EXPECT_EQ(FormatWith(',', "%n", {1234.5}), "1.234,50");
}

TEST(Format, RejectsMismatchedArguments) {
    EXPECT_THROW(FormatWith('.', "%d", {1.5}), EAssertionFailed);
    EXPECT_THROW(FormatWith('.', "%f", {3}), EAssertionFailed);
    EXPECT_THROW(FormatWith('.', "%s %s", {"one"}), EAssertionFailed);
    EXPECT_THROW(FormatWith('.', "%q", {1}), EAssertionFailed);
}

TEST(DecimalSeparator, PointHoldsOverlapAcrossThreads) {
    SetDecimalSeparator(',');
    EXPECT_EQ(Format("%f", 1.5), "1,50");
    {
        // While this hold lives, Format writes '.' although ',' was set.
        TPointDecimalHold outer;
        EXPECT_EQ(Format("%f", 1.5), "1.50");
        auto inner = std::make_unique<TPointDecimalHold>();
        // A thread started during the hold also sees '.', so a hold is not limited to its own
        // thread.
        std::thread other([] { EXPECT_EQ(DecimalSeparator(), '.'); });
        other.join();
        // Ending the inner hold must not end the forced point while the outer hold lives, so holds
        // nest.
        inner.reset();
        EXPECT_EQ(DecimalSeparator(), '.'); // the outer hold still lives
    }
    // Once both holds are gone, the ',' that was set applies again.
    EXPECT_EQ(Format("%f", 1.5), "1,50");
    SetDecimalSeparator('.');
}

TEST(DecimalSeparator, FormattingOnTwoThreadsWhileHoldsComeAndGo) {
    SetDecimalSeparator(',');
    std::atomic<bool> stop{false};
    // The holder thread takes and drops holds in a tight loop while this thread formats. Each
    // result may use either separator, but it must be one of the two whole strings.
    std::thread holder([&] {
        while (!stop) {
            TPointDecimalHold hold;
        }
    });
    for (int i = 0; i < 2000; ++i) {
        const std::string text = Format("%.1f", 0.5);
        ASSERT_TRUE(text == "0,5" || text == "0.5") << text;
    }
    stop = true;
    holder.join();
    SetDecimalSeparator('.');
}

TEST(ParseFloat, ReadsOnlyTheSeparatorInForce) {
    EXPECT_EQ(ParseFloat("1,25", ','), 1.25);
    EXPECT_EQ(ParseFloat(" -3.5 ", '.'), -3.5);
    EXPECT_EQ(ParseFloat("1e-3", '.'), 1e-3);
    // A '.' number is refused while ',' is the separator, and empty text or trailing letters fail.
    // Leading and trailing spaces are accepted.
    EXPECT_FALSE(ParseFloat("1.25", ','));
    EXPECT_FALSE(ParseFloat("", '.'));
    EXPECT_FALSE(ParseFloat("12abc", '.'));
    EXPECT_EQ(ParseInt(" 17 "), 17);
    EXPECT_FALSE(ParseInt("1.5"));
}

TEST(FloatToShortest, ReadsBackBitExact) {
    // The values include the smallest subnormal and the largest finite double. Writing and reading
    // both use ',', and the result must be the same double.
    const double values[] = {0.1, 1.0 / 3.0, -123456.789e-7, 5e-324, 1.7976931348623157e308};
    for (double v : values) {
        EXPECT_EQ(ParseFloat(FloatToShortest(v, ','), ','), v);
    }
}

} // namespace
} // namespace kyr5
