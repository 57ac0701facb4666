// The double press of the back key that ends the app, shared by the main menu and the game-over
// layer: a press ends it when it comes soon enough after the last press that did not.
#pragma once

#include <optional>

// Decided on the engine's wall clock in seconds, not on the local clock's minutes x 60 + seconds
// that the debug lines show: that value starts again at 0 every hour, so comparing it would quit
// on a single press after the hour has turned, or on a first press in the first seconds of an
// hour. A first press never ends the app; one that comes more than kWindowSeconds later does not
// either. Lives as long as the layer that owns it; a new layer starts with no press.
class BackKeyWindow {
public:
    static constexpr double kWindowSeconds = 2.0;

    // The local clock's minutes x 60 + seconds now (0 to 3599).
    static int timeValue();

    // True when a press at the wall clock's `now` (seconds) comes at most kWindowSeconds after
    // the remembered press; false with none remembered, or when the clock has gone back.
    bool endsApp(double now) const;
    bool endsApp() const;
    // Remembers a press that did not end the app.
    void remember(double now);
    void remember();
    bool hasPress() const { return last_.has_value(); }

private:
    std::optional<double> last_;
};
