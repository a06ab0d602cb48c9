/*
 * Parses the arguments, hands the resulting command to the function that carries it out, and
 * returns the process's exit code. Exceptions that derive from std::exception end here as one line
 * on console.err and a code, so the functions called can simply throw.
 */
#include <exception>
#include <new>
#include <type_traits>
#include <variant>

#include "Commands.h"
#include "ToolError.h"
#include "pluginhost/LoadError.h"

namespace vornhost {

int run(const std::vector<std::string>& args, Console& console) {
    try {
        const Command command = parseCommandLine(args);
        // The type of the options alone picks the branch, at compile time for each alternative of
        // Command.
        return std::visit(
            [&](const auto& options) -> int {
                using Options = std::decay_t<decltype(options)>;
                if constexpr (std::is_same_v<Options, HelpRequest>) {
                    console.out << usageText();
                    return 0;
                } else if constexpr (std::is_same_v<Options, InfoOptions>) {
                    return runInfo(options, console);
                } else if constexpr (std::is_same_v<Options, RenderOptions>) {
                    return runRender(options, console);
                } else if constexpr (std::is_same_v<Options, MeasureOptions>) {
                    return runMeasure(options, console);
                } else if constexpr (std::is_same_v<Options, DemoOptions>) {
                    return runDemo(options, console);
                } else if constexpr (std::is_same_v<Options, CompareOptions>) {
                    return runCompare(options, console);
                } else {
                    // Takes every alternative not named above, so a new command needs its own
                    // branch before this one.
                    return runAnalyze(options, console);
                }
            },
            command);
    } catch (const ToolError& error) {
        // ToolError is itself a std::exception, so its handler must stand before the general one
        // or its exit code would be lost.
        console.err << "vornhost: " << error.what() << "\n";
        return static_cast<int>(error.code());
    } catch (const pluginhost::LoadError& error) {
        // Once loaded, a plug-in that will not switch on, take a sample rate or read its preset refuses.
        console.err << "vornhost: " << error.what() << "\n";
        return static_cast<int>(ExitCode::PluginRefused);
    } catch (const std::bad_alloc&) {
        console.err << "vornhost: out of memory\n";
    } catch (const std::exception& error) {
        console.err << "vornhost: " << error.what() << "\n";
    }
    // Reached only from the last two handlers, which print but do not return.
    return static_cast<int>(ExitCode::Failure);
}

}  // namespace vornhost
