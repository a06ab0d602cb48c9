/*
 * Turns vornhost's arguments into a Command or throws a usage error. parseCommandLine picks the
 * command by the first word and hands the rest, with a Grammar, to parse, which sorts the words
 * into positionals and options and checks names and count. The per-command code then converts the
 * texts in Parsed to numbers and lists and refuses options that do not go together. It may index
 * the positionals without a test because parse has already enforced their number. Nothing is kept
 * between calls.
 */
#include "CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "ToolError.h"

namespace vornhost {

namespace {

// Both limits are inclusive, and a larger value is refused rather than clamped.
constexpr int kMaxBlockSize = 65536;
constexpr double kMaxTailSeconds = 3600.0;

// What one command accepts after its name.
struct Grammar {
    std::vector<std::string> positionalNames;  // for messages; the count must match unless `variadic`
    std::vector<std::string> valueOptions;     // take a value: --name VALUE or --name=VALUE
    std::vector<std::string> flagOptions;      // take none
    bool variadic = false;                     // one or more positionals
};

// The words of one command after sorting, still as text. Options stay in a list rather than a map
// because repeats and their order matter: renderOptions walks all of them to collect its parameter
// settings.
struct Parsed {
    std::vector<std::string> positionals;
    std::vector<std::pair<std::string, std::string>> options;  // name and value, in command-line order

    bool has(const std::string& name) const { return last(name).has_value(); }
    // Runs through the whole list without stopping at the first hit, so a repeated option counts
    // with its last value: --block 64 --block 128 gives "128". A flag is stored with an empty
    // value, which has() still sees as present.
    std::optional<std::string> last(const std::string& name) const {
        std::optional<std::string> found;
        for (const auto& [option, value] : options)
            if (option == name) found = value;
        return found;
    }
};

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

// Goes through the words once, left to right, and checks the positional count at the end, so an
// unknown option is reported before a missing file name. The values of options are not looked at
// here; the callers check them.
Parsed parse(const std::string& command, const std::vector<std::string>& args, const Grammar& grammar) {
    Parsed parsed;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A word with a single dash, such as "-" or "-x", counts as a positional. After a bare
        // "--" every word does, which is how a file whose name begins with two dashes can be
        // given.
        if (optionsEnded || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            parsed.positionals.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Splits at the first '=', so a value may contain more of them: --param=Mix=50 gives the
        // name --param and the value "Mix=50". Without '=' the name is the whole word, since
        // substr accepts npos as its length.
        const size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        if (contains(grammar.flagOptions, name)) {
            if (equals != std::string::npos) throw usageError(name + " takes no value");
            parsed.options.emplace_back(name, "");
        } else if (contains(grammar.valueOptions, name)) {
            if (equals != std::string::npos) {
                parsed.options.emplace_back(name, arg.substr(equals + 1));
            } else if (i + 1 < args.size()) {
                // Takes the next word whatever it looks like, so negative numbers work, but "--out
                // --force" makes "--force" the directory. Advancing i keeps the loop from reading
                // the value again as a word of its own.
                parsed.options.emplace_back(name, args[++i]);
            } else {
                throw usageError(name + " needs a value");
            }
        } else {
            throw usageError("'" + command + "' has no option " + name + "; see vornhost --help");
        }
    }
    const size_t wanted = grammar.positionalNames.size();
    // With `variadic` the names serve the message alone and one positional is enough. Otherwise
    // surplus positionals are refused just like missing ones: render with two files reports "(got
    // 2 of them)".
    const bool countOk = grammar.variadic ? !parsed.positionals.empty() : parsed.positionals.size() == wanted;
    if (!countOk) {
        throw usageError("usage: vornhost " + command + " " + joined(grammar.positionalNames) +
                         (grammar.variadic ? "..." : "") + " (got " +
                         std::to_string(parsed.positionals.size()) + " of them)");
    }
    return parsed;
}

// Accepts decimal text that strtol reads to its end and that lies in low to high, both included.
// "512" passes, while "512k" stops at the 'k' and is refused. As the bounds are ints, the final
// cast cannot lose anything.
int parseInteger(const std::string& option, const std::string& text, int low, int high) {
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good number.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Empty text needs its own test: strtol then leaves `end` on the terminating NUL, which looks
    // like a complete parse with the value 0.
    if (text.empty() || *end != '\0' || errno != 0 || value < low || value > high) {
        throw usageError(option + " takes a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", not '" + text + "'");
    }
    return static_cast<int>(value);
}

// The counterpart of parseInteger for fractions, with inclusive bounds. strtod also reads "nan"
// and "inf", and turns an overflow such as 1e999 into infinity. The isfinite test refuses all of
// these; NaN would slip through the two comparisons, which are both false for it.
double parseNumber(const std::string& option, const std::string& text, double low, double high) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(value) || value < low || value > high) {
        char range[64];
        std::snprintf(range, sizeof range, "from %g to %g", low, high);
        throw usageError(option + " takes a number " + range + ", not '" + text + "'");
    }
    return value;
}

ParamSetting parseParamSetting(const std::string& option, const std::string& text) {
    // The first '=' ends the key, so "Mix=a=b" sets Mix to "a=b", and a key that contains '=' has
    // to be given by index. An empty key is refused; an empty value passes for --param.
    const size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0)
        throw usageError(option + " takes NAME_OR_INDEX=VALUE, not '" + text + "'");
    ParamSetting setting{text.substr(0, equals), text.substr(equals + 1), option == "--param-norm",
                         "--param-norm"};
    // Run for its check alone: the number is dropped and the text stays in the setting, to be
    // converted when it is applied. The key joins the option name so that the message tells which
    // of several settings is wrong.
    if (setting.normalized) parseNumber(option + " " + setting.key, setting.value, 0.0, 1.0);
    return setting;
}

