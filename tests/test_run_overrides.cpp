// Values from the command line over the loaded configuration: set for the
// run, taken back before a save, and a setting the user changed meanwhile
// kept as the user left it.
#include <gtest/gtest.h>

#include "config/RunOverrides.h"
#include "support/TempDir.h"

namespace {

// dir must stay declared before config: members are built in declaration order, and config is
// handed dir.Dir() when it is constructed. Each test makes its own Loaded, so every case starts
// from the same four saved values.
struct Loaded {
    cTempDir dir;
    cConfig config{dir.Dir()};
    Loaded() {
        config.SetZoneIP("10.0.0.1");
        config.SetZonePort(5000);
        config.SetName("Saved");
        config.SetStartArena("home");
    }
};

// Every option given differs from what Loaded saved, so a test can tell an overridden value from a
// loaded one at a glance.
cRunOptions AllThree() {
    cRunOptions o;
    o.zone = cRunOptions::Zone{String("192.0.2.7"), 7022};
    o.name = String("Visitor");
    o.arena = String("duel");
    return o;
}

TEST(RunOverrides, HoldForTheRunAndGoBackBeforeASave) {
    Loaded l;
    cRunOverrides overrides;
    String error;
    ASSERT_TRUE(overrides.Apply(l.config, AllThree(), error));
    EXPECT_EQ(l.config.ZoneIP(), "192.0.2.7");
    EXPECT_EQ(l.config.ZonePort(), 7022);
    EXPECT_EQ(l.config.Name(), "Visitor");
    EXPECT_EQ(l.config.StartArena(), "duel");
    overrides.Restore(l.config);
    EXPECT_EQ(l.config.ZoneIP(), "10.0.0.1");
    EXPECT_EQ(l.config.ZonePort(), 5000);
    EXPECT_EQ(l.config.Name(), "Saved");
    EXPECT_EQ(l.config.StartArena(), "home");
}

TEST(RunOverrides, WhatTheUserChangesDuringTheRunIsKept) {
    Loaded l;
    cRunOverrides overrides;
    String error;
    ASSERT_TRUE(overrides.Apply(l.config, AllThree(), error));
    l.config.SetName("Chosen");   // in a dialog
    // The user's changes land after Apply and before Restore, the window in which Restore must
    // tell a user's choice from its own override.
    l.config.SetZonePort(7023);   // the same host, another port: a new choice
    overrides.Restore(l.config);
    EXPECT_EQ(l.config.Name(), "Chosen");
    // The host is still the overridden one although only the port was set: host and port are kept
    // or put back as one zone.
    EXPECT_EQ(l.config.ZoneIP(), "192.0.2.7");
    EXPECT_EQ(l.config.ZonePort(), 7023);
    EXPECT_EQ(l.config.StartArena(), "home") << "what the user left alone goes back";
}

TEST(RunOverrides, OptionsNotGivenTouchNothing) {
    Loaded l;
    cRunOverrides overrides;
    String error;
    cRunOptions onlyName;
    onlyName.name = String("Visitor");
    // Only the name is given, so Apply leaves the zone and arena alone, and Restore has only the
    // name to put back.
    ASSERT_TRUE(overrides.Apply(l.config, onlyName, error));
    EXPECT_EQ(l.config.ZoneIP(), "10.0.0.1");
    l.config.SetStartArena("elsewhere");
    overrides.Restore(l.config);
    EXPECT_EQ(l.config.Name(), "Saved");
    // The arena was never overridden, so Restore has no claim on it and the user's value survives.
    EXPECT_EQ(l.config.StartArena(), "elsewhere");
}

TEST(RunOverrides, ATooLongValueSaysWhichAndLeavesTheLoadedValues) {
    struct Case {
        const char* what;
        cRunOptions options;
        const char* error;
    };
    cRunOptions zone = AllThree(), name = AllThree(), arena = AllThree();
    // Each value is exactly one character over its limit, so the check is tried at its boundary;
    // zone.zone is set by AllThree, and only its host is lengthened.
    zone.zone->host = String(std::string(cConfig::kZoneIPMax + 1, 'h').c_str());
    name.name = String(std::string(cConfig::kNameMax + 1, 'n').c_str());
    arena.arena = String(std::string(cConfig::kStartArenaMax + 1, 'a').c_str());
    const Case cases[] = {
        {"zone", zone, "zone host longer than 20 characters"},
        {"name", name, "name longer than 32 characters"},
        {"arena", arena, "arena name longer than 32 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded l;
        cRunOverrides overrides;
        String error;
        // The other two options in each case are valid, so a failing Apply must set none of them,
        // not just skip the one that is too long.
        EXPECT_FALSE(overrides.Apply(l.config, c.options, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(l.config.ZoneIP(), "10.0.0.1");
        EXPECT_EQ(l.config.ZonePort(), 5000);
        EXPECT_EQ(l.config.Name(), "Saved");
        EXPECT_EQ(l.config.StartArena(), "home");
    }
}

}  // namespace
