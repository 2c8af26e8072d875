#pragma once

#include <cstddef>
#include <vector>

// Complex FFT of a power-of-two size on split arrays (real parts, imaginary parts), in double
// precision and in place. The forward transform (decimation in frequency) takes natural order
// and leaves the spectrum in bit-reversed order; the inverse (decimation in time) takes that
// order back to natural order, unscaled: inverse (forward (x)) = size * x. Spectra that are
// only multiplied together (convolution) never need reordering.
//
// Either transform runs as a whole or one pass at a time, each pass in ranges of butterflies,
// so that a large transform can be spread over many audio blocks.
class SplitFft
{
public:
    void prepare (int size); // allocates; size a power of two, at least 2
    int size() const noexcept { return n; }
    int passes() const noexcept { return numPasses; }
    int butterfliesPerPass() const noexcept { return n / 2; }

    void forward (double* re, double* im) const noexcept;
    void inverse (double* re, double* im) const noexcept;

    // Butterflies [first, first + count) of one pass; pass 0 comes first in both directions.
    // A smaller power-of-two size runs with this transform's tables: its forward passes are
    // those of forwardPassOfSize, its inverse passes are the same as here (log2 (size) of them).
    void forwardPass (double* re, double* im, int pass, int first, int count) const noexcept
    {
        forwardPassOfSize (re, im, n, pass, first, count);
    }
    void forwardPassOfSize (double* re, double* im, int transformSize, int pass, int first, int count) const noexcept;
    void inversePass (double* re, double* im, int pass, int first, int count) const noexcept;

    // Where bin k of the natural order lies in the bit-reversed order of a transform of this
    // size or a smaller one.
    int reversedIndex (int k, int transformSize) const noexcept
    {
        return reversal[(std::size_t) k] / (n / transformSize);
    }

private:
    template <typename Kernel>
    void forEachRun (double* re, double* im, int halfSize, int first, int count, Kernel&& kernel) const noexcept;

    int n = 0;
    int numPasses = 0;
    std::vector<double> twiddleRe, twiddleIm; // for half-size h: entries h .. 2h - 1
    std::vector<int> reversal;
};
