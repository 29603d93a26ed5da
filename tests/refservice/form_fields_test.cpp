/*
 * Checks how a URL-encoded form body is split and decoded into named fields, and how lookups fail.
 * A table of bodies runs through one parameterised test, which compares fields only when parsing
 * should succeed. A separate test covers bodies that parse well but lack a field or hold the wrong
 * kind of value.
 */
#include "refservice/form_fields.h"

#include <gtest/gtest.h>

#include <map>

namespace vl::refservice {
namespace {

struct FormCase {
    const char* body;
    std::map<std::string, std::string> fields;  // expected when well formed
    bool malformed = false;
};

class ParseFormTest : public ::testing::TestWithParam<FormCase> {};

TEST_P(ParseFormTest, DecodesOrRefuses)
{
    const FormCase& c = GetParam();
    const FormParse parse = parseForm(c.body);
    ASSERT_EQ(parse.ok(), !c.malformed) << parse.error;
    if (c.malformed)
        return;
    for (const auto& [name, value] : c.fields) {
        ASSERT_TRUE(parse.fields.has(name)) << name;
        EXPECT_EQ(parse.fields.require(name), value) << name;
    }
}

// Pairs are split before decoding, so %26 yields a '&' inside the value, and %2B a '+' where a
// bare '+' becomes a space. Only the first '=' separates, so k=a=b gives "a=b". A pair without
// '=', an empty name, a cut or non-hex escape and a repeated name are refused.
INSTANTIATE_TEST_SUITE_P(
    Bodies, ParseFormTest,
    ::testing::Values(
        // The main client's body starts with "&".
        FormCase{"&uid=7&p=secret", {{"uid", "7"}, {"p", "secret"}}},
        // The light check's body: encoded values, an empty pair between fields and a trailing "&".
        FormCase{"&u=demo+user&&p=p%26ss+w%2Brd%25&", {{"u", "demo user"}, {"p", "p&ss w+rd%"}}},
        FormCase{"a=%c3%a9%C3%A9", {{"a", "\xc3\xa9\xc3\xa9"}}},
        FormCase{"&empty=&x=1", {{"empty", ""}, {"x", "1"}}},
        FormCase{"&k=a=b", {{"k", "a=b"}}},
        FormCase{"", {}},
        FormCase{"&uid", {}, true},
        FormCase{"&=value", {}, true},
        FormCase{"&p=50%", {}, true},
        FormCase{"&p=%4", {}, true},
        FormCase{"&p=%zz", {}, true},
        FormCase{"&p=1&p=2", {}, true}));

TEST(FormFieldsTest, RequireNamesTheMissingOrIllFormedField)
{
    // Parsing accepts 12x as text; requireInteger is what refuses it. An empty p still counts as
    // present.
    const FormParse parse = parseForm("&uid=12x&p=");
    ASSERT_TRUE(parse.ok());
    EXPECT_EQ(parse.fields.require("p"), "");
    try {
        parse.fields.requireInteger("uid");
        FAIL() << "a uid with letters was taken";
    } catch (const FieldError& e) {
        EXPECT_STREQ(e.what(), "field uid is not a number");
    }
    try {
        parse.fields.require("zip");
        FAIL() << "a missing field was found";
    } catch (const FieldError& e) {
        EXPECT_STREQ(e.what(), "missing field zip");
    }
}

} // namespace
} // namespace vl::refservice
