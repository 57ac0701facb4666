// Particle descriptions: an XML property list (<plist><dict><key>..</key><real>..</real>...)
// of our own keys, documented in docs/formats.md. Parsing is separate from the emitter so
// that it can be tested and fuzzed on its own.
#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace engine {

struct ParticleDescription {
    int maxParticles = 50;
    float duration = -1;      // seconds of emission, -1 forever
    float emissionRate = 10;  // particles per second
    float lifespan = 1, lifespanVariance = 0;
    float angle = 90, angleVariance = 0;   // degrees, 0 = right, 90 = up
    float speed = 100, speedVariance = 0;  // points per second
    Vec2 gravity;                          // points per second squared
    Vec2 positionVariance;                 // points, half extents around the emitter
    float startSize = 16, startSizeVariance = 0, endSize = 16, endSizeVariance = 0;
    Color4F startColor, startColorVariance{0, 0, 0, 0}, endColor{1, 1, 1, 0}, endColorVariance{0, 0, 0, 0};
    std::string textureFileName;  // resolved through the search order; empty: soft dot
};

// Parses the text of a description. Unknown keys are ignored; false (out untouched beyond the
// keys read) when the text is not a property list of that shape.
bool parseParticleDescription(const std::string& text, ParticleDescription& out, std::string* error = nullptr);

}  // namespace engine
