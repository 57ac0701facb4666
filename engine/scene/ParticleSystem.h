// A particle emitter made from a description file (our XML property list, see
// engine/io/ParticleDescription.h). It simulates headless; drawing emits one textured,
// coloured, sized quad per live particle. An emitter with a finite duration stops emitting
// when it ends and, with auto-remove on, removes itself once its last particle has died.
#pragma once

#include <string>
#include <vector>

#include "engine/io/ParticleDescription.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

class ParticleSystem : public Node {
public:
    // A missing or unreadable description is one log line and an emitter that emits nothing.
    static ParticleSystem* create(const std::string& descriptionFile);
    bool initWithFile(const std::string& descriptionFile);

    void setAutoRemoveOnFinish(bool autoRemove) { autoRemove_ = autoRemove; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    // Seconds of emission; -1 emits forever.
    void setDuration(float seconds) { description_.duration = seconds; }
    float getDuration() const { return description_.duration; }
    // True while emitting or while particles are alive.
    bool isActive() const;
    void stopSystem();   // stops emitting; live particles finish
    void resetSystem();  // starts again from the beginning
    std::size_t getParticleCount() const { return particles_.size(); }
    const ParticleDescription& getDescription() const { return description_; }
    const std::string& getFileName() const { return fileName_; }

    // Simulates while in the running scene (update every frame from onEnter to onExit).
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(DrawList& list, const AffineTransform& toWorld) const override;

protected:
    ParticleSystem() = default;

private:
    struct Particle {
        Vec2 position;  // in the emitter's space
        Vec2 velocity;
        float life = 0;
        float age = 0;
        float startSize = 0, endSize = 0;
        Color4F startColor, endColor;
        float rotation = 0;
    };
    void emitOne();
    // Reads, parses and checks the file into description_; false (one log line) when it cannot.
    bool readDescription(const std::string& descriptionFile);

    ParticleDescription description_;
    std::string fileName_;
    RefPtr<Texture> texture_;
    std::vector<Particle> particles_;
    float elapsed_ = 0;
    float emitCarry_ = 0;
    bool emitting_ = true;
    bool autoRemove_ = false;
    bool loaded_ = false;  // false: the description was missing or broken, nothing is emitted
};

}  // namespace engine
