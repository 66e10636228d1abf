/*
 * Turns path text into absolute move, line, cubic and close steps, and flattens such steps into
 * points. Parse pulls commands and numbers from a Reader, whose position only moves forward, and
 * tracks the current point, the sub-path start and the last control point, which later commands
 * depend on. Quadratics and arcs are rewritten as cubics, so users of the steps meet a single
 * curve kind. The first malformed item ends parsing with an error text that carries its offset.
 */
#include "core/util/SvgPath.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>

namespace kv::svg {

namespace {

// Cursor over the path text. It keeps a view, so the text must outlive it. A failed read skips
// separators but consumes nothing else, which leaves the position at the offending character for
// the error message.
class Reader {
public:
    explicit Reader(std::string_view s) : s_(s) {}

    void SkipSeparators()
    {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == ',' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r'))
            ++i_;
    }
    bool AtEnd()
    {
        SkipSeparators();
        return i_ >= s_.size();
    }
    // Looks at one character only: a lone "-" passes here and then fails in Number, which ends the
    // parse with an error.
    bool NextIsNumber()
    {
        SkipSeparators();
        if (i_ >= s_.size()) return false;
        char c = s_[i_];
        return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+';
    }
    std::optional<char> Command()
    {
        SkipSeparators();
        if (i_ >= s_.size()) return std::nullopt;
        char c = s_[i_];
        if (std::string_view("MmLlHhVvCcSsQqTtAaZz").find(c) == std::string_view::npos) return std::nullopt;
        ++i_;
        return c;
    }
    // Number grammar of path data: sign, digits, optional fraction, optional exponent; "-6.5-4" is two numbers.
    std::optional<double> Number()
    {
        SkipSeparators();
        std::size_t start = i_, j = i_;
        if (j < s_.size() && (s_[j] == '+' || s_[j] == '-')) ++j;
        std::size_t digits = 0;
        while (j < s_.size() && std::isdigit(static_cast<unsigned char>(s_[j]))) ++j, ++digits;
        if (j < s_.size() && s_[j] == '.') {
            ++j;
            while (j < s_.size() && std::isdigit(static_cast<unsigned char>(s_[j]))) ++j, ++digits;
        }
        // At least one digit is needed on either side of the point, so "5." and ".5" pass while
        // "." and "-" do not.
        if (digits == 0) return std::nullopt;
        // The exponent is taken only when a digit follows the "e" and its optional sign; otherwise
        // the number ends before the "e".
        if (j < s_.size() && (s_[j] == 'e' || s_[j] == 'E')) {
            std::size_t k = j + 1;
            if (k < s_.size() && (s_[k] == '+' || s_[k] == '-')) ++k;
            if (k < s_.size() && std::isdigit(static_cast<unsigned char>(s_[k]))) {
                while (k < s_.size() && std::isdigit(static_cast<unsigned char>(s_[k]))) ++k;
                j = k;
            }
        }
        std::string text(s_.substr(start, j - start));
        // from_chars does not accept a leading plus.
        if (text[0] == '+') text.erase(0, 1);
        double v = 0;
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
        i_ = j;
        return v;
    }
    // Arc flags are single characters and may touch what follows ("a1 1 0 011 1").
    std::optional<bool> Flag()
    {
        SkipSeparators();
        if (i_ < s_.size() && (s_[i_] == '0' || s_[i_] == '1')) return s_[i_++] == '1';
        return std::nullopt;
    }
    std::size_t Position() const { return i_; }

private:
    std::string_view s_;
    std::size_t i_ = 0;
};

// Appends cubics for an elliptical arc from p0 to p1, converting the endpoint form to a centre, a
// start angle and a sweep angle. Equal endpoints add nothing, and a zero radius gives a straight
// line.
void ArcToCubics(std::vector<Step>& out, Point p0, double rx, double ry, double angleDeg, bool large, bool sweep, Point p1)
{
    if (p0.x == p1.x && p0.y == p1.y) return;
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    if (rx == 0 || ry == 0) {
        out.push_back({Step::Line, {}, {}, p1});
        return;
    }
    const double phi = angleDeg * std::numbers::pi / 180.0, cphi = std::cos(phi), sphi = std::sin(phi);
    const double dx = (p0.x - p1.x) / 2, dy = (p0.y - p1.y) / 2;
    const double x1 = cphi * dx + sphi * dy, y1 = -sphi * dx + cphi * dy;
    // Above 1, the ellipse is too small to reach both ends, and both radii grow by the same
    // factor. From (0,0) to (10,0) with radii 1, x1 is -5 and lambda 25, so the radii become 5 and
    // the arc a half circle.
    double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // After scaling up, num is about zero and rounding can make it negative; the clamp keeps the
    // root from giving NaN. The sign picks one of the two possible centres.
    double coef = std::sqrt(std::max(0.0, num / den)) * (large == sweep ? -1 : 1);
    double cx1 = coef * rx * y1 / ry, cy1 = -coef * ry * x1 / rx;
    double cx = cphi * cx1 - sphi * cy1 + (p0.x + p1.x) / 2, cy = sphi * cx1 + cphi * cy1 + (p0.y + p1.y) / 2;
    auto angle = [](double ux, double uy, double vx, double vy) {
        double a = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
        return a;
    };
    double t1 = angle(1, 0, (x1 - cx1) / rx, (y1 - cy1) / ry);
    double dt = angle((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
    // atan2 gives the shorter way round, so a turn against the sweep flag is replaced by its
    // complement: 90 degrees without sweep becomes -270.
    if (!sweep && dt > 0) dt -= 2 * std::numbers::pi;
    if (sweep && dt < 0) dt += 2 * std::numbers::pi;
    // One cubic covers at most a quarter turn. The small subtraction keeps rounding noise from
    // splitting a half circle into three pieces instead of two.
    int pieces = static_cast<int>(std::ceil(std::fabs(dt) / (std::numbers::pi / 2) - 1e-9));
    pieces = std::max(pieces, 1);
    double step = dt / pieces;
    // Handle length relative to the radius, about 0.5523 for a quarter turn. It takes the sign of
    // step, so the handles point the right way in both directions.
    double k = 4.0 / 3.0 * std::tan(step / 4);
    auto at = [&](double t, double ex, double ey) {
        // Point on the ellipse plus ex/ey times its derivative, rotated and moved to the centre.
        double px = rx * (std::cos(t) - ex * std::sin(t)), py = ry * (std::sin(t) + ey * std::cos(t));
        return Point{cphi * px - sphi * py + cx, sphi * px + cphi * py + cy};
    };
    for (int n = 0; n < pieces; ++n) {
        double a = t1 + n * step, b = a + step;
        Point c1 = at(a, k, k), c2 = at(b, -k, -k);
        // The last piece ends on the given endpoint itself, so rounding leaves no gap before the
        // next step.
        Point to = n == pieces - 1 ? p1 : at(b, 0, 0);
        out.push_back({Step::Cubic, c1, c2, to});
    }
}

} // namespace

// The outer loop takes one command letter, the inner one repeats it while numbers follow, as in
// "L1 1 2 2". On failure the steps read so far stay in the result beside the error.
Parsed Parse(std::string_view text)
{
    Parsed r;
    Reader rd(text);
    Point cur, start, lastCtrl;
    char last = 0;
    auto fail = [&](const char* what) {
        r.error = std::string(what) + " at " + std::to_string(rd.Position());
        return r;
    };
    if (rd.AtEnd()) return fail("empty path");
    std::optional<char> cmd = rd.Command();
    if (!cmd || (*cmd != 'M' && *cmd != 'm')) return fail("path must begin with a move");
    for (;;) {
        char c = *cmd;
        bool rel = c >= 'a' && c <= 'z';
        char C = static_cast<char>(rel ? c - 32 : c);
        auto num = [&]() { return rd.Number(); };
        // Relative coordinates add the current point, which changes only after a command's last
        // point is read. All three points of a "c" are therefore offsets from the same start.
        auto pt = [&](std::optional<Point>& out) {
            auto x = num();
            auto y = x ? num() : std::nullopt;
            if (!x || !y) return false;
            out = Point{*x + (rel ? cur.x : 0), *y + (rel ? cur.y : 0)};
            return true;
        };
        bool first = true;
        do {
            std::optional<Point> a, b, d;
            switch (C) {
            case 'M':
                if (!pt(a)) return fail("bad move");
                if (first) {
                    r.steps.push_back({Step::Move, {}, {}, *a});
                    start = *a;
                } else {
                    r.steps.push_back({Step::Line, {}, {}, *a});
                }
                cur = *a;
                break;
            case 'L':
                if (!pt(a)) return fail("bad line");
                r.steps.push_back({Step::Line, {}, {}, *a});
                cur = *a;
                break;
            case 'H': {
                auto x = num();
                if (!x) return fail("bad horizontal line");
                cur = Point{*x + (rel ? cur.x : 0), cur.y};
                r.steps.push_back({Step::Line, {}, {}, cur});
                break;
            }
            case 'V': {
                auto y = num();
                if (!y) return fail("bad vertical line");
                cur = Point{cur.x, *y + (rel ? cur.y : 0)};
                r.steps.push_back({Step::Line, {}, {}, cur});
                break;
            }
            case 'C':
                if (!pt(a) || !pt(b) || !pt(d)) return fail("bad cubic");
                r.steps.push_back({Step::Cubic, *a, *b, *d});
                lastCtrl = *b;
                cur = *d;
                break;
            case 'S': {
                bool smooth = last == 'C' || last == 'S';
                // Mirrors the previous cubic's second control point about the current point: at
                // (10,0) with control (8,3) this gives (12,-3). After any other command lastCtrl
                // is stale, so the current point serves instead.
                Point c1 = smooth ? Point{2 * cur.x - lastCtrl.x, 2 * cur.y - lastCtrl.y} : cur;
                if (!pt(b) || !pt(d)) return fail("bad smooth cubic");
                r.steps.push_back({Step::Cubic, c1, *b, *d});
                lastCtrl = *b;
                cur = *d;
                break;
            }
            case 'Q':
            case 'T': {
                Point q;
                if (C == 'Q') {
                    if (!pt(a)) return fail("bad quadratic");
                    q = *a;
                } else {
                    bool smooth = last == 'Q' || last == 'T';
                    q = smooth ? Point{2 * cur.x - lastCtrl.x, 2 * cur.y - lastCtrl.y} : cur;
                }
                if (!pt(d)) return fail("bad quadratic");
                // Raises the quadratic to an equal cubic, each control point lying two thirds of
                // the way from its end to q. With x values 0, 3 and 6 the controls land at 2 and
                // 4.
                Point c1{cur.x + 2.0 / 3 * (q.x - cur.x), cur.y + 2.0 / 3 * (q.y - cur.y)};
                Point c2{d->x + 2.0 / 3 * (q.x - d->x), d->y + 2.0 / 3 * (q.y - d->y)};
                r.steps.push_back({Step::Cubic, c1, c2, *d});
                // Keeps the quadratic's own control point, not the cubic's, because a following T
                // mirrors that one.
                lastCtrl = q;
                cur = *d;
                break;
            }
            case 'A': {
                auto rx = num();
                auto ry = rx ? num() : std::nullopt;
                auto rot = ry ? num() : std::nullopt;
                // Flags need their own reader: Number would take "011" as a single value.
                auto large = rot ? rd.Flag() : std::nullopt;
                auto sweep = large ? rd.Flag() : std::nullopt;
                if (!sweep || !pt(d)) return fail("bad arc");
                ArcToCubics(r.steps, cur, *rx, *ry, *rot, *large, *sweep, *d);
                cur = *d;
                break;
            }
            case 'Z':
                r.steps.push_back({Step::Close, {}, {}, start});
                // A command that follows without a new move continues from the sub-path's start.
                cur = start;
                break;
            }
            // Stored in upper case, so the smooth commands treat relative and absolute
            // predecessors alike. It must be set before a move turns into a line below.
            last = C;
            first = false;
            if (C == 'M') C = 'L'; // numbers after a move are lines
        } while (C != 'Z' && rd.NextIsNumber());
        if (rd.AtEnd()) break;
        cmd = rd.Command();
        if (!cmd) return fail("unknown command");
    }
    return r;
}

// Flattens the steps into one list, with no mark between sub-paths. Each curve adds perCurve
// points at even parameter steps, so 4 gives t = 0.25, 0.5, 0.75 and 1. Its start is left out, as
// the step before already added it.
std::vector<Point> Sample(const Parsed& p, int perCurve)
{
    std::vector<Point> out;
    Point cur;
    for (const Step& s : p.steps) {
        if (s.kind == Step::Cubic) {
            for (int i = 1; i <= perCurve; ++i) {
                double t = double(i) / perCurve, u = 1 - t;
                out.push_back({u * u * u * cur.x + 3 * u * u * t * s.c1.x + 3 * u * t * t * s.c2.x + t * t * t * s.to.x,
                               u * u * u * cur.y + 3 * u * u * t * s.c1.y + 3 * u * t * t * s.c2.y + t * t * t * s.to.y});
            }
        } else {
            out.push_back(s.to);
        }
        cur = s.to;
    }
    return out;
}

} // namespace kv::svg
