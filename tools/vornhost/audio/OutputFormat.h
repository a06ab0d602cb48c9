// The file format of an output, chosen from its extension and --bits.
#pragma once

#include <string>

namespace vornhost {

enum class SampleBits { Default, Int16, Int24, Float32 };

// "16", "24" or "32f"; throws a usage ToolError for anything else.
SampleBits parseSampleBits(const std::string& text);

// The libsndfile format word for `path`. Default is 32-bit float where the
// container holds floats, else 24-bit. Throws a usage ToolError for an unknown
// extension or a sample format the container cannot hold.
int outputFormatFor(const std::string& path, SampleBits bits);

// True when the format stores integers, which clip at full scale.
bool isIntegerFormat(int format);

// True when the format's container can hold 32-bit float samples (--bits 32f).
bool containerHoldsFloat(int format);

}  // namespace vornhost
