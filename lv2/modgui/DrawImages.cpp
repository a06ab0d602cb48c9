// Draws the MOD GUI's images at the sizes lv2/modgui/Layout.h gives them: the
// two knob strips, the footswitch and the light, as PNG files. Not part of
// the build: make-images.sh compiles and runs it, and its output is
// committed beside it, so that a build needs no image library.
// Usage: DrawImages <output directory>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "lv2/modgui/Layout.h"

namespace {

using namespace rux::lv2::modgui;

constexpr double kPi = 3.14159265358979323846;
// Samples per pixel along each axis, for smooth edges.
constexpr int kOversampling = 4;
// The knob's travel: from 135 degrees left of up to 135 degrees right.
constexpr double kTravelDegrees = 270.0;

// A colour with straight alpha, each part 0..1.
struct Rgba {
    double r, g, b, a;
};

Rgba over(const Rgba& top, const Rgba& below) {
    const double a = top.a + below.a * (1.0 - top.a);
    if (a <= 0.0) return {0, 0, 0, 0};
    const auto mix = [&](double t, double b) { return (t * top.a + b * below.a * (1.0 - top.a)) / a; };
    return {mix(top.r, below.r), mix(top.g, below.g), mix(top.b, below.b), a};
}

Rgba lerp(const Rgba& from, const Rgba& to, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

Rgba withAlpha(Rgba c, double a) {
    c.a *= std::clamp(a, 0.0, 1.0);
    return c;
}

Rgba hex(uint32_t rgb) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, 1.0};
}

// What one frame shows at a point, in units of the frame's size (0..1 each way).
using Scene = std::function<Rgba(double x, double y)>;

class Image {
public:
    Image(int width, int height) : width_(width), height_(height), pixels_(size_t(width) * height * 4) {}

    // Draws `scene` into the frame of `size` pixels at (left, top).
    void drawFrame(int left, int top, int size, const Scene& scene) {
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                double r = 0, g = 0, b = 0, a = 0;
                for (int sy = 0; sy < kOversampling; ++sy) {
                    for (int sx = 0; sx < kOversampling; ++sx) {
                        const Rgba c = scene((x + (sx + 0.5) / kOversampling) / size,
                                             (y + (sy + 0.5) / kOversampling) / size);
                        r += c.r * c.a;
                        g += c.g * c.a;
                        b += c.b * c.a;
                        a += c.a;
                    }
                }
                uint8_t* p = &pixels_[(size_t(top + y) * width_ + left + x) * 4];
                const auto byte = [](double v) {
                    return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
                };
                p[0] = a > 0 ? byte(r / a) : 0;
                p[1] = a > 0 ? byte(g / a) : 0;
                p[2] = a > 0 ? byte(b / a) : 0;
                p[3] = byte(a / (kOversampling * kOversampling));
            }
        }
    }

    bool writePng(const std::string& path) const {
        std::vector<uint8_t> raw;
        raw.reserve(size_t(height_) * (width_ * 4 + 1));
        for (int y = 0; y < height_; ++y) {
            raw.push_back(0);  // no filter
            raw.insert(raw.end(), &pixels_[size_t(y) * width_ * 4], &pixels_[size_t(y + 1) * width_ * 4]);
        }
        uLongf packedSize = compressBound(raw.size());
        std::vector<uint8_t> packed(packedSize);
        if (compress2(packed.data(), &packedSize, raw.data(), raw.size(), Z_BEST_COMPRESSION) != Z_OK)
            return false;
        packed.resize(packedSize);

        std::vector<uint8_t> header;
        be32(header, width_);
        be32(header, height_);
        header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace

        FILE* f = std::fopen(path.c_str(), "wb");
        if (f == nullptr) return false;
        static const uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        std::fwrite(kSignature, 1, sizeof kSignature, f);
        chunk(f, "IHDR", header);
        chunk(f, "IDAT", packed);
        chunk(f, "IEND", {});
        return std::fclose(f) == 0;
    }

private:
    static void be32(std::vector<uint8_t>& out, uint32_t v) {
        out.insert(out.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
    }
    static void chunk(FILE* f, const char* type, const std::vector<uint8_t>& data) {
        std::vector<uint8_t> bytes;
        be32(bytes, uint32_t(data.size()));
        bytes.insert(bytes.end(), type, type + 4);
        bytes.insert(bytes.end(), data.begin(), data.end());
        const uLong crc = crc32(crc32(0, nullptr, 0), bytes.data() + 4, uInt(bytes.size() - 4));
        be32(bytes, uint32_t(crc));
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    }

    int width_, height_;
    std::vector<uint8_t> pixels_;
};

// Coverage of a disc's edge a little soft, so that sampled edges stay smooth.
double inside(double distance, double radius, double softness = 0.004) {
    return std::clamp((radius - distance) / softness + 0.5, 0.0, 1.0);
}

