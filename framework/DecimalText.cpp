#include "framework/DecimalText.h"

#include <langinfo.h>
#include <locale.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace rux {

// snprintf writes the separator of the calling thread's locale; put the
// point in its place.
void formatDecimal(char* text, size_t size, int decimals, double value) {
    std::snprintf(text, size, "%.*f", decimals, value);
    const char* separator = nl_langinfo(RADIXCHAR);
    if (separator == nullptr || separator[0] == '\0' || std::strcmp(separator, ".") == 0) return;
    char* at = std::strstr(text, separator);
    if (at == nullptr) return;
    *at = '.';
    const size_t extra = std::strlen(separator) - 1;  // a separator may take several bytes
    std::memmove(at + 1, at + 1 + extra, std::strlen(at + 1 + extra) + 1);
}

// The C locale's own object: glibc hands it out without allocating, and it
// needs no freeing.
double parseDecimal(const char* text, const char** end) {
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    std::string copy(text);
    for (char& c : copy) {
        if (c == ',') c = '.';
    }
    char* copyEnd = nullptr;
    const double value = strtod_l(copy.c_str(), &copyEnd, cLocale);
    *end = text + (copyEnd - copy.c_str());
    return value;
}

}  // namespace rux
