/*
 * Chooses the libsndfile format word for an output file from its extension and the requested
 * sample size, and answers questions about such words. One table of containers drives both
 * directions: outputFormatFor looks a row up by extension, containerHoldsFloat by the major format
 * inside a finished word. Combinations the table rules out end in a usage error before any file is
 * opened here.
 */
#include "audio/OutputFormat.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>

#include "ToolError.h"

namespace vornhost {

namespace {

struct Container {
    const char* extension;
    int major;
    bool holdsFloat;
    bool isLossy;  // its own encoding; --bits does not apply
};

// Two extensions may share a major format, as aif and aiff do; such rows must agree on holdsFloat,
// since containerHoldsFloat accepts a match in either.
constexpr Container kContainers[] = {
    {"wav", SF_FORMAT_WAV, true, false},   {"w64", SF_FORMAT_W64, true, false},
    {"rf64", SF_FORMAT_RF64, true, false}, {"aif", SF_FORMAT_AIFF, true, false},
    {"aiff", SF_FORMAT_AIFF, true, false}, {"caf", SF_FORMAT_CAF, true, false},
    {"au", SF_FORMAT_AU, true, false},     {"flac", SF_FORMAT_FLAC, false, false},
    {"ogg", SF_FORMAT_OGG, false, true},
};

std::string lowerExtension(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory: "takes.old/mix" has no extension, and
    // the empty string matches no container.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string extension = path.substr(dot + 1);
    // Taking unsigned char matters because std::tolower is undefined for negative values, which a
    // plain char may hold for non-ASCII bytes.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

}  // namespace

// The match is exact, so "32" without the f is refused. SampleBits::Default never comes from here;
// it stands for no explicit choice.
SampleBits parseSampleBits(const std::string& text) {
    if (text == "16") return SampleBits::Int16;
    if (text == "24") return SampleBits::Int24;
    if (text == "32f") return SampleBits::Float32;
    throw usageError("--bits takes 16, 24 or 32f, not '" + text + "'");
}

int outputFormatFor(const std::string& path, SampleBits bits) {
    const std::string extension = lowerExtension(path);
    const auto container = std::find_if(std::begin(kContainers), std::end(kContainers),
                                        [&](const Container& c) { return extension == c.extension; });
    if (container == std::end(kContainers)) {
        // The extensions are spelled out by hand, so a new row in kContainers needs adding to this
        // message too.
        throw usageError(
            "cannot tell the output format of '" + path +
            "' from its extension; use .wav, .w64, .rf64, .aif, .aiff, .caf, .au, .flac or .ogg");
    }
    if (container->isLossy) {
        if (bits != SampleBits::Default)
            throw usageError("--bits does not apply to Ogg Vorbis output '" + path + "'");
        return container->major | SF_FORMAT_VORBIS;
    }
    switch (bits) {
        case SampleBits::Int16:
            return container->major | SF_FORMAT_PCM_16;
        case SampleBits::Int24:
            return container->major | SF_FORMAT_PCM_24;
        case SampleBits::Float32:
            if (!container->holdsFloat)
                throw usageError("." + extension + " cannot hold 32-bit float samples; use --bits 16 or 24");
            return container->major | SF_FORMAT_FLOAT;
        case SampleBits::Default:
            break;
    }
    // With no size given, "mix.wav" becomes 32-bit float and "mix.flac" 24-bit PCM.
    return container->major | (container->holdsFloat ? SF_FORMAT_FLOAT : SF_FORMAT_PCM_24);
}

// Float and Vorbis subtypes both give false; the mask drops the container bits before comparing.
bool isIntegerFormat(int format) {
    const int subtype = format & SF_FORMAT_SUBMASK;
    return subtype == SF_FORMAT_PCM_16 || subtype == SF_FORMAT_PCM_24;
}

bool containerHoldsFloat(int format) {
    const int major = format & SF_FORMAT_TYPEMASK;
    return std::any_of(std::begin(kContainers), std::end(kContainers),
                       [&](const Container& c) { return c.major == major && c.holdsFloat; });
}

}  // namespace vornhost
