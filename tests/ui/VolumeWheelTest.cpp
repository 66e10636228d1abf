// Wheel steps over a volume fader: whole notches move it by 2, a touchpad's small steps add up, a sideways
// scroll changes nothing, and the value stays within the fader's range.
#include "app/VolumeWheel.h"

#include <gtest/gtest.h>

#include <vector>

using kv::VolumeWheel;

TEST(VolumeWheel, StepsByTwoPerNotch)
{
    struct Case {
        const char* name;
        double start;
        std::vector<int> deltas;
        double end;
    };
    const Case cases[] = {
        {"notch up", 50, {120}, 52},
        {"notch down", 50, {-120}, 48},
        {"three touchpad steps make a notch", 50, {40, 40, 40}, 52},
        {"two touchpad steps are not a notch yet", 50, {40, 40}, 50},
        {"sideways only", 50, {0, 0, 0}, 50},
        {"fast wheel, two notches at once", 50, {240}, 54},
        {"kept at the top", 99, {120}, 100},
        {"kept at the bottom", 1, {-120}, 0},
        {"a turn back cancels what was pending", 50, {100, -100, 100}, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VolumeWheel wheel;
        double value = c.start;
        for (int d : c.deltas) value = wheel.OnVolumePointerWheelChanged(value, d, 0, 100);
        EXPECT_DOUBLE_EQ(value, c.end);
    }
}
