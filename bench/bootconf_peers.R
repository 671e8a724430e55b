# R's side of bench/bootconf_peers.sh: boot(sim = "balanced") and
# boot.ci(type = "bca") with jackknife influence values, seconds per call.
suppressMessages(library(boot))
args <- commandArgs(trailingOnly = TRUE)
n <- as.integer(args[2])
x <- scan(file.path(args[1], paste0("x", n, ".txt")), quiet = TRUE)
reps <- if (n >= 10000) 1 else 3
stats <- list(mean = mean, median = median)
for (name in names(stats)) {
  f <- stats[[name]]
  stat <- function(d, i) f(d[i])
  best <- Inf
  for (r in seq_len(reps)) {
    set.seed(1)
    t <- system.time({
      b <- boot(x, stat, R = 2000, sim = "balanced")
      L <- empinf(data = x, statistic = stat, stype = "i", type = "jack")
      ci <- boot.ci(b, conf = 0.95, type = "bca", L = L)
    })[["elapsed"]]
    best <- min(best, t)
  }
  cat(sprintf("R %d %s %.6f\n", n, name, best))
}
