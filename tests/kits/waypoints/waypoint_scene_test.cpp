// A WaypointFollower in a scene file: refused, with the file and the place,
// when it has no waypoints to follow.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine_types.h"
#include "engine/scene/scene_file.h"
#include "kits/kit_types.h"
#include "tests/support/world_context.h"

namespace {

std::string Scene(const std::string& fields) {
    return R"({"objects": [
        {"name": "A"},
        {"name": "Walker", "components": [
          {"type": "Animator"},
          {"type": "WaypointFollower", "fields": {)" +
           fields + R"(}}]}]})";
}

TEST(WaypointFollowerScene, AFollowerWithoutWaypointsIsRefusedAtItsPlace) {
    vk::Log::SetEcho(false);
    vk::RegisterEngineTypes();
    vk::RegisterKitTypes();
    struct Case {
        std::string fields;
        std::string error;  // "file: where: message"; empty: the scene is read
    };
    const std::string at = "yard.json: /objects/1/components/1";
    const Case cases[] = {
        // One waypoint is a path (it walks there and stays, or stays there).
        {R"("waypoints": ["/A"], "loop": false)", ""},
        // Left out.
        {R"("speed": 2)", at + ": WaypointFollower.waypoints is required"},
        // An empty list is as empty as none.
        {R"("waypoints": [])", at + "/fields/waypoints: WaypointFollower.waypoints is required; an "
                                    "empty array leaves it empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        std::vector<vk::SceneError> errors;
        std::unique_ptr<vk::SceneFile> file =
            vk::SceneFile::Parse(Scene(c.fields), "yard.json", "", errors);
        std::vector<std::string> got;
        for (const vk::SceneError& e : errors) got.push_back(e.ToString());
        EXPECT_EQ(file == nullptr, !c.error.empty());
        EXPECT_EQ(got,
                  c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
    }
}

}  // namespace
