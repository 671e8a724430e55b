"""scipy's side of bench/bootconf_peers.sh: stats.bootstrap(method='BCa'),
vectorized (with batch at n >= 10^5), seconds per call."""
import sys
import time

import numpy as np
from scipy import stats

folder, n = sys.argv[1], int(sys.argv[2])
x = np.loadtxt(f"{folder}/x{n}.txt")
reps = 1 if n >= 10000 else 3
batch = 20 if n >= 100000 else None
for name, f in (("mean", np.mean), ("median", np.median)):
    best = float("inf")
    for _ in range(reps):
        start = time.perf_counter()
        stats.bootstrap((x,), f, n_resamples=2000, confidence_level=0.95, method="BCa",
                        vectorized=True, batch=batch, random_state=1)
        best = min(best, time.perf_counter() - start)
    print(f"scipy {n} {name} {best:.6f}", flush=True)
