/*
 * Turns a list of points into a polyline and finds places on it by distance travelled. Build
 * samples the curve once and keeps the running length at each sample; PointAt searches those
 * lengths, so equal steps of the fraction cover equal distances. Before Build, PointAt returns the
 * origin.
 */
#include "engine/tween/TweenPath.h"

#include <algorithm>

namespace engine {

namespace {

// Runs from p1 at t = 0 to p2 at t = 1; p0 and p3 only bend it.
Vec3 CatmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

Vec3 Bezier(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, float t) {
    const float u = 1.0f - t;
    return u * u * u * a + 3.0f * u * u * t * b + 3.0f * u * t * t * c + t * t * t * d;
}

}  // namespace

void TweenPath::Build(std::vector<Vec3> points, PathType type, int resolution) {
    points_ = std::move(points);
    samples_.clear();
    cumulative_.clear();
    if (points_.empty()) return;
    const int steps = std::max(1, resolution);
    samples_.push_back(points_.front());
    const size_t n = points_.size();
    auto sampleSegment = [&](auto&& at, int count) {
        // Starts at 1 because the segment's first point is already the last sample.
        for (int s = 1; s <= count; ++s)
            samples_.push_back(at(static_cast<float>(s) / static_cast<float>(count)));
    };
    size_t i = 0;
    while (i + 1 < n) {
        // Five points give one curve over points 0 to 3, then a straight piece from 3 to 4.
        if (type == PathType::CubicBezier && i + 3 < n) {
            const Vec3 a = points_[i], b = points_[i + 1], c = points_[i + 2], d = points_[i + 3];
            sampleSegment([&](float t) { return Bezier(a, b, c, d, t); }, steps);
            i += 3;
        } else if (type == PathType::CatmullRom) {
            // At either end of the path the end point stands in for the absent neighbour.
            const Vec3 p0 = points_[i == 0 ? 0 : i - 1];
            const Vec3 p1 = points_[i];
            const Vec3 p2 = points_[i + 1];
            const Vec3 p3 = points_[std::min(i + 2, n - 1)];
            sampleSegment([&](float t) { return CatmullRom(p0, p1, p2, p3, t); }, steps);
            i += 1;
        } else {
            samples_.push_back(points_[i + 1]);
            i += 1;
        }
    }
    cumulative_.push_back(0.0f);
    for (size_t k = 1; k < samples_.size(); ++k)
        cumulative_.push_back(cumulative_.back() + glm::length(samples_[k] - samples_[k - 1]));
}

Vec3 TweenPath::PointAt(float fraction) const {
    if (samples_.empty()) return Vec3(0.0f);
    const float total = Length();
    if (samples_.size() == 1 || !(total > 0.0f)) return samples_.front();
    const float d = std::clamp(fraction, 0.0f, 1.0f) * total;
    // Lengths 0, 2, 6 and fraction 0.5 give d = 3, so k = 2 and t = (3 - 2) / 4 = 0.25. k is at
    // least 1, since cumulative_[0] is 0 and never above d.
    auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), d);
    if (it == cumulative_.end()) return samples_.back();
    const size_t k = static_cast<size_t>(it - cumulative_.begin());  // cumulative_[k] > d
    const float span = cumulative_[k] - cumulative_[k - 1];
    const float t = span > 0.0f ? (d - cumulative_[k - 1]) / span : 0.0f;
    return glm::mix(samples_[k - 1], samples_[k], t);
}

}  // namespace engine
