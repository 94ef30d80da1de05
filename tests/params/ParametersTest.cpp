#include "Parameters.h"
#include "ParameterIdMap.h"

#include <gtest/gtest.h>

namespace {

TEST(Parameters, IndexFollowsDefinitionOrderAndDefinitionsStayPut) {
    Parameters set;
    ParameterDefinition& first = set.define(0, "input", 0.786f, false);
    for (std::size_t i = 1; i < 100; ++i)
        set.define(i, "p", 0.0f, false);
    // A reference handed out by define survives later growth of the set.
    first.setFullName("input gain");
    EXPECT_EQ(set.getCount(), 100u);
    EXPECT_EQ(set.getFullName(0), "input gain");
    EXPECT_EQ(set.getShortName(0), "input");
    EXPECT_EQ(set.get(57).getId(), 57u);
}

struct LabelCase {
    const char* what;
    bool useLabelForm;
    const char* label;
    bool dynamicFlag;
    bool hasLabel;
    bool isDynamic;
    const char* storedLabel;
};

std::ostream& operator<<(std::ostream& out, const LabelCase& c) {
    return out << c.what;
}

class ParameterLabels : public testing::TestWithParam<LabelCase> {};

TEST_P(ParameterLabels, HasLabelFollowsTheDefiningForm) {
    const LabelCase& c = GetParam();
    Parameters set;
    if (c.useLabelForm)
        set.define(0, "rate 1", 0.5f, c.label);
    else
        set.define(0, "rate 1", 0.5f, c.dynamicFlag);
    EXPECT_EQ(set.hasLabel(0), c.hasLabel) << c.what;
    EXPECT_EQ(set.labelIsDynamic(0), c.isDynamic) << c.what;
    EXPECT_EQ(set.getLabel(0), c.storedLabel) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ParameterLabels,
    testing::Values(LabelCase{"flag form, not dynamic", false, nullptr, false, false, false, ""},
                    LabelCase{"flag form, dynamic", false, nullptr, true, true, true, ""},
                    LabelCase{"label form with text", true, "Hz", false, true, false, "Hz"},
                    LabelCase{"label form, empty text", true, "", false, false, false, ""},
                    LabelCase{"label form, null text", true, nullptr, false, false, false, ""}));

TEST(Parameters, NamesFallBackToTheShortName) {
    Parameters set;
    set.define(0, "time 1", 0.1f, false);
    set.define(1, nullptr, 0.1f, false).setFullName("named later");
    set.define(2, "feed 1", 0.1f, false).setFullName(nullptr);
    EXPECT_EQ(set.getFullName(0), "time 1");
    EXPECT_EQ(set.getShortName(1), "");
    EXPECT_EQ(set.getFullName(1), "named later");
    EXPECT_EQ(set.getFullName(2), "feed 1");
}

TEST(Parameters, NaturalRangeScalesTheDefault) {
    Parameters set;
    set.define(0, "plain", 0.25f, false);
    set.define(1, "ranged", 0.25f, "Hz").setNaturalValueRange(100.0f, 500.0f);
    EXPECT_FLOAT_EQ(set.getNaturalDefaultValue(0), 0.25f);
    EXPECT_FLOAT_EQ(set.getNaturalMinimumValue(0), 0.0f);
    EXPECT_FLOAT_EQ(set.getNaturalMaximumValue(0), 1.0f);
    EXPECT_FLOAT_EQ(set.getNaturalDefaultValue(1), 200.0f);
    EXPECT_FLOAT_EQ(set.getNaturalMinimumValue(1), 100.0f);
    EXPECT_FLOAT_EQ(set.getNaturalMaximumValue(1), 500.0f);
    EXPECT_FLOAT_EQ(set.getNormalisedDefaultValue(1), 0.25f);
}

TEST(Parameters, DisplayDependentsKeepTheirOrder) {
    Parameters set;
    ParameterDefinition& sync = set.define(3, "sync 1", 1.0f, false);
    sync.addDisplayDependent(2);
    sync.addDisplayDependent(37);
    EXPECT_EQ(sync.getDisplayDependents(), (std::vector<std::size_t>{2, 37}));
    EXPECT_TRUE(set.define(4, "x", 0.0f, false).getDisplayDependents().empty());
}

TEST(ParameterIdMap, EntriesArePlacedByOrderAndIgnoreMarkerDrops) {
    ParameterIdMap map;
    map.define(0, 2);
    map.ignore(1);
    map.define(99, 0); // the old id argument does not place the entry
    ASSERT_EQ(map.getCount(), 3u);
    EXPECT_EQ(map.getNewIdForOldParameter(0), 2u);
    EXPECT_EQ(map.getNewIdForOldParameter(1), ParameterIdMap::kIgnore);
    EXPECT_EQ(map.getNewIdForOldParameter(2), 0u);
    EXPECT_EQ(ParameterIdMap::kIgnore, ~std::size_t{0});
}

} // namespace
