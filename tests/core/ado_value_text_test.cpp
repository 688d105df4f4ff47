/*
 * Checks how a database value becomes text or a number, from the bare conversions up to whole
 * variants. Column type codes are sorted into kinds first, then doubles are formatted to a number
 * of significant digits, by fixed examples and against printf for random values. Variants of the
 * different types are then read as text, with dates in a caller's format and currency in the
 * locale named by the environment, and finally as numbers. The currency test changes process-wide
 * environment variables, which a scope object puts back so that tests do not affect each other.
 */
#include "torvane/core/recipients/ado_value_text.h"

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <optional>

// glibc's newlocale leaks its copy of LOCPATH on every call while LOCPATH is set (the currency test sets it).
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

using namespace torvane;
using platform::ado::Decimal;
using platform::ado::Variant;
using platform::ado::VarType;

namespace {

TEST(AdoColumnKind, EveryAdoTypeHasItsKind) {
  struct Case {
    int kind;
    std::vector<int> types;
  };
  // The kinds are 0 text, 1 whole number, 2 real and 3 date. Kind 3 also takes codes that fit none
  // of the other lists, such as 0x2000.
  const Case cases[] = {
      {0, {8, 128, 129, 130, 200, 201, 202, 203, 204, 205}},
      {1, {2, 3, 11, 16, 17, 18, 19, 20, 21}},
      {2, {4, 5, 6, 14, 131}},
      {3, {0, 7, 10, 12, 13, 64, 72, 132, 133, 134, 135, 136, 138, 139, 206, 0x2000}},
  };
  for (const auto& c : cases)
    for (int type : c.types) EXPECT_EQ(AdoColumnKind(type), c.kind) << "type " << type;
}

TEST(GcvtText, SignificantDigitsPointAndExponent) {
  struct Case {
    double value;
    // Significant digits, not digits after the point.
    int digits;
    const char* text;
  };
  // The point is kept even for whole numbers, and trailing zeros are dropped. A value with more
  // digits before the point than asked for takes an exponent: at 20 digits 1e19 is written out,
  // while 1e20, with 21, becomes "1.e+20". Small values change over below 0.0001. Rounding comes
  // before that choice, so 9.9999999999 at 10 digits gives "10.".
  const Case cases[] = {
      {100, 20, "100."},
      {0, 20, "0."},
      {-7, 10, "-7."},
      {3.25, 20, "3.25"},
      {0.1, 20, "0.10000000000000000555"},
      {0.1f, 10, "0.1000000015"},
      {1.0 / 3.0, 10, "0.3333333333"},
      {123456789012.0, 10, "1.23456789e+11"},
      {1e20, 20, "1.e+20"},
      {1e19, 20, "10000000000000000000."},
      {0.0001, 10, "0.0001"},
      {0.00001234, 10, "1.234e-05"},
      {9.9999999999, 10, "10."},
      {-2.5e-7, 10, "-2.5e-07"},
      {123.5, 4, "123.5"},
      {0.5, 1, "0.5"},
      {12345, 3, "1.23e+04"},
      {-1234.5, 20, "-1234.5"},
      {1e-300, 20, "1.0000000000000000251e-300"},
      // Values whose exact expansion is short, at and past the limits of that expansion.
      {0.0009765625, 20, "0.0009765625"},
      {0.0009765625, 4, "0.0009766"},
      {7.450580596923828125e-09, 20, "7.450580596923828125e-09"},
      {3.7252902984619140625e-09, 20, "3.7252902984619140625e-09"},
      {1152921504606846976.0, 20, "1152921504606846976."},
      {73786976294838206464.0, 20, "73786976294838206464."},
      {123456.75, 5, "1.2346e+05"},
      {1000, 2, "1.e+03"},
      {-0.5, 1, "-0.5"},
      {25000.25, 20, "25000.25"},
      {5e-324, 20, "4.9406564584124654418e-324"},
  };
  for (const auto& c : cases) EXPECT_EQ(GcvtText(c.value, c.digits), c.text) << c.value << " / " << c.digits;
  EXPECT_EQ(DblToStr(100), "100.");
  EXPECT_EQ(FloatToStr(2.5f), "2.5");
  EXPECT_EQ(IntToStr(-32768), "-32768");
  EXPECT_EQ(LongToStr(2147483647L), "2147483647");
}

// Whatever the value, its text is the value rounded to that many significant digits: read back, it equals the
// digits printf gives.
TEST(GcvtText, ReadsBackAsTheRoundedValue) {
  // The fixed seed repeats the same values on every run of a build, so a failure can be
  // reproduced.
  std::mt19937_64 random(20240229);
  std::vector<double> values;
  for (int i = 0; i < 3000; ++i) {
    // The shift is 0 to 63, below the 64 bits of the value as the language requires, and leaves
    // numbers of very different lengths. Dividing by a power of two up to 2^39 then adds fractions
    // that are exact in binary.
    values.push_back(static_cast<double>(random() >> (random() % 64)) / std::ldexp(1.0, static_cast<int>(random() % 40)));
    // Random bits taken as a double reach what the line above does not: negative numbers and
    // extreme exponents. Infinities and NaN are left out, as they have no digits to compare.
    std::uint64_t bits = random();
    double any;
    std::memcpy(&any, &bits, sizeof any);
    if (std::isfinite(any)) values.push_back(any);
  }
  for (double value : values) {
    for (int digits : {1, 4, 10, 17, 20}) {
      char expected[64];
      // "%e" counts only the digits after the point, hence one less: 12345 at 3 digits uses "%.2e"
      // and gives "1.23e+04".
      std::snprintf(expected, sizeof expected, "%.*e", digits - 1, value);
      const std::string text = GcvtText(value, digits);
      // The two texts may be laid out differently, such as "100." and "1.00e+02", so both are read
      // back. Exact equality is right here because both stand for the same decimal number.
      ASSERT_EQ(std::strtod(text.c_str(), nullptr), std::strtod(expected, nullptr))
          << text << " against " << expected << " for " << digits << " digits";
    }
  }
}

Variant Int(VarType type, std::int64_t v) { return Variant::Integer(type, v); }

TEST(AdoValueToText, EveryValueType) {
  Decimal big;  // 5,000,000,000.25: its mantissa needs more than 32 bits
  ASSERT_TRUE(platform::ado::ParseDecimal("5000000000.25", big));
  Decimal negative;
  ASSERT_TRUE(platform::ado::ParseDecimal("-12.5", negative));
  struct Case {
    Variant value;
    std::string text;
    bool ok;
  };
  // The unsigned 64-bit case is stored as -1 and must read as its bit pattern,
  // 18446744073709551615. In a date the whole part counts days from 1899-12-30 and the fraction is
  // the time of day, counted forward even for negative values: -1.25 is one day back, then a
  // quarter of a day on, 06:00 on 1899-12-29. A date outside the calendar, bytes and an error
  // value have no text and report failure.
  const Case cases[] = {
      {Variant{}, "", true},
      {Variant::Null(), "", true},
      {Int(VarType::I2, -32768), "-32768", true},
      {Int(VarType::UI1, 255), "255", true},
      {Int(VarType::Int, -1), "-1", true},
      {Int(VarType::I4, -2147483647 - 1), "-2147483648", true},
      {Int(VarType::UI4, 4294967295), "4294967295", true},
      // Integer types beyond the 16- and 32-bit ones read as digits too, never as nothing.
      {Int(VarType::I1, -128), "-128", true},
      {Int(VarType::UI2, 65535), "65535", true},
      {Int(VarType::I8, 7000000000), "7000000000", true},
      {Int(VarType::UI8, -1), "18446744073709551615", true},
      {Int(VarType::UInt, 4000000000), "4000000000", true},
      {Variant::Real(VarType::R4, 3.25), "3.25", true},
      {Variant::Real(VarType::R4, 0.1f), "0.1000000015", true},
      {Variant::Real(VarType::R8, 100), "100.", true},
      {Variant::Real(VarType::R8, -0.5), "-0.5", true},
      {Variant::Real(VarType::Date, 39873.586805555555), "2009-03-01 14:05:00", true},
      {Variant::Real(VarType::Date, 0), "1899-12-30 00:00:00", true},
      {Variant::Real(VarType::Date, -1.25), "1899-12-29 06:00:00", true},
      {Variant::Real(VarType::Date, 1e12), "", false},
      {Variant::String("Zoë"), "Zoë", true},
      {Variant::String(""), "", true},
      {Variant::Bool(true), "T", true},
      {Variant::Bool(false), "F", true},
      {Variant::FromDecimal(negative), "-12.5", true},
      {Variant::FromDecimal(big), "5000000000.25", true},
      {Variant::Bytes({1, 2}), "", false},
      {Int(VarType::Error, 5), "", false},
  };
  for (const auto& c : cases) {
    // The earlier content shows that the text is replaced in every case, with "" on failure.
    std::string text = "before";
    EXPECT_EQ(AdoValueToText(c.value, {}, text), c.ok) << static_cast<int>(c.value.type) << " " << c.text;
    EXPECT_EQ(text, c.text) << static_cast<int>(c.value.type);
  }
}

TEST(AdoValueToText, DatesInTheCallersFormat) {
  Variant date = Variant::Real(VarType::Date, platform::ado::OleDateFromParts(2024, 2, 29, 23, 59, 58));
  struct Case {
    const char* format;
    const char* text;
  };
  // Day 060 is 31 days of January plus 29 of February. The empty format falls back to the default
  // form.
  const Case cases[] = {
      {"%d/%m/%Y", "29/02/2024"},
      {"%H:%M", "23:59"},
      {"%A %j", "Thursday 060"},
      {"", "2024-02-29 23:59:58"},
  };
  for (const auto& c : cases) {
    std::string text;
    ASSERT_TRUE(AdoValueToText(date, c.format, text));
    EXPECT_EQ(text, c.text) << c.format;
  }
  // No format is the same as the format spelled out, at the ends of the calendar too.
  for (double value : {-657434.0, -1.25, 0.0, 36524.999988, 2958465.99998}) {
    // The first and last values lie on the first and last day an OLE date can hold. The fractions
    // just below 1 test rounding to seconds: 0.999988 of a day is 86398.96 seconds, close to the
    // next full second.
    std::string plain, spelled;
    ASSERT_TRUE(AdoValueToText(Variant::Real(VarType::Date, value), {}, plain)) << value;
    ASSERT_TRUE(AdoValueToText(Variant::Real(VarType::Date, value), "%Y-%m-%d %H:%M:%S", spelled));
    EXPECT_EQ(plain, spelled) << value;
  }
}

TEST(AdoValueToNumber, NumbersOnly) {
  Decimal d;
  ASSERT_TRUE(platform::ado::ParseDecimal("-0.75", d));
  struct Case {
    Variant value;
    double number;
  };
  // Currency is held in ten-thousandths, so 125000 is 12.5. Text, truth values, nulls and dates
  // give 0 even where they hold something number-like, such as "12".
  const Case cases[] = {
      {Int(VarType::I4, 37), 37},
      {Int(VarType::I8, 7000000000), 7000000000.0},
      {Int(VarType::UI1, 200), 200},
      {Variant::Real(VarType::R8, 2.5), 2.5},
      {Variant::Currency(125000), 12.5},
      {Variant::FromDecimal(d), -0.75},
      {Variant::String("12"), 0},
      {Variant::Bool(true), 0},
      {Variant::Null(), 0},
      {Variant::Real(VarType::Date, 5), 0},
  };
  // Comparing doubles exactly works because every expected number has an exact binary form.
  for (const auto& c : cases) EXPECT_EQ(AdoValueToNumber(c.value), c.number) << static_cast<int>(c.value.type);
}

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  // The old value is copied before the variable is set, since setenv may invalidate the pointer
  // getenv returned.
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  // A variable that was not set before is removed again, which is not the same as leaving it
  // empty.
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the callers pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(AdoValueToText, CurrencyInTheUsersFormat) {
  // A United States English locale built into a folder of our own, so no system locale is needed.
  test::TempDir locales("ado-locale");
  ASSERT_EQ(test::Shell("localedef -i en_US -f UTF-8 " + (locales / "en_US.UTF-8") + " 2>/dev/null"), 0);
  // glibc looks for locales in this folder while LOCPATH is set. The object lives to the end of
  // the test, around all the cases.
  ScopedEnv path("LOCPATH", locales.path().string());
  struct Case {
    const char* locale;
    std::int64_t amount;
    const char* text;
  };
  // -12345678912 ten-thousandths are -1234567.8912, shown with grouping and two decimals. The C
  // locale has neither symbol nor grouping but still gives two decimals, unlike the six of the
  // fallback.
  const Case cases[] = {
      {"en_US.UTF-8", 125000, "$12.50"},
      {"en_US.UTF-8", -12345678912, "-$1,234,567.89"},
      {"C", 125000, "12.50"},
      {"xx_NOWHERE", 125000, "12.500000"},  // no such locale: the plain "%f" text
  };
  for (const auto& c : cases) {
    // LC_ALL overrides the other locale variables. It changes on each turn within one process, so
    // the conversion has to follow the environment on every call and cannot keep the first locale
    // it saw.
    ScopedEnv all("LC_ALL", c.locale);
    std::string text;
    ASSERT_TRUE(AdoValueToText(Variant::Currency(c.amount), {}, text));
    EXPECT_EQ(text, c.text) << c.locale;
  }
}

}  // namespace