// Relies on the render grammar having required exactly three positionals. Options that were not
// given leave the defaults of RenderOptions in place.
RenderOptions renderOptions(const Parsed& parsed) {
    RenderOptions options;
    options.plugin = parsed.positionals[0];
    options.input = parsed.positionals[1];
    options.output = parsed.positionals[2];
    if (auto block = parsed.last("--block"))
        options.blockSize = parseInteger("--block", *block, 1, kMaxBlockSize);
    if (auto tail = parsed.last("--tail"))
        options.tailSeconds = parseNumber("--tail", *tail, 0.0, kMaxTailSeconds);
    if (auto bits = parsed.last("--bits")) options.bits = parseSampleBits(*bits);
    options.program = parsed.last("--program");
    options.stateIn = parsed.last("--state-in");
    options.stateOut = parsed.last("--state-out");
    options.force = parsed.has("--force");
    options.forceState = parsed.has("--force-state");
    if (options.forceState && !options.stateIn)
        throw usageError("--force-state needs --state-in, the state it lets in");
    // Both kinds in the order typed, so that a later setting of the same parameter wins.
    for (const auto& [name, value] : parsed.options) {
        if (name == "--param" || name == "--param-norm")
            options.params.push_back(parseParamSetting(name, value));
    }
    return options;
}

// Cuts at each comma and keeps the items as typed, spaces included. "0,50,100" gives three items,
// and "0,5" gives two, so a list cannot hold a number with a decimal comma. The result has at
// least one item, none of them empty.
std::vector<std::string> splitList(const std::string& option, const std::string& text) {
    std::vector<std::string> items;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        // For the last item `comma` is npos; the difference is then still larger than what is
        // left, and substr cuts it to the end of the text.
        items.push_back(text.substr(start, comma - start));
        if (items.back().empty())
            throw usageError(option + " takes values separated by commas, not '" + text + "'");
        if (comma == std::string::npos) return items;
        start = comma + 1;
    }
}

