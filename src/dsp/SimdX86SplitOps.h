// The band splitter's pairs and quads as 128- and 256-bit registers, for the translation
// units compiled for AVX2 or wider. Included inside each unit's own namespace, after
// <immintrin.h> and the kernels.

struct PairRegister
{
    __m128d v;
    friend PairRegister operator+ (PairRegister a, PairRegister b) noexcept { return { _mm_add_pd (a.v, b.v) }; }
    friend PairRegister operator- (PairRegister a, PairRegister b) noexcept { return { _mm_sub_pd (a.v, b.v) }; }
    friend PairRegister operator* (PairRegister a, PairRegister b) noexcept { return { _mm_mul_pd (a.v, b.v) }; }
};

struct QuadRegister
{
    __m256d v;
    friend QuadRegister operator+ (QuadRegister a, QuadRegister b) noexcept { return { _mm256_add_pd (a.v, b.v) }; }
    friend QuadRegister operator- (QuadRegister a, QuadRegister b) noexcept { return { _mm256_sub_pd (a.v, b.v) }; }
    friend QuadRegister operator* (QuadRegister a, QuadRegister b) noexcept { return { _mm256_mul_pd (a.v, b.v) }; }
};

struct SplitOps
{
    using Pair = PairRegister;
    using Quad = QuadRegister;

    // The loads and stores are the unaligned forms, so p needs no 16- or 32-byte alignment.
    static Pair load2 (const double* p) noexcept { return { _mm_loadu_pd (p) }; }
    static void store2 (Pair v, double* p) noexcept { _mm_storeu_pd (p, v.v); }
    static Pair pair (double both) noexcept { return { _mm_set1_pd (both) }; }
    // _mm_set_pd takes the upper lane first, so b is passed first and a lands in lane 0, the same
    // lane load2 fills from p[0].
    static Pair pair (double a, double b) noexcept { return { _mm_set_pd (b, a) }; }
    static Quad quad (double all) noexcept { return { _mm256_set1_pd (all) }; }
    static Quad load4 (const double* p) noexcept { return { _mm256_loadu_pd (p) }; }
    static void store4 (Quad v, double* p) noexcept { _mm256_storeu_pd (p, v.v); }
    // a fills the lower half and b the upper half, e.g. a = {1, 2}, b = {3, 4} gives {1, 2, 3, 4}.
    // The cast leaves the upper half undefined, but the insert then overwrites it.
    static Quad join (Pair a, Pair b) noexcept
    {
        return { _mm256_insertf128_pd (_mm256_castpd128_pd256 (a.v), b.v, 1) };
    }
    // low is only a cast of the lower two lanes, and high extracts lanes 2 and 3, so join followed
    // by low and high returns a and b.
    static Pair low (Quad q) noexcept { return { _mm256_castpd256_pd128 (q.v) }; }
    static Pair high (Quad q) noexcept { return { _mm256_extractf128_pd (q.v, 1) }; }
};
