// The MOD GUI's geometry, in CSS pixels: the stylesheet the generator writes
// (lv2/ModguiGenerator.cpp) places its images at these sizes, and the images
// (lv2/modgui/DrawImages.cpp) are drawn to them. MOD's web interface turns a
// knob by showing one frame of a horizontal strip, so a knob image is
// kKnobFrames frames of its size side by side; the footswitch and the light
// are two frames stacked, off above on.
#pragma once

namespace rux::lv2::modgui {

constexpr int kPedalWidth = 220;
constexpr int kPedalHeight = 384;

// A knob's size, and where its parameter's knob sits on the pedal.
struct Knob {
    const char* name;   // its class in the stylesheet
    const char* image;  // file name in the GUI's resources
    int size;
    int left;
    int top;
};
constexpr Knob kLargeKnob = {"large", "knob-large.png", 112, (kPedalWidth - 112) / 2, 74};
constexpr Knob kSmallKnob = {"small", "knob-small.png", 56, 36, 210};
constexpr int kKnobFrames = 65;

// The bypass footswitch and its light.
constexpr char kFootswitchImage[] = "footswitch.png";
constexpr char kLightImage[] = "light.png";
constexpr int kFootswitchSize = 72;
constexpr int kFootswitchTop = 296;
constexpr int kLightSize = 18;
constexpr int kLightLeft = 138;
constexpr int kLightTop = 229;
constexpr int kSwitchFrames = 2;

// MOD lists plug-ins by thumbnails this high.
constexpr int kThumbnailHeight = 64;

}  // namespace rux::lv2::modgui