// Accepts either no parameter at all, or --param together with exactly one kind of value list. The
// checks are ordered so that the message names the option that is missing.
AnalyzeOptions analyzeOptions(const Parsed& parsed) {
    AnalyzeOptions options;
    options.plugin = parsed.positionals[0];
    const auto out = parsed.last("--out");
    // The optional tells an absent option from an empty one; both are refused here, since `--out=`
    // would otherwise pass as a directory.
    if (!out || out->empty()) throw usageError("analyze needs --out DIR, the directory for the plots");
    options.directory = *out;
    options.param = parsed.last("--param");
    options.harmonicsAt = parsed.last("--harmonics-at");
    options.force = parsed.has("--force");
    const auto text = parsed.last("--values");
    const auto norm = parsed.last("--values-norm");
    if (text && norm) throw usageError("give --values or --values-norm, not both");
    if (text || norm) {
        if (!options.param)
            throw usageError("--values and --values-norm need --param, the parameter they set");
        options.normalized = norm.has_value();
        options.values = splitList(norm ? "--values-norm" : "--values", norm ? *norm : *text);
    } else if (options.param) {
        throw usageError("--param needs --values or --values-norm, the settings to measure");
    }
    // Testing the parameter is enough: a --param without values has already been refused above, so
    // `values` is not empty here.
    if (options.harmonicsAt && !options.param)
        throw usageError("--harmonics-at needs --param and its values");
    if (options.normalized) {
        // Only normalised values can be checked without the plug-in. Text values such as "Off" or
        // "3 dB" pass unchecked.
        for (const std::string& value : options.values) parseNumber("--values-norm", value, 0.0, 1.0);
        if (options.harmonicsAt) parseNumber("--harmonics-at", *options.harmonicsAt, 0.0, 1.0);
    }
    return options;
}

}  // namespace

Command parseCommandLine(const std::vector<std::string>& args) {
    if (args.empty()) throw usageError("no command given; see vornhost --help");
    const std::string& command = args[0];
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    // Help is recognised in first place only, and the words after it are ignored. "render --help"
    // reaches parse, which refuses it as an unknown option.
    if (command == "--help" || command == "-h" || command == "help") return HelpRequest{};
    if (command == "info") {
        const Parsed parsed = parse(command, rest, {{"PLUGIN"}, {}, {"--json"}});
        return InfoOptions{parsed.positionals[0], parsed.has("--json")};
    }
    if (command == "render") {
        const Grammar grammar{{"PLUGIN", "IN", "OUT"},
                              {"--block", "--param", "--param-norm", "--program", "--state-in", "--state-out",
                               "--tail", "--bits"},
                              {"--force", "--force-state"}};
        return renderOptions(parse(command, rest, grammar));
    }
    if (command == "measure") {
        return MeasureOptions{parse(command, rest, {{"FILE"}, {}, {}, true}).positionals};
    }
    if (command == "demo") {
        const Parsed parsed = parse(command, rest, {{"PLUGIN", "DIR"}, {"--param", "--values"}, {"--force"}});
        const auto param = parsed.last("--param");
        const auto values = parsed.last("--values");
        // An empty parameter name is refused here, but an empty list is left to splitList, which
        // refuses it with a message of its own.
        if (!param || param->empty() || !values)
            throw usageError("demo needs --param NAME_OR_INDEX and --values A,B,..., the settings to render");
        return DemoOptions{parsed.positionals[0], parsed.positionals[1], *param,
                           splitList("--values", *values), parsed.has("--force")};
    }
    if (command == "compare") {
        const Parsed parsed = parse(command, rest, {{"A", "B"}, {"--tolerance"}, {}});
        CompareOptions options{parsed.positionals[0], parsed.positionals[1]};
        // The upper bound is infinite, so any finite tolerance from 0 up is accepted, while "inf"
        // itself is still refused by parseNumber.
        if (auto tolerance = parsed.last("--tolerance"))
            options.tolerance = parseNumber("--tolerance", *tolerance, 0.0, HUGE_VAL);
        return options;
    }
    if (command == "analyze") {
        const Grammar grammar{
            {"PLUGIN"}, {"--out", "--param", "--values", "--values-norm", "--harmonics-at"}, {"--force"}};
        return analyzeOptions(parse(command, rest, grammar));
    }
    throw usageError("unknown command '" + command + "'; see vornhost --help");
}

