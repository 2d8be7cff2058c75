// Where a restored window stands on its screen.
#include "platform/ui/windowplacement.h"

#include <gtest/gtest.h>

namespace {

struct PlacementCase
{
    const char* name;
    QSize designed;
    QSize minimum;
    QRect available;
    QRect expected;
};

TEST(WindowPlacement, RestoredGeometry)
{
    // In the first case the window is centred in the free area: x = (1920 - 1282) / 2 = 319 and y
    // = 32 + (1048 - 738) / 2 = 187. In the last case the offset of the second screen is added: x
    // = 1920 + (1366 - 1000) / 2 = 2103 and y = (768 - 600) / 2 = 84.
    const PlacementCase cases[] = {
        {"fits: in the middle of the free area, below a top panel", {1282, 738}, {890, 622},
         {0, 32, 1920, 1048}, {319, 187, 1282, 738}},
        {"larger than the screen: shrunk to it", {1282, 738}, {890, 622}, {0, 0, 1024, 700},
         {0, 0, 1024, 700}},
        {"the minimum wider than the screen: the corner stays on it", {1282, 738}, {890, 622},
         {0, 0, 800, 600}, {0, 0, 890, 622}},
        {"a second screen to the right", {1000, 600}, {0, 0}, {1920, 0, 1366, 768},
         {2103, 84, 1000, 600}},
    };
    for (const PlacementCase& c : cases) {
        // Labels any failure inside the loop with the case's name, so a failing row can be told
        // apart.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::ui::restoredGeometry(c.designed, c.minimum, c.available), c.expected);
    }
}

} // namespace
