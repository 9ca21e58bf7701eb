// How far north did the woodland population's weighted centre move?
#include <iostream>
#include <memory>
#include <string>

#include "analysis/TCentroidTools.h"
#include "mpfile/TMPParser.h"

int main() {
    // Every object the library returns belongs to the caller.
    std::unique_ptr<TPatches> patches(TMPParser::LoadMP(std::string("examples/woodland.mp"), 2001));
    std::unique_ptr<TCentroids> centres(TCentroidTools::WeightedMeans(patches.get()));
    std::unique_ptr<TPoint> first(centres->GetCoords(2001)), last(centres->GetCoords(2020));
    std::cout << "the centre moved " << last->Y() - first->Y() << " map units north\n";
}