// Returns a string literal, so the pointer stays valid for the whole run. The defaults it quotes
// (512 frames, no tail, tolerance 0) are set by the initialisers in CommandLine.h, and the option
// names by the grammars above; change them together.
const char* usageText() {
    return R"(usage: vornhost COMMAND ...

PLUGIN is a VST 3 plug-in (a .vst3 bundle directory or the .so in it), a CLAP plug-in
(a .clap file), an LV2 plug-in (its bundle directory or its URI), or any other file: a
LADSPA library if it exports ladspa_descriptor, else a VST 2 plug-in. A LADSPA library
gives its first plug-in; FILE:LABEL or FILE:UNIQUE_ID picks another (amp.so:amp_stereo,
amp.so:1049), and info lists them all.

  info PLUGIN [--json]
      identity, channels, parameters (value and range) and programs or presets of a
      plug-in, a VST 2 plug-in's flags, a VST 3 plug-in's class id and buses and a
      LADSPA plug-in's label, unique ID, hints and control outputs
  render PLUGIN IN OUT [options]
      process an audio file through the plug-in at the file's sample rate
      --block N                      frames per processing call (default 512)
      --param NAME_OR_INDEX=VALUE    set a parameter from text, as typed into a host
                                     (a number with a point or a comma, its unit optional)
      --param-norm NAME_OR_INDEX=X   set a parameter to a normalised value from 0 to 1
      --program N_OR_NAME            select a program or LV2 preset (before --param settings)
      --state-in FILE                restore a VST 2, CLAP or VST 3 plug-in's state (before --program)
      --force-state                  restore it even when another plug-in saved it
      --state-out FILE               save a VST 2, CLAP or VST 3 plug-in's state, with its ID and name, after rendering
      --tail SECONDS                 render this much silence after the input (default 0)
      --bits 16|24|32f               sample format of OUT (default 32-bit float, 24 for .flac)
      --force                        replace existing output files (a link: the file it points to)
      OUT's format follows its extension: .wav .w64 .rf64 .aif .aiff .caf .au .flac .ogg
  measure FILE...
      sample peak, true peak, RMS and integrated loudness (EBU R128) of audio files
  demo PLUGIN DIR --param NAME_OR_INDEX --values A,B,... [--force]
      synthesise a 10 s test groove into DIR and render it with the parameter at
      each value (text, as typed into a host), into NAME-VALUE.wav
  compare A B [--tolerance X]
      largest sample difference between two audio files of the same shape;
      they match when it is at most X (default 0: identical); a NaN never matches
  analyze PLUGIN --out DIR [options]
      measure an effect at 48 kHz (one signal into every input, the first output)
      and draw its small-signal response, its transfer curve at 1 kHz and the
      spectrum of a loud sine with gnuplot into DIR, as PNG and SVG
      --param NAME_OR_INDEX          the parameter to vary (default: none, the plug-in as loaded)
      --values A,B,...               its settings, as text typed into a host
      --values-norm X,Y,...          its settings, as normalised values from 0 to 1
      --harmonics-at VALUE           the setting for the spectrum (default: the last value)
      --force                        replace existing output files

exit status: 0 done, 1 failed or differs beyond the tolerance, 2 bad command line or
value, 3 a file cannot be read or used, or may not be written, 4 not a loadable
plug-in for this machine, 5 the plug-in refused a parameter, program, state or channel layout
)";
}

}  // namespace vornhost
