// The fourth-order recursive Gaussian: a causal and an anticausal recurrence
// along each row into an intermediate image, then along each column. Its cost
// per sample does not depend on sigma. Many lines run side by side in vector
// lanes (recursive_passes.h), each lane with FilterLine's operations in
// FilterLine's order; this file holds the coefficients, the reference line
// filter, the 16-byte passes and the choice of width.
#include <cmath>

#include "../core/cpu.h"
#include "recursive_passes.h"

template <typename Real>
void ISDericheCoefficients<Real>::Compute(Real s)
{
    // k = 1 / (sigma * sqrt(2 pi)), since acos(-1) is pi. For example, sigma 2 gives k of about
    // 0.1995.
    const Real k = Real(1) / (s * std::sqrt(Real(2) * std::acos(Real(-1))));
    const Real a0 = Real(1.68) * k, a1 = Real(3.735) * k, c0 = Real(-0.6803) * k, c1 = Real(-0.2598) * k;
    const Real e0 = std::exp(Real(-1.783) / s), e1 = std::exp(Real(-1.723) / s);
    const Real cw0 = std::cos(Real(0.6318) / s), sw0 = std::sin(Real(0.6318) / s);
    const Real cw1 = std::cos(Real(1.997) / s), sw1 = std::sin(Real(1.997) / s);

    F[0] = a0 + c0;
    F[1] = e0 * (a1 * sw0 - (a0 + 2 * c0) * cw0) + e1 * (c1 * sw1 - (c0 + 2 * a0) * cw1);
    F[2] = a0 * e1 * e1 + c0 * e0 * e0 +
           2 * e0 * e1 * ((a0 + c0) * cw0 * cw1 - a1 * sw0 * cw1 - c1 * cw0 * sw1);
    F[3] = e0 * e1 * e1 * (a1 * sw0 - a0 * cw0) + e1 * e0 * e0 * (c1 * sw1 - c0 * cw1);
    F[4] = 0;
    D[0] = 0;
    D[1] = -2 * e1 * cw1 - 2 * e0 * cw0;
    D[2] = 4 * cw0 * cw1 * e0 * e1 + e1 * e1 + e0 * e0;
    D[3] = -2 * cw0 * e0 * e1 * e1 - 2 * cw1 * e1 * e0 * e0;
    D[4] = e0 * e0 * e1 * e1;
    M[0] = 0;
    // The anticausal numerators derive from the causal ones. M[0] stays 0 because the anticausal
    // output at a sample never includes that sample.
    for (int i = 1; i < 5; ++i)
        M[i] = F[i] - F[0] * D[i];

    Real sumD = 0, sumF = 0, sumM = 0;
    for (int i = 0; i < 5; ++i) {
        sumD += D[i];
        sumF += F[i];
        sumM += M[i];
        DA[i] = D[i];
    }
    // Keeps q below from being zero, which a denominator sum of exactly -1 would cause.
    if (sumD == Real(-1))
        sumD = Real(-0.999999);
    const Real q = 1 + sumD;
    // Steady-state gains: a constant input c settles at causal output Gc * c, from y(1 + sumD) =
    // sumF * c, and likewise at anticausal output Ga * c. FilterLine primes both ends with these.
    Gc = sumF / q;
    Ga = sumM / q;
    for (int i = 0; i < 5; ++i) {
        BC[i] = Gc * D[i];
        BA[i] = Ga * D[i];
    }
}

template <typename Real>
void ISDericheCoefficients<Real>::FilterLine(const Real* x, int32_t n, Real* causal, Real* anticausal) const
{
    // Before the line every input is x[0] and every output Gc * x[0]; after
    // it every input is x[n-1] and every output Ga * x[n-1].
    Real x1 = x[0], x2 = x[0], x3 = x[0];
    // Primed as if the line had run forever at x[0], so the start shows no step. F[4] and D[0] are
    // zero and are left out of the sum.
    Real y1 = Gc * x[0], y2 = y1, y3 = y1, y4 = y1;
    for (int32_t i = 0; i < n; ++i) {
        const Real x0 = x[i];
        const Real y0 = F[0] * x0 + F[1] * x1 + F[2] * x2 + F[3] * x3 - D[1] * y1 - D[2] * y2 - D[3] * y3 - D[4] * y4;
        causal[i] = y0;
        x3 = x2;
        x2 = x1;
        x1 = x0;
        y4 = y3;
        y3 = y2;
        y2 = y1;
        y1 = y0;
    }
    const Real last = x[n - 1];
    // The anticausal side reads four later inputs, x1 to x4, and never the current one.
    x1 = x2 = x3 = last;
    Real x4 = last;
    y1 = y2 = y3 = y4 = Ga * last;
    for (int32_t i = n - 1; i >= 0; --i) {
        const Real y0 =
            M[1] * x1 + M[2] * x2 + M[3] * x3 + M[4] * x4 - DA[1] * y1 - DA[2] * y2 - DA[3] * y3 - DA[4] * y4;
        anticausal[i] = y0;
        x4 = x3;
        x3 = x2;
        x2 = x1;
        // x[i] shifts in only after its output is made, so step i reads samples i+1 to i+4.
        x1 = x[i];
        y4 = y3;
        y3 = y2;
        y2 = y1;
        y1 = y0;
    }
}