// A knob turned `turn` (0..1) of its travel: a black skirt with a copper
// line at the pointer, a cap lit from above, a cream pointer on the cap.
Rgba knob(double x, double y, double turn) {
    const double dx = x - 0.5, dy = y - 0.5;
    const double r = std::hypot(dx, dy);
    const double angle = (turn - 0.5) * kTravelDegrees * kPi / 180.0;
    // The point's place along the pointer and its distance from it.
    const double along = dx * std::sin(angle) - dy * std::cos(angle);
    const double across = std::fabs(dx * std::cos(angle) + dy * std::sin(angle));

    Rgba c{0, 0, 0, 0};
    c = over(withAlpha(hex(0x000000), 0.45 * inside(std::hypot(dx, dy - 0.025), 0.47, 0.06)), c);
    c = over(withAlpha(lerp(hex(0x3a3a3e), hex(0x141416), y), inside(r, 0.44)), c);
    c = over(
        withAlpha(hex(0xc8783c), inside(across, 0.018) * inside(along, 0.44) * (along > 0.34 ? 1.0 : 0.0)),
        c);
    c = over(withAlpha(hex(0x0c0c0d), inside(r, 0.345) * (1.0 - inside(r, 0.33))), c);
    Rgba cap = lerp(hex(0x5a5a60), hex(0x1c1c1f), (y - 0.17) / 0.66);
    cap = over(withAlpha(hex(0xffffff), 0.10 * inside(std::hypot(dx, dy + 0.12), 0.2, 0.2)), cap);
    c = over(withAlpha(cap, inside(r, 0.33)), c);
    c = over(
        withAlpha(hex(0xf2e8d5), inside(across, 0.022) * inside(along, 0.30) * (along > 0.10 ? 1.0 : 0.0)),
        c);
    return c;
}

// The footswitch seen from above: a hexagonal nut round a chrome cap, the cap
// lower and darker when latched on.
Rgba footswitch(double x, double y, bool on) {
    const double dx = x - 0.5, dy = y - 0.5;
    const double r = std::hypot(dx, dy);
    // Distance to a flat-topped hexagon's edge: the largest projection on its
    // three face normals.
    double hexDistance = 0;
    for (int i = 0; i < 3; ++i) {
        const double a = kPi / 2 + i * kPi / 3;
        hexDistance = std::max(hexDistance, std::fabs(dx * std::cos(a) + dy * std::sin(a)));
    }
    Rgba c{0, 0, 0, 0};
    c = over(withAlpha(hex(0x000000), 0.4 * inside(std::hypot(dx, dy - 0.03), 0.48, 0.08)), c);
    c = over(withAlpha(lerp(hex(0xb4b4ba), hex(0x5c5c62), y), inside(hexDistance, 0.42)), c);
    c = over(withAlpha(hex(0x2a2a2e), inside(r, 0.33) * (1.0 - inside(r, 0.30))), c);
    const double capRadius = on ? 0.27 : 0.30;
    Rgba cap = on ? lerp(hex(0x9a9aa0), hex(0x4a4a50), (y - 0.2) / 0.6)
                  : lerp(hex(0xf0f0f4), hex(0x6e6e74), (y - 0.2) / 0.6);
    cap = over(
        withAlpha(hex(0xffffff), (on ? 0.15 : 0.35) * inside(std::hypot(dx + 0.06, dy + 0.08), 0.1, 0.12)),
        cap);
    c = over(withAlpha(cap, inside(r, capRadius)), c);
    return c;
}

// The light in its black bezel: dark red off, glowing red on.
Rgba light(double x, double y, bool on) {
    const double dx = x - 0.5, dy = y - 0.5;
    const double r = std::hypot(dx, dy);
    Rgba c{0, 0, 0, 0};
    if (on) c = over(withAlpha(hex(0xff3020), 0.5 * inside(r, 0.5, 0.25)), c);
    c = over(withAlpha(hex(0x101012), inside(r, 0.42)), c);
    Rgba lens =
        on ? lerp(hex(0xffd0b0), hex(0xe0200e), r / 0.3) : lerp(hex(0x702018), hex(0x300a08), r / 0.3);
    lens =
        over(withAlpha(hex(0xffffff), (on ? 0.6 : 0.2) * inside(std::hypot(dx + 0.08, dy + 0.1), 0.06, 0.08)),
             lens);
    c = over(withAlpha(lens, inside(r, 0.31)), c);
    return c;
}

bool drawKnob(const std::string& dir, const Knob& k) {
    Image image(k.size * kKnobFrames, k.size);
    for (int frame = 0; frame < kKnobFrames; ++frame) {
        const double turn = double(frame) / (kKnobFrames - 1);
        image.drawFrame(frame * k.size, 0, k.size, [turn](double x, double y) { return knob(x, y, turn); });
    }
    return image.writePng(dir + "/" + k.image);
}

bool drawSwitch(const std::string& path, int size, Rgba (*draw)(double, double, bool)) {
    Image image(size, size * kSwitchFrames);
    for (int frame = 0; frame < kSwitchFrames; ++frame) {
        const bool on = frame == 1;
        image.drawFrame(0, frame * size, size, [draw, on](double x, double y) { return draw(x, y, on); });
    }
    return image.writePng(path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output directory>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const bool ok = drawKnob(dir, kLargeKnob) && drawKnob(dir, kSmallKnob) &&
                    drawSwitch(dir + "/" + kFootswitchImage, kFootswitchSize, footswitch) &&
                    drawSwitch(dir + "/" + kLightImage, kLightSize, light);
    if (!ok) std::perror(dir.c_str());
    return ok ? 0 : 1;
}
