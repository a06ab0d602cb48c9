// Writes Contents/Resources/moduleinfo.json, which VST 3 hosts read to list a
// bundle's classes without loading its binary, from the same declarations
// the factory answers with. Runs on the build machine at build time.
// Usage: vornout_vst3_moduleinfo <output file>
#include <cstdio>

#include "effect/Identity.h"
#include "vst3/ClassIds.h"

namespace {

// The sub-categories as a JSON array: "Fx|Dynamics" as "Fx", "Dynamics".
void writeSubCategories(FILE* f, const char* categories) {
    std::fputc('[', f);
    // True while a quoted name is unfinished. For "Fx|Dynamics", F opens the first quote, the bar
    // closes it, D opens the next after a comma, and the line after the loop closes the last. An
    // empty text gives [].
    bool open = false;
    for (const char* c = categories; *c != '\0'; ++c) {
        // Only the very first character opens without a comma, so a name after a bar is always
        // separated from what precedes it.
        if (!open) std::fputs(c == categories ? "\"" : ", \"", f);
        open = *c != '|';
        if (open) {
            std::fputc(*c, f);
        } else {
            std::fputc('"', f);
        }
    }
    if (open) std::fputc('"', f);
    std::fputc(']', f);
}

void writeClass(FILE* f, const char* cid, const char* category, const char* subCategories, bool last) {
    std::fprintf(f,
                 "    {\n      \"CID\": \"%s\",\n      \"Category\": \"%s\",\n      \"Name\": \"%s\",\n"
                 "      \"Vendor\": \"%s\",\n      \"Version\": \"%s\",\n      \"SDKVersion\": \"%s\",\n"
                 "      \"Sub Categories\": ",
                 cid, category, vornout::kName, vornout::kVendor, vornout::kVersion, rux::vst3::kSdkVersion);
    writeSubCategories(f, subCategories);
    // JSON allows no comma after the last element, so the caller must pass last for the final
    // class and for no other.
    std::fprintf(f,
                 ",\n      \"Class Flags\": 0,\n      \"Cardinality\": 2147483647,\n      \"Snapshots\": []\n"
                 "    }%s\n",
                 last ? "" : ",");
}

}  // namespace

int main(int argc, char** argv) {
    // A wrong call exits with 2 and a file error with 1, so a build step sees either as a failure.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    FILE* f = std::fopen(argv[1], "w");
    if (f == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(f,
                 "{\n  \"Name\": \"vornout\",\n  \"Version\": \"%s\",\n  \"Factory Info\": {\n"
                 "    \"Vendor\": \"%s\",\n    \"URL\": \"\",\n    \"E-Mail\": \"\",\n    \"Flags\": {\n"
                 "      \"Unicode\": true,\n      \"Classes Discardable\": false,\n"
                 "      \"Component Non Discardable\": false\n    }\n  },\n  \"Compatibility\": [],\n"
                 "  \"Classes\": [\n",
                 vornout::kVersion, vornout::kVendor);
    // Component first, then controller, the order in which the factory lists them.
    writeClass(f, vornout::kVst3ComponentId, ::vst3::kVstAudioEffectClass, rux::vst3::kSubCategories, false);
    writeClass(f, vornout::kVst3ControllerId, ::vst3::kVstComponentControllerClass, "", true);
    std::fputs("  ]\n}\n", f);
    // Buffered text may reach the disk only on closing, so a full disk can first show here.
    if (std::fclose(f) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
