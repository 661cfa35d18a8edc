// Text, number, colour and vector conversions, key=value answers, the stored-text encoding
// and user names. Number text must not depend on the process locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <locale>
#include <string>
#include <vector>

#include "foundation/base64.h"
#include "foundation_fixture.h"

namespace {

// The digits come from cutting, not rounding: 0.123456789 at precision 6 gives 0.123456, where
// rounding would give 0.123457. The value is first taken to seven significant digits, or 2.3f,
// stored as about 2.29999995, would be cut to 2.299999. Whole numbers keep all their digits even
// beyond seven, as -2147483648 shows. Precision 0 still leaves the decimal point, so 3 becomes
// "3.".
TEST(Float2Str, FixedPointWithCutDigits) {
    struct Case {
        float num;
        int precision;
        std::string expected;
    };
    const Case cases[] = {
        {3.0f, 6, "3.000000"},         {3.0f, 0, "3."},
        {-7.0f, 2, "-7.00"},           {0.0f, 2, "0.00"},
        {2.5f, 6, "2.500000"},         {-0.25f, 6, "-0.250000"},
        {-0.5f, 2, "-0.50"},           {-2.75f, 3, "-2.750"},
        {-0.001f, 6, "-0.001000"},     {-12.125f, 1, "-12.1"},
        {2.3f, 6, "2.300000"},          // seven significant digits, not the float's full tail
        {0.123456789f, 6, "0.123456"},  // cut, never rounded up
        {0.99999994f, 3, "0.999"},     {0.05f, 2, "0.05"},
        {1e-5f, 6, "0.000010"},  // plain notation, never an exponent
        {123456.7f, 2, "123456.70"},   {1.5f, 0, "1."},
        {3e9f, 1, "3000000000.0"},     {-2147483648.0f, 1, "-2147483648.0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utils::Float2Str(c.num, c.precision), c.expected)
            << c.num << " with precision " << c.precision;
    }
    // Without a second argument the precision is 6. The sign must survive a whole part of zero,
    // which an integer -0 could not carry.
    EXPECT_EQ(Utils::Float2Str(3.0f), "3.000000");
    EXPECT_EQ(Utils::Float2Str(-0.5f), "-0.500000");
}

// Commas count as group separators and are dropped without checking the group size, so "1,5" reads
// as 15. Blanks around the number are accepted.
TEST(Str2Float, ReadsEnUsTextAndFailsOnBadText) {
    struct Good {
        std::string text;
        float expected;
    };
    // "-1e-50" is too small for a float and becomes zero instead of failing; the comparison holds
    // for either sign of zero. "1e-40" is below the normal float range but must keep its value.
    const Good good[] = {{"1.5", 1.5f},        {"-0.25", -0.25f},     {"+2", 2.0f},
                         {"1,000.5", 1000.5f}, {"1,5", 15.0f},        {"1e3", 1000.0f},
                         {"2.5E-2", 0.025f},   {"  7 ", 7.0f},        {".5", 0.5f},
                         {"5.", 5.0f},         {"-1e-50", -0.0f},     {"3.000000", 3.0f},
                         {"1e-40", 1e-40f},    {"Infinity", INFINITY}};
    for (const Good& g : good) {
        EXPECT_EQ(Utils::Str2Float(g.text), g.expected) << "\"" << g.text << "\"";
    }
    // NaN is unequal to itself, so it cannot stand in the table above.
    EXPECT_TRUE(std::isnan(Utils::Str2Float("NaN")));

    // A comma needs a digit before it and may not follow the decimal point, hence ",5", "1.,5" and
    // "1,5.2,1" fail. "1e999" overflows and throws, although the word "Infinity" is accepted.
    const std::string bad[] = {"",     "abc",   "1.2.3", "1e", "--1",  "1 2", ",5",     "0x10",
                               "1.5f", "1e999", ".",     "-",  "1.,5", "1e+", "1,5.2,1"};
    for (const std::string& b : bad) {
        EXPECT_THROW(Utils::Str2Float(b), Utils::FormatError) << "\"" << b << "\"";
    }
}

// Six decimals cannot carry every float exactly, so the tolerance grows with the value: 0.00001 up
// to 1, about 0.0012 for -123.456.
TEST(Str2Float, Float2StrTextReadsBackToTheSameDigits) {
    const float values[] = {0.0f, 1.0f, -1.25f, 3.14159f, -123.456f, 1e-3f, 65535.5f};
    for (float v : values) {
        const std::string text = Utils::Float2Str(v);
        EXPECT_NEAR(Utils::Str2Float(text), v, 1e-5f * std::max(1.0f, std::fabs(v))) << text;
    }
}

// A comma-decimal locale must change nothing, neither the C locale (printf, strtod) nor the
// C++ global locale (streams).
class CommaDecimal : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The byte value 3, not the character '3', asks for groups of three digits.
    std::string do_grouping() const override { return "\3"; }
};

// Called by both locale tests while the foreign locale is active. There the point can be a group
// separator, so a locale-bound reader could take "1.5" for 15, and a locale-bound writer could
// print "-2,50".
void ExpectEnUsNumbers() {
    EXPECT_EQ(Utils::Str2Float("1.5"), 1.5f);
    EXPECT_EQ(Utils::Str2Float("1,000.25"), 1000.25f);
    EXPECT_EQ(Utils::Float2Str(-2.5f, 2), "-2.50");
    EXPECT_EQ(Utils::Vec2Str({1.5f, -2.0f, 0.25f}), "1.500000|-2.000000|0.250000");
}

TEST(Str2Float, IgnoresACommaDecimalCppGlobalLocale) {
    // The locale object takes ownership of the facet, so nothing deletes it here. The old global
    // locale is kept and put back at the end, because later tests run in the same process.
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    ExpectEnUsNumbers();
    std::locale::global(previous);
}

TEST(Str2Float, IgnoresACommaDecimalProcessLocale) {
    // A null name only queries the locale. The answer is copied because a later setlocale call may
    // overwrite the text it points to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    const char* candidates[] = {"de_DE.UTF-8", "de_DE.utf8",  "fr_FR.UTF-8", "fr_FR.utf8",
                                "ru_RU.UTF-8", "nl_NL.UTF-8", "de_DE",       "fr_FR"};
    const char* chosen = nullptr;
    for (const char* name : candidates) {
        // A name that is not installed returns null and leaves the locale as it was, so the loop
        // can simply try the next spelling.
        if (std::setlocale(LC_ALL, name)) {
            chosen = name;
            break;
        }
    }
    if (!chosen) GTEST_SKIP() << "no comma-decimal locale is installed";
    // With a locale that writes a point, the checks below would pass without proving anything.
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",") << chosen;
    ExpectEnUsNumbers();
    std::setlocale(LC_ALL, previous.c_str());
}

