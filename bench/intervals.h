// The spread of a timer's steps, from the moments it fired (in seconds): what
// the pace benchmarks print for every timer they watch.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace bench {

struct Steps {
  std::size_t events = 0;
  double hz = 0, sdMs = 0, minMs = 0, maxMs = 0;
};

inline Steps stepsOf(const std::vector<double>& seconds) {
  Steps s;
  s.events = seconds.size();
  if (seconds.size() < 3) return s;
  std::vector<double> d;
  for (std::size_t i = 1; i < seconds.size(); ++i) d.push_back((seconds[i] - seconds[i - 1]) * 1e3);
  double mean = 0;
  for (double x : d) mean += x;
  mean /= double(d.size());
  double var = 0;
  for (double x : d) var += (x - mean) * (x - mean);
  s.sdMs = std::sqrt(var / double(d.size() - 1));
  s.hz = double(d.size()) / (seconds.back() - seconds.front());
  s.minMs = *std::min_element(d.begin(), d.end());
  s.maxMs = *std::max_element(d.begin(), d.end());
  return s;
}

}  // namespace bench
