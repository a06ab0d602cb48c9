#include "analysis/Fft.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace vornhost {

void fft(std::vector<std::complex<double>>& data) {
    const size_t n = data.size();
    if ((n & (n - 1)) != 0)
        throw std::invalid_argument("fft: length " + std::to_string(n) + " is no power of two");
    // Bit-reversed order first, so that the butterflies can work in place.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j |= bit;
        if (i < j) std::swap(data[i], data[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1) {
        const size_t half = length / 2;
        // Twiddles straight from sin and cos rather than by repeated
        // multiplication, which would let rounding errors build up over long blocks.
        for (size_t k = 0; k < half; ++k) {
            const double angle = -2.0 * M_PI * static_cast<double>(k) / static_cast<double>(length);
            const std::complex<double> w(std::cos(angle), std::sin(angle));
            for (size_t start = 0; start < n; start += length) {
                const std::complex<double> even = data[start + k];
                const std::complex<double> odd = w * data[start + k + half];
                data[start + k] = even + odd;
                data[start + k + half] = even - odd;
            }
        }
    }
}

std::vector<double> amplitudeSpectrum(const std::vector<float>& block) {
    std::vector<std::complex<double>> data(block.begin(), block.end());
    fft(data);
    const size_t n = data.size();
    std::vector<double> amplitudes(n / 2 + 1);
    for (size_t k = 0; k <= n / 2 && n > 0; ++k) {
        // Positive and negative frequency together, except at 0 and N/2, which have no twin.
        const double scale = (k == 0 || k == n / 2) ? 1.0 : 2.0;
        amplitudes[k] = scale * std::abs(data[k]) / static_cast<double>(n);
    }
    return amplitudes;
}

}  // namespace vornhost
