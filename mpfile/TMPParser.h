#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "model/TPatch.h"
#include "model/TPatches.h"

// Reads the patches, their locations, the map resolution and the yearly
// populations from an MP file. Static members only.
//
// Failures: a block header whose patch number no patch line received throws
// "Patch does not exist" (const char*). A damaged file (a patch line without
// a name, X and Y, a year line without a value, a file that ends inside the
// population section, years past the 32-bit range) throws
// std::runtime_error whose text starts with "line N: "; the path form puts
// the path in front and reports files that cannot be opened or read the
// same way. Nothing is returned and nothing leaks on a failure.
//
// Thread-safety: every member may be called from several threads at once;
// LoadMP starts no thread that outlives the call.
class TMPParser {
public:
    TMPParser() = delete;

    // Appends to tokens the maximal runs of text that hold none of the
    // characters of delimiters. Never appends an empty piece.
    static void Tokenize(const std::string& text, std::vector<std::string>& tokens, const std::string& delimiters);

    // A new patch from a patch line "name,X,Y[,...]" with an empty label; the
    // caller owns it. Throws std::invalid_argument for fewer than three fields.
    static TPatch* ParsePatchLine(std::string line);

    // A new collection read from the stream; the caller owns it. The year
    // lines of each population block are stored under startYear,
    // startYear + 1, and so on.
    static TPatches* LoadMP(std::istream& in, std::int32_t startYear);

    // As above, for the file at the path.
    static TPatches* LoadMP(std::string path, std::int32_t startYear);
};
