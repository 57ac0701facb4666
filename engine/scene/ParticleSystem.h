// A particle emitter made from a description file (our XML property list, see
// engine/io/ParticleDescription.h). It simulates headless; drawing emits one textured,
// coloured, sized quad per live particle. An emitter with a finite duration stops emitting
// when it ends and, with auto-remove on, removes itself once its last particle has died.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/ParticleDescription.h"
#include "engine/render/image/Texture.h"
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
    std::size_t getParticleCount() const;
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
    // A particle is its birth and its death: what it looks like (offset, velocity, sizes,
    // colours) follows from the emitter's key and its number whenever it is drawn, and where it
    // is from its birth and the emitter's clock. A frame nobody draws costs a particle nothing.
    struct Particle {
        double bornAt = 0;       // the emitter's clock at birth
        double areaAtBirth = 0;  // the clock's area (see clockArea_) at birth
        double diesAt = 0;       // gone once the clock reaches it
        float life = 0;
        std::uint32_t number = 0;  // its place among the emitter's particles: picks its numbers
    };
    // The numbers one particle is made of, derived from the emitter's key and its number.
    struct Look {
        Vec2 offset, velocity;
        float startSize = 0, endSize = 0;
        Color4F startColor, endColor;
    };
    void emitOne();
    Look lookOf(const Particle& p) const;
    bool alive(const Particle& p) const { return clock_ < p.diesAt; }
    // Drops the particles whose life is over, keeping the others in their order.
    void forgetTheDead();
    // Reads, parses and checks the file into description_; false (one log line) when it cannot.
    bool readDescription(const std::string& descriptionFile);

    ParticleDescription description_;
    std::string fileName_;
    RefPtr<Texture> texture_;
    std::vector<Particle> particles_;  // alive and, until forgotten, dead ones
    std::uint64_t key_ = 0;            // from the effects' stream, once per emitter
    std::uint32_t emitted_ = 0;        // particles made so far: the next one's number
    // Seconds simulated since the last reset, and the sum over frames of frame length times the
    // clock at its end: with the two, a particle's place under gravity follows in closed form
    // from its birth, as moving it frame by frame would put it.
    double clock_ = 0, clockArea_ = 0;
    double firstDeath_ = 0, lastDeath_ = 0;  // over the particles held
    float elapsed_ = 0;
    float emitCarry_ = 0;
    bool emitting_ = true;
    bool autoRemove_ = false;
    bool loaded_ = false;  // false: the description was missing or broken, nothing is emitted
};

}  // namespace engine
