#!/usr/bin/env python3
# The smoothed median of the standard exponential (the study's true value),
# by two quadratures that must agree: scipy's adaptive dblquad, and polar
# coordinates around (t, t) with the radial integral in closed form.
# Usage: /usr/bin/python3 bench/coverage_theta.py
# theta_F for the standard exponential: the root of
# E[(2t - X1 - X2) / sqrt((X1 - t)^2 + (X2 - t)^2)] = 0.
import numpy as np
from scipy import integrate, optimize

def g(t, x1, x2):
    r = np.hypot(x1 - t, x2 - t)
    return np.where(r > 0, (2 * t - x1 - x2) / np.where(r > 0, r, 1), 0.0)

# (1) scipy's adaptive dblquad over [0, inf)^2 with the exponential density,
#     split at x = t in both coordinates (the integrand jumps across (t, t)).
def E_adaptive(t):
    f = lambda x2, x1: g(t, x1, x2) * np.exp(-x1 - x2)
    total = 0.0
    for a1, b1 in ((0, t), (t, np.inf)):
        for a2, b2 in ((0, t), (t, np.inf)):
            v, _ = integrate.dblquad(f, a1, b1, a2, b2, epsabs=1e-14, epsrel=1e-13)
            total += v
    return total

# (2) polar coordinates around (t, t): x = t + r cos(phi), y = t + r sin(phi);
#     the ratio is -(cos + sin), so E = int_phi -(cos+sin) int_r r e^{-2t - r(cos+sin)} dr
#     over the part of the quadrant; the inner integral in closed form, the
#     outer by Gauss-Kronrod (quad), split where the region's boundary changes.
def E_polar(t):
    def inner(phi):
        c, s = np.cos(phi), np.sin(phi)
        k = c + s
        # r from 0 to R(phi), where the ray leaves x >= 0 and y >= 0.
        R = np.inf
        if c < 0: R = min(R, t / -c)
        if s < 0: R = min(R, t / -s)
        # int_0^R r e^{-k r} dr
        if np.isinf(R):
            I = 1 / k**2
        elif abs(k) < 1e-12:
            I = R**2 / 2
        else:
            I = (1 - np.exp(-k * R) * (1 + k * R)) / k**2
        return -k * I * np.exp(-2 * t)
    # every direction from (t, t), split where R(phi) or k changes form:
    cuts = [-np.pi, -3 * np.pi / 4, -np.pi / 2, -np.pi / 4, 0, np.pi / 2, 3 * np.pi / 4, np.pi]
    return sum(integrate.quad(inner, a, b, epsabs=1e-15, epsrel=1e-14, limit=200)[0]
               for a, b in zip(cuts[:-1], cuts[1:]))

for name, E in (("dblquad", E_adaptive), ("polar", E_polar)):
    root = optimize.brentq(E, 0.5, 1.0, xtol=1e-15)
    print(f"{name:8s} theta_F = {root:.12f}")
