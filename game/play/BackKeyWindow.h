// The double press of the back key that ends the app, shared by the main menu and the game-over
// layer: a press ends it when its whole-second time value is at most 2 after the remembered one.
#pragma once

#include <cstdint>
#include <optional>

// Decided on whole seconds since the epoch, not on the local clock's minutes x 60 + seconds
// that the debug lines show: that value starts again at 0 every hour, so comparing it would quit
// on a single press after the hour has turned, or on a first press in the first seconds of an
// hour. Whole seconds, as the debug value counts them: presses at hh:mm:10.05 and hh:mm:12.10 are
// two apart and end the app although 2.05 s lie between them. A first press never ends the app.
// Lives as long as the layer that owns it; a new layer starts with no press.
class BackKeyWindow {
public:
    static constexpr std::int64_t kWindowSeconds = 2;

    // The local clock's minutes x 60 + seconds now (0 to 3599), what the debug lines print.
    static int timeValue();
    // Whole seconds since the epoch now, the value presses are compared by.
    static std::int64_t clockValue();

    // True when a press at `value` (whole seconds) is at most kWindowSeconds after the
    // remembered press (a clock set back counts as within); false with none remembered.
    bool endsApp(std::int64_t value) const;
    bool endsApp() const;
    // Remembers a press that did not end the app.
    void remember(std::int64_t value);
    void remember();
    bool hasPress() const { return last_.has_value(); }

private:
    std::optional<std::int64_t> last_;
};
