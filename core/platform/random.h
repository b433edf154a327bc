// The Random port: one generator per program, uniform on [0, 1).
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <random>

namespace skar {

class Random {
  public:
    virtual ~Random() = default;
    // The next draw, uniform on [0, 1).
    virtual double Next() = 0;
    // Seeds the generator afresh as the start of a turn does (from the clock in production).
    virtual void Randomize() = 0;
};

// A reproducible generator from a 64-bit seed; Randomize does not reseed it.
class SeededRandom : public Random {
  public:
    explicit SeededRandom(uint64_t seed) : engine_(seed) {}
    double Next() override;
    void Randomize() override {}
    void Reseed(uint64_t seed) { engine_.seed(seed); }

  private:
    std::mt19937_64 engine_;
};

// The production generator: seeded from the clock at every Randomize, unless the environment variable
// SKAR_SEED holds a number, in which case it is seeded once from that number and never from the clock,
// so that an adjudication can be repeated exactly.
class SystemRandom : public Random {
  public:
    SystemRandom();
    double Next() override { return source_.Next(); }
    void Randomize() override;
    bool IsFixedSeed() const { return fixedSeed_; }

  private:
    SeededRandom source_;
    bool fixedSeed_ = false;
};

// Tests: hands out the given draws in order, then falls back to a seeded source and counts the overrun.
class ScriptedRandom : public Random {
  public:
    ScriptedRandom() = default;
    ScriptedRandom(std::initializer_list<double> draws) : draws_(draws) {}
    void Push(double draw) { draws_.push_back(draw); }
    void Push(std::initializer_list<double> draws) { draws_.insert(draws_.end(), draws); }
    double Next() override;
    void Randomize() override {}
    size_t Remaining() const { return draws_.size(); }
    int Overrun() const { return overrun_; }
    int Drawn() const { return drawn_; }

  private:
    std::deque<double> draws_;
    SeededRandom fallback_{12345};
    int overrun_ = 0;
    int drawn_ = 0;
};

}  // namespace skar
