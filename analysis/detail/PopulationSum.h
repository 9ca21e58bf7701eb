#pragma once

namespace analysis_detail {

// The sum of the populations added, in the order added.
class PopulationSum {
public:
    void Add(double, double, double population, bool) { sum += population; }

    double Result() const { return sum; }

private:
    double sum = 0.0;
};

}  // namespace analysis_detail
