// The device facade over the JNI bridge and the GL view.
#include "common/PlatformUtils.h"

#include <cmath>

#include "common/JNIUtils.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/GLView.h"

// Asked before the GL view exists, this answers the phone size, and a later call may answer
// differently.
engine::Size PlatformUtils::designSize() {
    return aspectRatioIs_3_4() ? engine::Size(1536, 2048) : engine::Size(1080, 1920);
}

bool PlatformUtils::aspectRatioIs_3_4() {
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    if (view == nullptr) {
        engine::log("aspectRatioIs_3_4: no GL view yet; counting the device as a phone");
        return false;
    }
    const engine::Size& frame = view->getFrameSize();
    const float w = frame.width;
    const float h = frame.height;
    // Written as negated comparisons so that a NaN side is caught along with zero and negative
    // ones, before the division below.
    if (!(w > 0.0f) || !(h > 0.0f)) {
        engine::log("aspectRatioIs_3_4: empty frame %gx%g; counting the device as a phone", w, h);
        return false;
    }
    // Shorter side over longer, so turning the device does not change the class. For example, 800
    // x 1280 gives 0.625, which is 0.125 from 3:4 but 0.0625 from 9:16: a phone.
    const float r = w < h ? w / h : h / w;
    return std::fabs(r - 0.75f) <= std::fabs(r - 0.5625f);
}

std::string PlatformUtils::getCurrentLanguage() {
    const int code = JNIUtils::CallJNILANGUAGE();
    // The bridge's -1 for an unreachable Java side also ends up as "en".
    return (code == 1 || code == 2) ? "ch" : "en";
}

std::string PlatformUtils::localizeString(const char* /*englishWording*/, int id) {
    return JNIUtils::CallJniLocalization(id);
}

void PlatformUtils::logEvent(const std::string& eventName) { JNIUtils::logEvent(eventName); }

void PlatformUtils::showBigAd() { JNIUtils::CallJNI(4116); }
