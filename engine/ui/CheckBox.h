// A check box: a background picture and, when selected, a cross picture on top. On a tap the
// click handler runs first; the box then flips its own state, and the event handler receives
// the selected or unselected event after the flip.
#pragma once

#include <functional>
#include <string>

#include "engine/render/image/Texture.h"
#include "engine/ui/Widget.h"

namespace engine {

class CheckBox : public Widget {
public:
    enum class EventType { SELECTED, UNSELECTED };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    static CheckBox* create();
    static CheckBox* create(const std::string& background, const std::string& cross);
    bool init() override;
    bool init(const std::string& background, const std::string& cross);

    void loadTextures(const std::string& background, const std::string& cross);
    const std::string& getBackgroundFile() const { return backgroundFile_; }
    const std::string& getCrossFile() const { return crossFile_; }

    // Setting the state by code sends no event.
    void setSelected(bool selected) { selected_ = selected; }
    bool isSelected() const { return selected_; }
    void addEventListener(EventCallback callback) { event_ = std::move(callback); }

    void draw(DrawList& list, const AffineTransform& toWorld) const override;

protected:
    CheckBox() = default;
    void releaseUpEvent() override;

private:
    RefPtr<Texture> background_, cross_;
    std::string backgroundFile_, crossFile_;
    bool selected_ = false;
    EventCallback event_;
};

}  // namespace engine