// Both precisions are instantiated because the lane passes pick double or float by sigma.
template struct ISDericheCoefficients<double>;
template struct ISDericheCoefficients<float>;

int32_t ISRecursivePasses8Sse2(const BYTE* src, BYTE* dst, const ISBlurGeometry& g, double sigma, uint32_t flags,
                               bool hasProgress, const BYTE* sharpen)
{
    // 16-byte registers with int16_t intermediates, and a final clamp to 0-255.
    return RecursiveAll<16, int16_t>(src, dst, g, sigma, flags, 255, hasProgress, sharpen);
}

int32_t ISRecursivePasses16Sse2(const uint16_t* src, uint16_t* dst, const ISBlurGeometry& g, double sigma,
                                uint32_t flags, bool hasProgress)
{
    return RecursiveAll<16, int32_t>(src, dst, g, sigma, flags, 65535, hasProgress, nullptr);
}

template <typename T, typename Inter>
BOOL CISGaussian::Recursive(const T* src, T* dst, const ISBlurGeometry& g, double sigma, uint32_t flags,
                            uint32_t maximum)
{
    // The negated test also rejects a NaN sigma. Every argument failure gives status 5.
    if (!src || !dst || !ISBlurGeometryValid(g) || !(sigma > 0.0))
        return Fail(5);
    const bool hasProgress = m_hasProgress != 0;
    const BYTE* sharpen = m_sharpen;
    int32_t status;
    // Read once, so a whole call runs at one width. Outside x86 builds, only the 16-byte passes
    // exist.
    const ISSimdLevel level = ISSimdLevelInUse();
    if constexpr (sizeof(T) == 1) {
        (void)maximum;
#if IS_SIMD_X86
        if (level >= kISSimdAvx512)
            status = ISRecursivePasses8Avx512(src, dst, g, sigma, flags, hasProgress, sharpen);
        else if (level >= kISSimdAvx2)
            status = ISRecursivePasses8Avx2(src, dst, g, sigma, flags, hasProgress, sharpen);
        else
#endif
            status = ISRecursivePasses8Sse2(src, dst, g, sigma, flags, hasProgress, sharpen);
    } else {
        (void)maximum;
#if IS_SIMD_X86
        if (level >= kISSimdAvx512)
            status = ISRecursivePasses16Avx512(src, dst, g, sigma, flags, hasProgress);
        else if (level >= kISSimdAvx2)
            status = ISRecursivePasses16Avx2(src, dst, g, sigma, flags, hasProgress);
        else
#endif
            status = ISRecursivePasses16Sse2(src, dst, g, sigma, flags, hasProgress);
    }
    (void)level;
    // The passes return 0 on success, 1 when a buffer cannot be allocated, and 14 when a progress
    // poll stops the run.
    return status ? Fail(status) : TRUE;
}

BOOL CISGaussian::ISRecursiveGaussian8(const BYTE* src, BYTE* dst, const ISBlurGeometry& g, double sigma,
                                       uint32_t flags)
{
    // 8-bit samples with int16_t intermediates and 255 as the top of the final range.
    return Recursive<BYTE, int16_t>(src, dst, g, sigma, flags, 255);
}

BOOL CISGaussian::ISRecursiveGaussian16(const uint16_t* src, uint16_t* dst, const ISBlurGeometry& g, double sigma,
                                        uint32_t flags)
{
    // 16-bit samples with int32_t intermediates and 65535 as the top of the final range.
    return Recursive<uint16_t, int32_t>(src, dst, g, sigma, flags, 65535);
}
