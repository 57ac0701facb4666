// A particle emitter: spawns particles from its description with seeded variances, moves and
// fades them every frame, and draws one tinted quad per live particle.
#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/io/FileUtils.h"
#include "engine/io/SearchOrderCache.h"
#include "engine/render/DrawList.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// A value spread evenly over [base - variance, base + variance].
float vary(float base, float variance) { return base + variance * (Random::effects01() * 2 - 1); }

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

Color4F varyColor(const Color4F& base, const Color4F& variance) {
    Color4F c;
    c.r = clamp01(vary(base.r, variance.r));
    c.g = clamp01(vary(base.g, variance.g));
    c.b = clamp01(vary(base.b, variance.b));
    c.a = clamp01(vary(base.a, variance.a));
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
    particles_.clear();
    elapsed_ = 0;
    emitCarry_ = 0;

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

bool ParticleSystem::isActive() const { return emitting_ || !particles_.empty(); }

void ParticleSystem::stopSystem() { emitting_ = false; }

void ParticleSystem::resetSystem() {
    particles_.clear();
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

    // Age and move the live particles first, so that the ones born this frame start fresh. One
    // pass ages, drops the dead and moves the rest up over them, in their order.
    const Vec2 pull = description_.gravity * dt;
    std::size_t alive = 0;
    for (Particle& p : particles_) {
        p.age += dt;
        if (p.age >= p.life) continue;
        p.velocity += pull;
        p.position += p.velocity * dt;
        particles_[alive++] = p;
    }
    particles_.resize(alive);

    if (emitting_) {
        // Only the part of this frame that lies inside the emission time produces particles.
        float emitTime = dt;
        if (description_.duration >= 0) emitTime = std::clamp(description_.duration - elapsed_, 0.0f, dt);
        elapsed_ += dt;
        emitCarry_ += emitTime * description_.emissionRate;
        const auto cap = static_cast<std::size_t>(description_.maxParticles);
        const std::size_t room = particles_.size() < cap ? cap - particles_.size() : 0;
        // A full emitter drops what it could not emit instead of saving it for a burst later.
        if (emitCarry_ >= static_cast<float>(room) + 1) emitCarry_ = static_cast<float>(room) + 1;
        const float whole = std::floor(emitCarry_);
        emitCarry_ -= whole;
        const std::size_t count = std::min(room, static_cast<std::size_t>(whole));
        for (std::size_t i = 0; i < count; ++i) emitOne();
        if (description_.duration >= 0 && elapsed_ >= description_.duration) emitting_ = false;
    }

    // Last statement: removal may free this emitter at once.
    if (autoRemove_ && !isActive()) removeFromParent();
}

void ParticleSystem::emitOne() {
    const ParticleDescription& d = description_;
    Particle p;
    // The order of the draws is fixed, so a seeded generator gives the same particles.
    p.position = Vec2(vary(0, d.positionVariance.x), vary(0, d.positionVariance.y));
    const float angle = vary(d.angle, d.angleVariance) * std::numbers::pi_v<float> / 180;
    const float speed = vary(d.speed, d.speedVariance);
    p.velocity = Vec2(std::cos(angle) * speed, std::sin(angle) * speed);
    p.life = std::max(0.0f, vary(d.lifespan, d.lifespanVariance));
    p.startSize = std::max(0.0f, vary(d.startSize, d.startSizeVariance));
    // A negative end size has no meaning of its own; it keeps the start size.
    p.endSize = d.endSize < 0 ? p.startSize : std::max(0.0f, vary(d.endSize, d.endSizeVariance));
    p.startColor = varyColor(d.startColor, d.startColorVariance);
    p.endColor = varyColor(d.endColor, d.endColorVariance);
    p.age = 0;
    particles_.push_back(p);
}

void ParticleSystem::draw(DrawList& list, const AffineTransform& toWorld) const {
    const Color3B& tint = getColor();
    const float opacity = getOpacity() / 255.0f;
    for (const Particle& p : particles_) {
        const float t = p.life > 0 ? std::clamp(p.age / p.life, 0.0f, 1.0f) : 1;
        const float half = (p.startSize + (p.endSize - p.startSize) * t) / 2;
        if (half <= 0) continue;
        const auto mix = [t](float a, float b) { return a + (b - a) * t; };
        Quad quad;
        quad.texture = texture_.get();
        quad.corners[0] = toWorld.apply(Vec2(p.position.x - half, p.position.y - half));
        quad.corners[1] = toWorld.apply(Vec2(p.position.x + half, p.position.y - half));
        quad.corners[2] = toWorld.apply(Vec2(p.position.x + half, p.position.y + half));
        quad.corners[3] = toWorld.apply(Vec2(p.position.x - half, p.position.y + half));
        quad.color = Color4B(toByte(mix(p.startColor.r, p.endColor.r) * tint.r / 255),
                             toByte(mix(p.startColor.g, p.endColor.g) * tint.g / 255),
                             toByte(mix(p.startColor.b, p.endColor.b) * tint.b / 255),
                             toByte(mix(p.startColor.a, p.endColor.a) * opacity));
        list.add(quad);
    }
}

}  // namespace engine
