// A particle emitter: spawns particles from its description with seeded variances, and draws
// one tinted quad per live particle, placed and faded for the emitter's clock.
#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/io/FileUtils.h"
#include "engine/io/SearchOrderCache.h"
#include "engine/render/DrawList.h"
#include "engine/render/image/TextureCache.h"

namespace engine {

namespace {

// A value spread evenly over [base - variance, base + variance] by a draw `unit` in [0, 1].
float vary(float base, float variance, float unit) { return base + variance * (unit * 2 - 1); }

// Where each of a particle's numbers sits in its run of the emitter's keyed sequence.
enum Draw : std::uint32_t {
    kLife,
    kOffsetX,
    kOffsetY,
    kAngle,
    kSpeed,
    kStartSize,
    kEndSize,
    kStartColor,                  // four: red, green, blue, alpha
    kEndColor = kStartColor + 4,  // four
    kDrawsPerParticle = kEndColor + 4,
};

constexpr std::size_t kParticlesReservedAtOnce = 512;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// A description may come from anywhere; a value that is not a number would poison every
// particle (and the emission count), so each one falls back to a harmless value.
void sanitize(ParticleDescription& d) {
    d.maxParticles = std::max(d.maxParticles, 0);
    d.duration = finiteOr(d.duration, -1);
    d.emissionRate = std::max(finiteOr(d.emissionRate, 0), 0.0f);
    d.lifespan = finiteOr(d.lifespan, 0);
    d.lifespanVariance = finiteOr(d.lifespanVariance, 0);
    d.angle = finiteOr(d.angle, 0);
    d.angleVariance = finiteOr(d.angleVariance, 0);
    d.speed = finiteOr(d.speed, 0);
    d.speedVariance = finiteOr(d.speedVariance, 0);
    d.gravity = Vec2(finiteOr(d.gravity.x, 0), finiteOr(d.gravity.y, 0));
    d.positionVariance = Vec2(finiteOr(d.positionVariance.x, 0), finiteOr(d.positionVariance.y, 0));
    d.startSize = finiteOr(d.startSize, 0);
    d.startSizeVariance = finiteOr(d.startSizeVariance, 0);
    d.endSize = finiteOr(d.endSize, 0);
    d.endSizeVariance = finiteOr(d.endSizeVariance, 0);
    for (Color4F* c : {&d.startColor, &d.startColorVariance, &d.endColor, &d.endColorVariance}) {
        c->r = finiteOr(c->r, 0);
        c->g = finiteOr(c->g, 0);
        c->b = finiteOr(c->b, 0);
        c->a = finiteOr(c->a, 0);
    }
}

// Four draws from `first` on spread the colour's channels.
template <class DrawAt>
Color4F varyColor(const Color4F& base, const Color4F& variance, DrawAt draw, std::uint32_t first) {
    Color4F c;
    c.r = clamp01(vary(base.r, variance.r, draw(first)));
    c.g = clamp01(vary(base.g, variance.g, draw(first + 1)));
    c.b = clamp01(vary(base.b, variance.b, draw(first + 2)));
    c.a = clamp01(vary(base.a, variance.a, draw(first + 3)));
    return c;
}

// A white dot whose alpha falls off smoothly from the centre, for descriptions without a
// picture of their own. Made once and kept for the life of the process.
Texture* softDot() {
    static Texture* dot = [] {
        constexpr int kSize = 32;
        std::vector<std::uint8_t> rgba(kSize * kSize * 4);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const float dx = (x + 0.5f) / kSize * 2 - 1;
                const float dy = (y + 0.5f) / kSize * 2 - 1;
                const float falloff = std::max(0.0f, 1 - std::sqrt(dx * dx + dy * dy));
                std::uint8_t* p = &rgba[static_cast<std::size_t>((y * kSize + x) * 4)];
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<std::uint8_t>(std::lround(falloff * falloff * 255));
            }
        }
        Texture* t = Texture::createWithPixels(kSize, kSize, std::move(rgba));
        t->retain();
        return t;
    }();
    return dot;
}

// Descriptions read, parsed and checked once per search order, by the name they were asked for:
// every cleared line bursts, and reading and parsing its file each time was a tenth of a drop.
SearchOrderCache<ParticleDescription>& knownDescriptions() {
    static SearchOrderCache<ParticleDescription> known;
    return known;
}