TEST(Str2Int, DecimalWithSignAndWhiteSpace) {
    EXPECT_EQ(Utils::Str2Int(" 12 "), 12);
    EXPECT_EQ(Utils::Str2Int("-0"), 0);
    EXPECT_EQ(Utils::Str2Int("+2147483647"), 2147483647);
    // Written as a subtraction because 2147483648 alone does not fit an int. Both ends of the int
    // range are accepted; one step beyond either end throws.
    EXPECT_EQ(Utils::Str2Int("-2147483648"), -2147483647 - 1);
    for (const std::string bad : {"", "+", "1.0", "2147483648", "-2147483649", "12a", "- 1"}) {
        EXPECT_THROW(Utils::Str2Int(bad), Utils::FormatError) << "\"" << bad << "\"";
    }
}

// Each pair of hex digits is divided by 255: 0x80 is 128, and 128 / 255 = 0.50196. Every '#' is
// dropped wherever it stands, letter case does not matter, and alpha is 1 even when a fourth pair
// is given.
TEST(Colours, HexToColorAndBack) {
    const engine::Color orange = Utils::HexToColor("#FF8000");
    EXPECT_FLOAT_EQ(orange.r, 1.0f);
    EXPECT_NEAR(orange.g, 0.50196f, 1e-5f);
    EXPECT_FLOAT_EQ(orange.b, 0.0f);
    EXPECT_FLOAT_EQ(orange.a, 1.0f);
    EXPECT_EQ(Utils::HexToColor("ff8000"), orange);
    EXPECT_EQ(Utils::HexToColor("##FF80#00"), orange);
    EXPECT_EQ(Utils::HexToColor("#FF8000AA"), orange);  // only the first three pairs count

    // Channels are cut to whole bytes: 0.5 * 255 = 127.5 gives 7F, and 0.04 * 255 = 10.2 gives 0A.
    // Alpha is left out of the text.
    EXPECT_EQ(Utils::ColorToHex({1.0f, 0.5f, 0.0f, 1.0f}), "#FF7F00");
    EXPECT_EQ(Utils::ColorToHex({0.0f, 0.04f, 1.0f, 0.2f}), "#000AFF");
    // Because of that cut, a product landing just below its byte would lose one, turning 12 into
    // 11, so the round trip has to be exact.
    for (const std::string hex : {"#000000", "#FFFFFF", "#12AB9C", "#7F0080"}) {
        EXPECT_EQ(Utils::ColorToHex(Utils::HexToColor(hex)), hex);
    }
    for (const std::string bad : {"", "#FF80", "#GG0000", "#FF80 0"}) {
        EXPECT_THROW(Utils::HexToColor(bad), Utils::FormatError) << "\"" << bad << "\"";
    }
}

