/*
 * Splits typed text into a leading number and the unit after it. The end of the number is found by
 * hand, in steps of sign, digits, separator and exponent, and only that stretch is converted, so
 * the conversion never sees the unit. Text without a number yields nothing, which leaves the
 * caller free to treat it as a word.
 */
#include "TypedNumber.h"

#include <locale.h>
#include <stdlib.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace vornhost {

namespace {

bool isDigit(const std::string& text, size_t at) {
    return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]));
}

size_t skipDigits(const std::string& text, size_t at) {
    while (isDigit(text, at)) ++at;
    return at;
}

std::string trimmedEnd(const std::string& text) {
    const size_t last = text.find_last_not_of(" \t");
    return last == std::string::npos ? "" : text.substr(0, last + 1);
}

}  // namespace

std::optional<TypedNumber> readTypedNumber(const std::string& text) {
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return std::nullopt;
    size_t at = start;
    const bool negative = text[at] == '-';
    if (text[at] == '+' || text[at] == '-') ++at;
    // Words strtod takes for numbers, which no setting is.
    for (const char* word : {"inf", "nan"}) {
        // Only three letters are compared, in either case, so "Infinity" counts as well; whatever
        // follows is not split off as a unit.
        if (strncasecmp(text.c_str() + at, word, 3) == 0) {
            const double value = word[0] == 'i' ? HUGE_VAL : NAN;
            return TypedNumber{negative ? -value : value, text, ""};
        }
    }
    const size_t integerEnd = skipDigits(text, at);
    size_t end = integerEnd;
    const bool separator = end < text.size() && (text[end] == '.' || text[end] == ',');
    // A separator needs a digit on at least one side: "5." and ",5" are numbers, "." is not. In
    // "-3,5 dB" the digits end at index 2 and the number at 4.
    if (separator && (integerEnd > at || isDigit(text, end + 1))) end = skipDigits(text, end + 1);
    if (end == at) return std::nullopt;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        // An "e" without digits after it is left to the unit, so "2eq" reads as 2 with the unit
        // "eq".
        if (isDigit(text, exponent)) end = skipDigits(text, exponent);
    }
    std::string number = text.substr(start, end - start);
    // Works on the number alone; a comma later in the text stays.
    std::replace(number.begin(), number.end(), ',', '.');
    // Read in the C locale whatever locale a plug-in may have set.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const double value = strtod_l(number.c_str(), nullptr, cLocale);
    const std::string rest = text.substr(end);
    const size_t unitStart = rest.find_first_not_of(" \t");
    // " -3,5 dB " gives the value -3.5, the text " -3.5 dB " and the unit "dB".
    return TypedNumber{value, text.substr(0, start) + number + rest,
                       unitStart == std::string::npos ? "" : trimmedEnd(rest.substr(unitStart))};
}

}  // namespace vornhost
