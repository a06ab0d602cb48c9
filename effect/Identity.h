// Who Vorn Out is to hosts, in every format, declared once. Hosts store these
// in their projects and presets: never change an id; raise the version with
// each release (CMakeLists.txt reads it from here).
#pragma once

#include <cstdint>

namespace vornout {

constexpr char kName[] = "Vorn Out";
constexpr char kVendor[] = "Tamberlyn";
constexpr char kDescription[] = "Makes a stereo signal louder and denser under one control";
// For hosts that show more than a line (LV2's rdfs:comment).
constexpr char kLongDescription[] =
    "One control, Vorn, makes a stereo signal louder and denser: two peaking boosts, in the lows and in "
    "the presence, a soft clipper, a DC blocker and a low-pass, blended with the dry signal. At 0 % the "
    "signal passes untouched. Volume sets the output level.";

// Where users find the plug-in and its maker. No licence has been chosen: the
// licence page is where the vendor states the terms of use.
constexpr char kHomepage[] = "https://tamberlyn.example/plugins/vornout";
constexpr char kLicencePage[] = "https://tamberlyn.example/plugins/vornout/licence";
constexpr char kVendorMailbox[] = "mailto:plugins@tamberlyn.example";

// The release, and how each edition states it (the README's table of versions):
// VST 3 and CLAP give the text as it is, the Debian packages take it as their
// version (CMakeLists.txt reads it from here), VST 2 and LV2 derive numbers
// from it below, and LADSPA has no version.
constexpr char kVersion[] = "1.1.0";  // major.minor.patch, one digit each
static_assert(sizeof kVersion == 6 && kVersion[1] == '.' && kVersion[3] == '.',
              "the version is three digits with points between");
constexpr int kVersionMajor = kVersion[0] - '0';
constexpr int kVersionMinor = kVersion[2] - '0';
constexpr int kVersionPatch = kVersion[4] - '0';

// VST 2: the unique ID 'Tq7z' and the version as one number, 1.1.0 as 1100.
constexpr int32_t kVst2UniqueId = 0x5471377A;
constexpr int32_t kVst2Version = kVersionMajor * 1000 + kVersionMinor * 100 + kVersionPatch;

constexpr char kLv2Uri[] = "https://tamberlyn.example/plugins/vornout";

// LV2 versions a plug-in by a minor and a micro number under a URI that
// never changes, and calls an odd minor or micro, or minor 0, a development
// release, which hosts mark (MOD: "testing") or hide. So the version's digits
// are read with a 0 after each number: 1.1.0 is 110.0, 1.2.3 is 120.30, 2.0.0
// is 200.0. Always even, never minor 0, and rising with every release, above
// the 1.0 that 1.1.0's first bundles said too, so that a host that finds two
// bundles loads the newer one.
struct Lv2Version {
    int minor;
    int micro;
};
constexpr Lv2Version lv2VersionOf(int major, int minor, int patch) {
    return {100 * major + 10 * minor, 10 * patch};
}
constexpr Lv2Version kLv2Version = lv2VersionOf(kVersionMajor, kVersionMinor, kVersionPatch);

// LADSPA: the label hosts name it by within its file (no spaces) and the
// unique ID, below 0x1000000 as hosts assume: 0x71377A, the VST 2 ID's last
// three characters 'q7z'. No LADSPA plug-in in Debian 12 has it: listplugins
// and analyseplugin -l (ladspa-sdk 1.17-1) listed the plug-ins of every package
// there that ships some, and autotalent's library, which they cannot load (it
// wants symbols glibc 2.36 dropped), was read with those symbols stood in for:
// 780 plug-ins with 565 IDs, from
// amb-plugins 0.8.1-7, autotalent 0.2-6, blepvco 0.1.0-3, blop 0.2.8-8,
// bs2b-ladspa 0.9.1-3, caps 0.9.26-1, cmt 1.18-1, csladspa 6.11.1-1,
// dpf-plugins-ladspa 1.6-2, fil-plugins 0.3.0-6.1, guitarix-ladspa 0.44.1-2,
// invada-studio-plugins-ladspa 0.3.1-6, ladspa-sdk's own, lmms 1.2.2-6's copies,
// lsp-plugins-ladspa 1.2.5-1, mcp-plugins 0.4.0-6, omins 0.2.0-8,
// rev-plugins 0.8.1-1, rubberband-ladspa 3.1.2-1, ste-plugins 0.0.2-6,
// swh-plugins 0.4.17-2, tap-plugins 1.0.0-1, vco-plugins 0.3.0-5, vlevel 0.5.1-4,
// wah-plugins 0.1.0-5 and zam-plugins 4.1-1.
constexpr char kLadspaLabel[] = "vornout";
constexpr uint32_t kLadspaUniqueId = 0x71377A;
static_assert(kLadspaUniqueId < 0x1000000, "LADSPA hosts assume IDs below 0x1000000");
constexpr char kClapId[] = "com.tamberlyn.vornout";

// VST 3: the processor component's class and the edit controller's, as the
// 32 hex digits hosts show.
constexpr char kVst3ComponentId[] = "3DA0666D3C734C3EB08B6BEE79EC02C0";
constexpr char kVst3ControllerId[] = "B9F319A84BF54B45B3E69F19F8020BDF";

}  // namespace vornout
