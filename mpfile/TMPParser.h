#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "model/TPatch.h"
#include "model/TPatches.h"
#include "mpfile/TLoadOptions.h"
#include "mpfile/TLoadSummary.h"
#include "mpfile/TMPFileError.h"

// Reads the patches, their locations, the map resolution and the yearly
// populations from an MP file. Static members only.
//
// A stream or file that begins with the gzip signature is decompressed as it
// is read (in a build with zlib).
//
// Failures: a damaged file throws TMPFileError (a std::runtime_error, with
// the line) whose text starts with "line N: " and says what is wrong: a
// patch line without a name, X and Y; a patch name given twice; a block
// header that names no patch line, or a patch that already had a block; a
// year line without a value or whose value does not start with a number; a
// file that ends inside the population section; years past the 32-bit
// range. The path form puts the path in front and reports files that cannot
// be opened or read the same way; damaged or cut compressed data are
// reported without a line. Nothing is returned and nothing leaks on a
// failure.
//
// Thread-safety: every member may be called from several threads at once;
// LoadMP starts no thread that outlives the call. Unless its options say
// otherwise, LoadMP uses two helper threads: one reads the file ahead, and
// one converts the population values together with the caller.
class TMPParser {
public:
    TMPParser() = delete;

    // What a load found, and how it goes about its work (the names under
    // which earlier versions declared them).
    using LoadSummary = TLoadSummary;
    using LoadOptions = TLoadOptions;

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

    // As above, also filling the summary of what was read. Without a
    // population section the collection is returned as usual: its patches
    // hold no years, and summary.populationSection is false.
    static TPatches* LoadMP(std::istream& in, std::int32_t startYear, LoadSummary& summary);
    static TPatches* LoadMP(std::string path, std::int32_t startYear, LoadSummary& summary);

    // As above, loaded as the options say; the collection and the failures
    // are the same whatever the options.
    static TPatches* LoadMP(std::istream& in, std::int32_t startYear, LoadSummary& summary,
                            const LoadOptions& options);
    static TPatches* LoadMP(std::string path, std::int32_t startYear, LoadSummary& summary,
                            const LoadOptions& options);
};
