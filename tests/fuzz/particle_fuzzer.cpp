// Fuzzes the particle description reader: any text parses into sane values or fails with a
// reason, without crashing or reading out of bounds.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "engine/io/ParticleDescription.h"

// Turns the input bytes into a string and gives it to the particle reader once. A refused text
// must come with a non-empty reason, and the run of that input ends there. An accepted one must
// hold a particle count from 0 to 100000 and finite numbers in the fields sampled. A broken
// property aborts the process through FUZZ_CHECK, so returning 0 means that the input passed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::ParticleDescription out;
    std::string error;
    if (!engine::parseParticleDescription(text, out, &error)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(out.maxParticles >= 0 && out.maxParticles <= 100000);
    for (float v : {out.duration,
                    out.emissionRate,
                    out.lifespan,
                    out.lifespanVariance,
                    out.angle,
                    out.angleVariance,
                    out.speed,
                    out.speedVariance,
                    out.startSize,
                    out.startSizeVariance,
                    out.endSize,
                    out.endSizeVariance,
                    out.gravity.x,
                    out.gravity.y,
                    out.positionVariance.x,
                    out.positionVariance.y,
                    out.startColor.r,
                    out.startColor.a,
                    out.endColor.g,
                    out.endColorVariance.b})
        FUZZ_CHECK(std::isfinite(v));
    return 0;
}