std::uint8_t toByte(float unit) { return static_cast<std::uint8_t>(std::lround(clamp01(unit) * 255)); }

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& descriptionFile) {
    auto* system = new ParticleSystem();
    if (system->initWithFile(descriptionFile)) {
        system->autorelease();
        return system;
    }
    delete system;
    return nullptr;
}

bool ParticleSystem::initWithFile(const std::string& descriptionFile) {
    if (!Node::init()) return false;
    fileName_ = descriptionFile;
    key_ = Random::effectsKey();
    emitted_ = 0;
    resetSystem();

    if (const ParticleDescription* known = knownDescriptions().find(descriptionFile)) {
        description_ = *known;
        loaded_ = true;
    } else {
        loaded_ = readDescription(descriptionFile);
        if (loaded_) knownDescriptions().keep(descriptionFile, description_);
    }
    emitting_ = loaded_;
    if (loaded_) {
        texture_ = description_.textureFileName.empty()
                       ? softDot()
                       : TextureCache::getInstance().addImage(description_.textureFileName);
    }
    return true;
}

bool ParticleSystem::readDescription(const std::string& descriptionFile) {
    std::string text;
    ParticleDescription parsed;
    std::string error;
    if (!FileUtils::getInstance().getContents(descriptionFile, text)) {
        log("particle: cannot read description \"%s\"; the emitter stays empty", descriptionFile.c_str());
        return false;
    }
    if (!parseParticleDescription(text, parsed, &error)) {
        log("particle: broken description \"%s\" (%s); the emitter stays empty", descriptionFile.c_str(),
            error.c_str());
        return false;
    }
    sanitize(parsed);
    description_ = parsed;
    return true;
}

bool ParticleSystem::isActive() const { return emitting_ || clock_ < lastDeath_; }

std::size_t ParticleSystem::getParticleCount() const {
    return static_cast<std::size_t>(
        std::count_if(particles_.begin(), particles_.end(), [this](const Particle& p) { return alive(p); }));
}

void ParticleSystem::stopSystem() { emitting_ = false; }

