// The discrete Fourier transform of a block whose length is a power of two,
// for the analysis command: a plain iterative radix-2 transform in double
// precision, accurate to far below the levels any plot shows.
#pragma once

#include <complex>
#include <vector>

namespace vornhost {

// Replaces `data` by its forward transform, X[k] = sum x[n] e^(-2 pi i k n / N).
// N = data.size() must be a power of two (or 0).
void fft(std::vector<std::complex<double>>& data);

// The amplitudes of a real block's frequency bins 0 to N/2, scaled so that a
// sine of amplitude A that fits a whole number of periods into the block reads
// A in its bin (and a constant C reads C in bin 0).
std::vector<double> amplitudeSpectrum(const std::vector<float>& block);

}  // namespace vornhost