TEST(Vectors, TextRoundTripAndComponentHelpers) {
    // These components are exact in binary and within six decimals, so the round trip can be
    // compared for equality. The helpers return a changed copy, and each check below starts from
    // the same v.
    const engine::Vec3 v{1.5f, -2.25f, 0.0f};
    EXPECT_EQ(Utils::Vec2Str(v), "1.500000|-2.250000|0.000000");
    EXPECT_EQ(Utils::Str2Vec(Utils::Vec2Str(v)), v);
    EXPECT_THROW(Utils::Str2Vec("1|2"), Utils::FormatError);
    EXPECT_THROW(Utils::Str2Vec("1|x|2"), Utils::FormatError);

    EXPECT_EQ(Utils::VectorSetX(v, 9), engine::Vec3(9, -2.25f, 0));
    EXPECT_EQ(Utils::VectorSetY(v, 9), engine::Vec3(1.5f, 9, 0));
    EXPECT_EQ(Utils::VectorSetZ(v, 9), engine::Vec3(1.5f, -2.25f, 9));
    EXPECT_EQ(Utils::VectorAddY(v, 1), engine::Vec3(1.5f, -1.25f, 0));
    EXPECT_EQ(Utils::VectorAddZ(v, 1), engine::Vec3(1.5f, -2.25f, 1));
}

// Both ends of the range occur: positive multiples of 360 end at 360, while -360 ends at 0. For
// -725, adding 360 three times gives 355.
TEST(Angles, NormalizeAngleIntoZeroTo360) {
    const std::pair<float, float> cases[] = {{370, 10}, {360, 360}, {720, 360}, {-10, 350},
                                             {-360, 0}, {0, 0},     {45, 45},   {-725, 355}};
    for (const auto& [in, out] : cases) EXPECT_FLOAT_EQ(Utils::NormalizeAngle(in), out) << in;
    // Neighbouring floats near 1e30 lie much further apart than 360, so subtracting 360 in a loop
    // would never change the value.
    const float huge = Utils::NormalizeAngle(1e30f);  // must return, not spin
    EXPECT_GE(huge, 0.0f);
    EXPECT_LE(huge, 360.0f);
}

TEST(Text, SplitKeepsEmptyPieces) {
    using V = std::vector<std::string>;
    // There is one piece more than there are separators, so three bars give four pieces and empty
    // text gives one empty piece. A long separator is matched as a whole, not character by
    // character.
    EXPECT_EQ(Utils::Split("a||b|", "|"), (V{"a", "", "b", ""}));
    EXPECT_EQ(Utils::Split("abc", ";"), (V{"abc"}));
    EXPECT_EQ(Utils::Split("", ";"), (V{""}));
    EXPECT_EQ(Utils::Split("k======v======w", "======"), (V{"k", "v", "w"}));
}

TEST(Text, ParseKeyValues) {
    using M = std::map<std::string, std::string>;
    EXPECT_EQ(Utils::ParseKeyValues("Command=OK;Msg=Hi"), (M{{"Command", "OK"}, {"Msg", "Hi"}}));
    EXPECT_EQ(Utils::ParseKeyValues("Flag"), (M{{"Flag", ""}}));
    EXPECT_EQ(Utils::ParseKeyValues(""), (M{{"", ""}}));
    // Only the text between the first and second '=' becomes the value; the rest is dropped. Keys
    // are case-sensitive, and a repeated key throws instead of replacing the earlier value.
    EXPECT_EQ(Utils::ParseKeyValues("A=1=2;B="), (M{{"A", "1"}, {"B", ""}}));
    EXPECT_EQ(Utils::ParseKeyValues("A=1;a=2"), (M{{"A", "1"}, {"a", "2"}}));
    EXPECT_THROW(Utils::ParseKeyValues("Command=OK;Msg=Hi;Command=NO"), Utils::FormatError);
    EXPECT_THROW(Utils::ParseKeyValues("A=1;;"), Utils::FormatError);  // two empty keys

    const M map = Utils::ParseKeyValues("Command=OK");
    EXPECT_EQ(Utils::GetMapValue(map, "Command"), "OK");
    // A missing key reads as empty text, so callers cannot tell it from a key with an empty value.
    EXPECT_EQ(Utils::GetMapValue(map, "Missing"), "");
}

