/*
 * Gives draws on [0, 1) from a 64-bit Mersenne Twister; SystemRandom chooses once between a fixed
 * seed from SKAR_SEED and reseeding from the clock, and ScriptedRandom hands out queued draws
 * before a seeded fallback.
 */
#include "core/platform/random.h"

#include <chrono>
#include <cstdlib>
#include <string>

namespace skar {

double SeededRandom::Next() {
    // 53 random bits give a uniform double on [0, 1) that never reaches 1.
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

// Seed 0 is replaced before any draw, either by SKAR_SEED or by Randomize.
SystemRandom::SystemRandom() : source_(0) {
    if (const char* seed = std::getenv("SKAR_SEED"); seed != nullptr && *seed != '\0') {
        char* end = nullptr;
        unsigned long long value = std::strtoull(seed, &end, 10);
        // The whole variable must be read as the number: "42" fixes the seed, while "42x" falls
        // back to the clock.
        if (end != seed && *end == '\0') {
            source_.Reseed(value);
            fixedSeed_ = true;
            return;
        }
    }
    Randomize();
}

void SystemRandom::Randomize() {
    // A fixed seed is never replaced, so the reseeding at each turn cannot break an exact
    // repetition.
    if (fixedSeed_) return;
    auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    source_.Reseed(static_cast<uint64_t>(now));
}

double ScriptedRandom::Next() {
    ++drawn_;
    if (draws_.empty()) {
        // The fallback has a fixed seed, so a test that draws too many still gets repeatable
        // values, and Overrun reports how many.
        ++overrun_;
        return fallback_.Next();
    }
    double draw = draws_.front();
    draws_.pop_front();
    return draw;
}

}  // namespace skar
