// A push button with a normal, a pressed and an optional disabled picture (image files).
// Its content size is the normal picture's size.
#pragma once

#include <string>

#include "engine/render/image/Texture.h"
#include "engine/ui/Widget.h"

namespace engine {

class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "");
    bool init() override;
    bool init(const std::string& normal, const std::string& pressed, const std::string& disabled);

    // An empty name leaves that picture as it is (pressed falls back to normal when never set).
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled = "");
    void loadTextureNormal(const std::string& fileName);
    void loadTexturePressed(const std::string& fileName);
    void loadTextureDisabled(const std::string& fileName);
    const std::string& getNormalFile() const { return normalFile_; }
    const std::string& getPressedFile() const { return pressedFile_; }
    const std::string& getDisabledFile() const { return disabledFile_; }
    // The file of the picture shown now (state: disabled, pressed or normal).
    const std::string& getCurrentFile() const;

    void draw(DrawList& list, const AffineTransform& toWorld) const override;

protected:
    Button() = default;

private:
    RefPtr<Texture> normal_, pressed_, disabled_;
    std::string normalFile_, pressedFile_, disabledFile_;
};

}  // namespace engine
