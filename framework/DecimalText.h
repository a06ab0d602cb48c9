// Numbers in parameter texts, the same whatever numeric locale the host's
// process runs in: shown with a point as the decimal separator, read with a
// point or a comma. Hosts built on GUI toolkits set the locale from the
// user's desktop, and it is theirs: it is never changed here.
#pragma once

#include <cstddef>

namespace rux {

// value as "%.*f" formats it in the C locale, into text of size bytes.
void formatDecimal(char* text, size_t size, int decimals, double value);

// text as strtod reads it in the C locale, except that a comma also
// separates the decimals. *end points after the last character used, or at
// text when none was.
double parseDecimal(const char* text, const char** end);

}  // namespace rux
