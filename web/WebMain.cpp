// The page's entry: the Java side's stand-in for the bridge, the game's entry point, and the
// browser page's host. Options come from the page's address (web/platform.js hands them over as
// arguments): --classic (the play screen without the player aids and features), --frame WxH
// (the device frame in pixels, else the page's shape decides).
#include <cstdlib>
#include <string>
#include <vector>

#include "WebJavaSide.h"
#include "app/AppEntry.h"
#include "app/DesktopPlay.h"
#include "common/JNIUtils.h"
#include "engine/base/Log.h"
#include "engine/host/WebHost.h"
#include "play/PlayFeatures.h"
#include "play/PlayerAids.h"

namespace {

// "540x960" into a frame of at least 1 x 1 and at most 16384 x 16384 pixels.
bool parseFrame(const std::string& text, float& width, float& height) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    char* end = nullptr;
    const float w = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + x) return false;
    const float h = std::strtof(text.c_str() + x + 1, &end);
    if (end != text.c_str() + text.size()) return false;
    if (!(w >= 1 && h >= 1 && w <= 16384 && h <= 16384)) return false;
    width = w;
    height = h;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    engine::WebHost::Options options;
    options.resourceRoot = "/resources";
    options.keyboardBoard = std::make_shared<DesktopPlay>();
    bool classic = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--classic") {
            classic = true;
        } else if (args[i] == "--frame" && i + 1 < args.size()) {
            if (!parseFrame(args[++i], options.frameWidth, options.frameHeight))
                engine::log("page: --frame %s is not WIDTHxHEIGHT; the page's shape decides", args[i].c_str());
        } else {
            engine::log("page: ignoring option %s", args[i].c_str());
        }
    }
    JNIUtils::setJavaVM(web::javaVM());
    // A player at a page gets the aids and the player features (the kept game, the statistics,
    // the "New best!" badge, the first plays' help), as at a desktop window, unless they asked
    // for the classic screen.
    PlayerAids::setOnByDefault(!classic);
    PlayFeatures::setOn(!classic);
    AppEntry::startApplication();
    engine::WebHost::start(std::move(options));
    return 0;
}
