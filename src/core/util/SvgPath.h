#pragma once
// Reads SVG path data into absolute move/line/cubic/close steps: the one reader of icon outlines and path
// texts. Arcs become cubic pieces of at most a quarter turn; quadratic curves become exact cubics.
#include <string>
#include <string_view>
#include <vector>

namespace kv::svg {

struct Point {
    double x = 0, y = 0;
};

struct Step {
    enum Kind { Move, Line, Cubic, Close } kind;
    Point c1, c2, to; // c1, c2 only for Cubic
};

struct Parsed {
    std::vector<Step> steps;
    std::string error; // empty when the whole text parsed
    bool ok() const { return error.empty(); }
};

// The whole text, or the steps read before the first fault with the fault described.
Parsed Parse(std::string_view text);

// Points along the outline: every end point, and each cubic sampled finely enough to bound it.
std::vector<Point> Sample(const Parsed& p, int perCurve = 16);

} // namespace kv::svg
