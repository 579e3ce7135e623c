// The "next" blip played when the shown profile or game changes: two short
// bell-like notes a fifth apart, rising, so stepping forward sounds light.
#include <cmath>

#include "tools/media/media.h"

namespace {

// One plucked note: quick attack, exponential decay, a little second
// harmonic for brightness.
float note(float t, float start, float frequency, float decay) {
    const float u = t - start;
    if (u < 0) return 0;
    const float attack = std::min(1.f, u / 0.003f);
    const float envelope = attack * std::exp(-u / decay);
    const float phase = 2 * float(M_PI) * frequency * u;
    return envelope * (std::sin(phase) + 0.25f * std::sin(2 * phase));
}

}  // namespace

std::vector<int16_t> synthNextSound() {
    const float seconds = 0.15f;
    const int frames = int(seconds * soundRate);
    std::vector<int16_t> samples;
    samples.reserve(size_t(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const float t = float(i) / soundRate;
        float v = 0.55f * note(t, 0, 1046.5f, 0.035f) + 0.5f * note(t, 0.045f, 1568.0f, 0.04f);
        // A short fade so the file ends on silence, without a click.
        const float tail = (seconds - t) / 0.01f;
        if (tail < 1) v *= std::max(0.f, tail);
        const float left = v * 0.42f, right = v * 0.38f;
        samples.push_back(int16_t(std::lround(std::max(-1.f, std::min(1.f, left)) * 32767)));
        samples.push_back(int16_t(std::lround(std::max(-1.f, std::min(1.f, right)) * 32767)));
    }
    return samples;
}