void ParticleSystem::resetSystem() {
    particles_.clear();
    clock_ = clockArea_ = 0;
    firstDeath_ = lastDeath_ = 0;
    elapsed_ = 0;
    emitCarry_ = 0;
    emitting_ = loaded_;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

void ParticleSystem::update(float dt) {
    if (!(dt > 0)) return;

    // The clock moves first, so that the particles born this frame start fresh.
    clock_ += dt;
    clockArea_ += static_cast<double>(dt) * clock_;

    if (emitting_) {
        // Only the part of this frame that lies inside the emission time produces particles.
        float emitTime = dt;
        if (description_.duration >= 0) emitTime = std::clamp(description_.duration - elapsed_, 0.0f, dt);
        elapsed_ += dt;
        emitCarry_ += emitTime * description_.emissionRate;
        if (clock_ >= firstDeath_) forgetTheDead();
        const auto cap = static_cast<std::size_t>(description_.maxParticles);
        const std::size_t room = particles_.size() < cap ? cap - particles_.size() : 0;
        // A full emitter drops what it could not emit instead of saving it for a burst later.
        if (emitCarry_ >= static_cast<float>(room) + 1) emitCarry_ = static_cast<float>(room) + 1;
        const float whole = std::floor(emitCarry_);
        emitCarry_ -= whole;
        const std::size_t count = std::min(room, static_cast<std::size_t>(whole));
        // Room for the whole emitter at its first particle, rather than growing by doublings:
        // a burst is made for every cleared line. A description asking for very many grows.
        if (count > 0 && particles_.capacity() == 0) particles_.reserve(std::min(cap, kParticlesReservedAtOnce));
        for (std::size_t i = 0; i < count; ++i) emitOne();
        if (description_.duration >= 0 && elapsed_ >= description_.duration) emitting_ = false;
    }

    // Last statement: removal may free this emitter at once.
    if (autoRemove_ && !isActive()) removeFromParent();
}

void ParticleSystem::forgetTheDead() {
    std::erase_if(particles_, [this](const Particle& p) { return !alive(p); });
    firstDeath_ = lastDeath_;
    for (const Particle& p : particles_) firstDeath_ = std::min(firstDeath_, p.diesAt);
}

void ParticleSystem::emitOne() {
    Particle p;
    p.number = emitted_++;
    p.life = std::max(0.0f, vary(description_.lifespan, description_.lifespanVariance,
                                 Random::keyed01(key_, std::uint64_t{p.number} * kDrawsPerParticle + kLife)));
    p.bornAt = clock_;
    p.areaAtBirth = clockArea_;
    // Even a particle of no life is there in the frame it is born (counted and drawn once).
    const double death = clock_ + p.life;
    p.diesAt = death > clock_ ? death : std::nextafter(clock_, std::numeric_limits<double>::infinity());
    firstDeath_ = particles_.empty() ? p.diesAt : std::min(firstDeath_, p.diesAt);
    lastDeath_ = std::max(lastDeath_, p.diesAt);
    particles_.push_back(p);
}

ParticleSystem::Look ParticleSystem::lookOf(const Particle& p) const {
    const ParticleDescription& d = description_;
    const auto draw = [this, first = std::uint64_t{p.number} * kDrawsPerParticle](std::uint32_t which) {
        return Random::keyed01(key_, first + which);
    };
    Look look;
    look.offset = Vec2(vary(0, d.positionVariance.x, draw(kOffsetX)), vary(0, d.positionVariance.y, draw(kOffsetY)));
    const float angle = vary(d.angle, d.angleVariance, draw(kAngle)) * std::numbers::pi_v<float> / 180;
    const float speed = vary(d.speed, d.speedVariance, draw(kSpeed));
    look.velocity = Vec2(std::cos(angle) * speed, std::sin(angle) * speed);
    look.startSize = std::max(0.0f, vary(d.startSize, d.startSizeVariance, draw(kStartSize)));
    // A negative end size has no meaning of its own; it keeps the start size.
    look.endSize = d.endSize < 0 ? look.startSize : std::max(0.0f, vary(d.endSize, d.endSizeVariance, draw(kEndSize)));
    look.startColor = varyColor(d.startColor, d.startColorVariance, draw, kStartColor);
    look.endColor = varyColor(d.endColor, d.endColorVariance, draw, kEndColor);
    return look;
}

void ParticleSystem::draw(DrawList& list, const AffineTransform& toWorld) const {
    const Color3B& tint = getColor();
    const float opacity = getOpacity() / 255.0f;
    for (const Particle& p : particles_) {
        if (!alive(p)) continue;
        const Look look = lookOf(p);
        const double age = clock_ - p.bornAt;
        const float t = p.life > 0 ? std::clamp(static_cast<float>(age / p.life), 0.0f, 1.0f) : 1;
        const float half = (look.startSize + (look.endSize - look.startSize) * t) / 2;
        if (half <= 0) continue;
        // Moved once a frame by its velocity after gravity's pull for that frame, summed in
        // closed form: the velocity's part grows with the age, gravity's with the area under
        // the clock since birth.
        const auto fall = static_cast<float>((clockArea_ - p.areaAtBirth) - p.bornAt * age);
        const Vec2 at = look.offset + look.velocity * static_cast<float>(age) + description_.gravity * fall;
        const auto mix = [t](float a, float b) { return a + (b - a) * t; };
        Quad quad;
        quad.texture = texture_.get();
        quad.corners[0] = toWorld.apply(Vec2(at.x - half, at.y - half));
        quad.corners[1] = toWorld.apply(Vec2(at.x + half, at.y - half));
        quad.corners[2] = toWorld.apply(Vec2(at.x + half, at.y + half));
        quad.corners[3] = toWorld.apply(Vec2(at.x - half, at.y + half));
        const Color4F& from = look.startColor;
        const Color4F& to = look.endColor;
        quad.color = Color4B(toByte(mix(from.r, to.r) * tint.r / 255), toByte(mix(from.g, to.g) * tint.g / 255),
                             toByte(mix(from.b, to.b) * tint.b / 255), toByte(mix(from.a, to.a) * opacity));
        list.add(quad);
    }
}

}  // namespace engine
