// The device facade the screens use: device class, language tag, localised texts, analytics
// events and the full-screen advertisement command.
#pragma once

#include <string>

#include "engine/base/Geometry.h"

// Static operations only, no state; nothing is cached, so every call asks again.
class PlatformUtils {
public:
    // True for a tablet: the GL view's frame is nearer to 3:4 than to 9:16 (a tie counts as a
    // tablet), compared in single precision in either orientation. Without a view, or with an
    // empty frame, the device counts as a phone.
    static bool aspectRatioIs_3_4();
    // The design size of the device class: 1536 x 2048 on a tablet, 1080 x 1920 on a phone.
    static engine::Size designSize();
    // "ch" when the Java side reports Chinese (code 1 or 2), "en" for every other code.
    static std::string getCurrentLanguage();
    // The Java side's text for the id ("init" when it has none). The English wording only
    // documents the id at the call site.
    static std::string localizeString(const char* englishWording, int id);
    static void logEvent(const std::string& eventName);
    // Asks the Java side for a full-screen advertisement (command 4116).
    static void showBigAd();
};
