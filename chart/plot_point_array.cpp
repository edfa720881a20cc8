/*
 * Stores a series' points in one heap buffer, kept in stable order by the chosen key, with the
 * bounds of their coordinates. Assign copies the points, sorts them and then recomputes the bounds
 * and the NaN flag. SetOrdering only re-sorts, because the bounds do not depend on order. Clear
 * empties the buffer and the NaN flag but leaves the bounds as they were.
 */
#include "chart/plot_point_array.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kemlog::chart {
namespace {

// Ascending with NaN after every number, a strict weak order even for bad input.
bool KeyLess(double a, double b) { return a < b || (std::isnan(b) && !std::isnan(a)); }

}  // namespace

CPlotPointArray::CPlotPointArray()
    : buffer_(std::make_unique_for_overwrite<SPlotXYPoint[]>(kGrowthStep)), capacity_(kGrowthStep) {}

bool CPlotPointArray::Assign(std::span<const double> xs, std::span<const double> ys) {
  // Checked before anything is touched, so a rejected call keeps the old points, count and bounds.
  if (xs.size() != ys.size() || xs.size() > std::numeric_limits<uint32_t>::max()) return false;
  const auto n = static_cast<uint32_t>(xs.size());
  if (n > capacity_) {
    // Freeing the old buffer before allocating the new one means the two never exist at once. A
    // smaller input keeps the larger buffer, so capacity can stay above count.
    buffer_.reset();
    buffer_ = std::make_unique_for_overwrite<SPlotXYPoint[]>(n);
    capacity_ = n;
  }
  // The buffer is uninitialised, so only the first n elements hold points, and count_ marks where
  // they end.
  for (uint32_t i = 0; i < n; ++i) buffer_[i] = {xs[i], ys[i]};
  count_ = n;
  Sort();
  ComputeBounds();
  return true;
}

void CPlotPointArray::Clear() {
  buffer_.reset();
  buffer_ = std::make_unique_for_overwrite<SPlotXYPoint[]>(growthStep_);
  capacity_ = growthStep_;
  count_ = 0;
  hasNaN_ = false;
}

void CPlotPointArray::SetOrdering(PointOrdering ordering) {
  ordering_ = ordering;
  Sort();
}

void CPlotPointArray::Sort() {
  if (ordering_ == PointOrdering::None) return;
  const bool byY = ordering_ == PointOrdering::ByY;
  // byY is fixed before sorting starts. KeyLess puts NaN keys last, and stable_sort keeps equal
  // keys in input order: two points with x = 5 stay in the order they were assigned.
  const auto less = [byY](const SPlotXYPoint& a, const SPlotXYPoint& b) {
    return byY ? KeyLess(a.y, b.y) : KeyLess(a.x, b.x);
  };
  SPlotXYPoint* begin = buffer_.get();
  // Tracks arrive in order; checking first saves the sort and its buffer.
  if (!std::is_sorted(begin, begin + count_, less)) std::stable_sort(begin, begin + count_, less);
}

void CPlotPointArray::ComputeBounds() {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  minX_ = minY_ = kInf;
  maxX_ = maxY_ = -kInf;
  hasNaN_ = false;
  for (uint32_t i = 0; i < count_; ++i) {
    const SPlotXYPoint& p = buffer_[i];
    if (std::isnan(p.x) || std::isnan(p.y)) hasNaN_ = true;
    // Any comparison with NaN is false, so NaN never moves a bound. With no points, or only NaN,
    // min stays +inf above max at -inf.
    if (p.x < minX_) minX_ = p.x;
    if (p.x > maxX_) maxX_ = p.x;
    if (p.y < minY_) minY_ = p.y;
    if (p.y > maxY_) maxY_ = p.y;
  }
}

}  // namespace kemlog::chart