TEST(Text, ArrayHelpers) {
    const std::vector<std::string> array = {"b", "a", "b"};
    // The first match wins, and -1 means not found. Going through a set removes duplicates and
    // sorts, while a list keeps its order.
    EXPECT_EQ(Utils::FindStringInArray("b", array), 0);
    EXPECT_EQ(Utils::FindStringInArray("a", array), 1);
    EXPECT_EQ(Utils::FindStringInArray("c", array), -1);
    EXPECT_EQ(Utils::ArrayToSet(array), (std::set<std::string>{"a", "b"}));
    EXPECT_EQ(Utils::SetToArray({"b", "a"}), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Utils::ListToArray({"x", "y"}), (std::vector<std::string>{"x", "y"}));
}

TEST(UserNames, ShortenAndUniqueId) {
    struct Case {
        std::string name, shortName, id;
    };
    // The cut is at the first '@', so "a@b@c" keeps "b@c" as its id. Without an '@', both
    // functions return the whole name.
    const Case cases[] = {{"Guest@QWERT", "Guest", "QWERT"},
                          {"Plain", "Plain", "Plain"},
                          {"a@b@c", "a", "b@c"},
                          {"@X", "", "X"},
                          {"", "", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(Utils::ShortenUserName(c.name), c.shortName) << c.name;
        EXPECT_EQ(Utils::GetUniqueId(c.name), c.id) << c.name;
    }
}

// The last pair reaches the end of the alphabet: FF FE splits into the six-bit values 63, 63 and
// 56, written "//4" plus one '=' to fill the group of four.
TEST(Encoding, Base64KnownVectorsAndStrictDecoding) {
    const std::pair<std::string, std::string> vectors[] = {{"", ""},
                                                           {"f", "Zg=="},
                                                           {"fo", "Zm8="},
                                                           {"foo", "Zm9v"},
                                                           {"foob", "Zm9vYg=="},
                                                           {"fooba", "Zm9vYmE="},
                                                           {"foobar", "Zm9vYmFy"},
                                                           {"\xFF\xFE", "//4="}};
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(Base64::Encode(plain), encoded);
        EXPECT_EQ(Base64::Decode(encoded), plain);
    }
    EXPECT_EQ(Base64::Decode("Zm9v\nYmFy\r\n"), "foobar");
    // Line breaks are skipped, but padding may stand only at the very end and must complete a
    // group of four. Bad text gives an empty optional here, not an exception.
    for (const std::string bad : {"Zg=", "Z===", "Zg==Zg==", "Zm9v!", "Zm=v", "=Zm9", "Zm9vY"}) {
        EXPECT_FALSE(Base64::Decode(bad).has_value()) << "\"" << bad << "\"";
    }
}

TEST(Encoding, EncryptDecrypt) {
    EXPECT_EQ(Utils::Encrypt("Man"), "hiddenTWFu");
    EXPECT_EQ(Utils::Encrypt(""), "hidden");
    // Covers the zero byte and bytes above 127, which would show up any treatment of the text as a
    // C string or as ASCII.
    std::string everyByte;
    for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
    for (const std::string& text : {std::string("[General]\nA======1\n"),
                                    std::string("ünïcødé ✓ 日本"), everyByte, std::string("")}) {
        EXPECT_EQ(Utils::Decrypt(Utils::Encrypt(text)), text);
    }
    // Text without the full "hidden" prefix is returned unchanged, even "hidde", one letter short.
    // Once the prefix is there, the rest must be valid Base64 or Decrypt throws.
    EXPECT_EQ(Utils::Decrypt("[General]\n"), "[General]\n");
    EXPECT_EQ(Utils::Decrypt("hidde"), "hidde");
    EXPECT_THROW(Utils::Decrypt("hidden%%%"), Utils::FormatError);
}

}  // namespace
