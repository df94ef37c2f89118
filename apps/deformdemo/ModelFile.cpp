/*
 * Turns the bytes of an OBJ, OFF or PLY model into positions and triangle index triples. loadModel
 * reads the whole file into memory and takes the format from its extension; parseModel hands the
 * bytes to one parser and refuses a result without triangles. The parsers share the line and word
 * splitters and pass each face through addPolygon, which checks the indexes and cuts the face into
 * triangles. A failure comes back as an empty optional with one message in `error`, to which
 * loadModel adds the path. The words are views into the caller's string, so that string must
 * outlive the parsing.
 */
#include "ModelFile.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace deformdemo {

namespace {

// Splits text into lines and whitespace-separated words without copying the whole file.
class Lines {
public:
    // Keeps a reference, not a copy: the string passed in must live longer than this object and
    // the views it hands out.
    explicit Lines(const std::string& text) : text(text) {}
    bool next(std::string_view& line) {
        if (at >= text.size()) return false;
        const std::size_t end = text.find('\n', at);
        // The last line may lack a newline; it then ends at the end of the text.
        const std::size_t stop = end == std::string::npos ? text.size() : end;
        line = std::string_view(text).substr(at, stop - at);
        // Files with CRLF line ends leave a '\r' behind, which would otherwise stick to the last
        // word and make comparisons such as the one with "ply" fail.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Steps over the newline. After a last line without one this is size + 1 ("a\nb" has size
        // 3 and ends with `at` at 4), hence the >= above and the clamp where parsePly cuts out the
        // body.
        at = stop + 1;
        ++number;
        return true;
    }
    std::size_t lineNumber() const { return number; }
    std::size_t offset() const { return at; }

private:
    const std::string& text;
    std::size_t at = 0;
    std::size_t number = 0;
};

// Splits at runs of spaces and tabs. An empty word is never returned, so callers may read the
// first character of a word without a length check.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

bool toFloat(std::string_view word, float& out) {
    // from_chars for floats rejects a leading '+'; the files never need one.
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    // The whole word has to be used up: "1.5x" is refused, and so is a number too large for a
    // float, which from_chars reports as out of range.
    return ec == std::errc() && end == word.data() + word.size();
}

// Accepts whole numbers only: "1.5" stops at the point and fails, which is how the PLY reader
// tells an integer token from a float one. A number too large for long long fails as well.
bool toLong(std::string_view word, long long& out) {
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size();
}

std::string at(std::size_t line) { return "line " + std::to_string(line) + ": "; }

// from_chars accepts "inf" and "nan" as floats, and binary files can hold their bit patterns, so a
// number that parsed well still needs this test.
bool finite(const platform::Vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Appends a polygon as a fan of triangles after checking its indexes.
bool addPolygon(const std::vector<long long>& polygon, std::size_t vertexCount, ModelData& out, std::string& error,
                const std::string& where) {
    if (polygon.size() < 3) {
        error = where + "a face needs at least 3 vertices, this one has " + std::to_string(polygon.size());
        return false;
    }
    // All indexes are checked before the first triangle is added, so a refused face leaves `out`
    // as it was. The test is done on the signed 64-bit value, because after the cast to 32 bits a
    // negative or huge index could look valid.
    for (long long index : polygon)
        if (index < 0 || static_cast<unsigned long long>(index) >= vertexCount) {
            error = where + "face index " + std::to_string(index) + " is out of range (" + std::to_string(vertexCount) +
                    " vertices)";
            return false;
        }
    // Every triangle shares the first corner: a face 0 1 2 3 gives (0,1,2) and (0,2,3), and n
    // corners give n - 2 triangles.
    for (std::size_t i = 1; i + 1 < polygon.size(); ++i)
        out.triangles.insert(out.triangles.end(),
                             {static_cast<std::uint32_t>(polygon[0]), static_cast<std::uint32_t>(polygon[i]),
                              static_cast<std::uint32_t>(polygon[i + 1])});
    return true;
}

// Gathers positions and raw faces in one pass and makes the triangles afterwards. Lines that start
// with anything but "v" or "f", such as normals or groups, are passed over.
std::optional<ModelData> parseObj(const std::string& text, std::string& error) {
    ModelData out;
    // Faces may come before the vertices they name (negative indexes count back from the
    // vertices read so far), so they are checked at the end against the final count.
    std::vector<std::pair<std::vector<long long>, std::size_t>> faces;
    Lines lines(text);
    std::string_view line;
    while (lines.next(line)) {
        const auto w = words(line);
        if (w.empty() || w[0][0] == '#') continue;
        if (w[0] == "v") {
            platform::Vec3 p;
            // Only the first three numbers count; further values on the line are ignored.
            if (w.size() < 4 || !toFloat(w[1], p.x) || !toFloat(w[2], p.y) || !toFloat(w[3], p.z)) {
                error = at(lines.lineNumber()) + "a vertex needs three numbers";
                return std::nullopt;
            }
            if (!finite(p)) {
                error = at(lines.lineNumber()) + "a vertex coordinate is not a finite number";
                return std::nullopt;
            }
            out.positions.push_back(p);
        } else if (w[0] == "f") {
            std::vector<long long> polygon;
            for (std::size_t i = 1; i < w.size(); ++i) {
                // A corner may be written "7/2/3"; the part before the first slash is the position
                // index. Without a slash, find gives npos and substr keeps the whole word.
                const std::string_view first = w[i].substr(0, w[i].find('/'));
                long long index = 0;
                // OBJ counts from 1, so 0 names no vertex.
                if (!toLong(first, index) || index == 0) {
                    error = at(lines.lineNumber()) + "'" + std::string(w[i]) + "' is not a vertex index";
                    return std::nullopt;
                }
                const long long read = static_cast<long long>(out.positions.size());
                // Becomes an index from 0: with 4 vertices read, 1 gives 0 and -1 gives 3. This
                // has to be worked out here, while the count is the one at the face's line. A -5
                // gives -1, which addPolygon refuses later.
                polygon.push_back(index > 0 ? index - 1 : read + index);
            }
            // The line number is stored with the face, since the index check runs after the reader
            // has gone past that line.
            faces.emplace_back(std::move(polygon), lines.lineNumber());
        }
    }
    for (const auto& [polygon, lineNumber] : faces)
        if (!addPolygon(polygon, out.positions.size(), out, error, at(lineNumber))) return std::nullopt;
    return out;
}

// Number tokens of a whitespace-separated body, skipping '#' comments (OFF).
class Tokens {
public:
    explicit Tokens(const std::string& text) : lines(text) {}
    bool next(std::string_view& word) {
        // A loop rather than a single read, because a blank or comment-only line yields no words
        // and the next one has to be tried.
        while (index >= current.size()) {
            std::string_view line;
            if (!lines.next(line)) return false;
            const std::size_t hash = line.find('#');
            current = words(hash == std::string_view::npos ? line : line.substr(0, hash));
            index = 0;
        }
        word = current[index++];
        return true;
    }
    std::size_t lineNumber() const { return lines.lineNumber(); }
    /// Drops what is left of the current line (colours after a vertex or a face).
    void skipLine() { index = current.size(); }

private:
    Lines lines;
    std::vector<std::string_view> current;
    std::size_t index = 0;
};

// Reads the header word, three counts, the vertices and then the faces, all as one stream of
// tokens, so the counts may stand on the header word's line or on the next.
std::optional<ModelData> parseOff(const std::string& text, std::string& error) {
    Tokens tokens(text);
    std::string_view word;
    // Compares the last three letters, so a prefixed word such as "COFF" passes as well as "OFF".
    if (!tokens.next(word) || (word != "OFF" && word.substr(word.size() > 3 ? word.size() - 3 : 0) != "OFF")) {
        error = "line 1: an OFF file starts with 'OFF'";
        return std::nullopt;
    }
    // COFF, NOFF and the like carry more than a position on each vertex's line.
    const bool moreThanPositions = word != "OFF";
    long long counts[3];
    // The edge count must be read too, though no edges are built: the first vertex coordinate
    // comes right after it.
    for (long long& c : counts) {
        if (!tokens.next(word) || !toLong(word, c) || c < 0) {
            error = at(tokens.lineNumber()) + "the header needs vertex, face and edge counts";
            return std::nullopt;
        }
    }
    ModelData out;
    const long long vertexCount = counts[0], faceCount = counts[1];
    if (vertexCount > 100'000'000 || faceCount > 100'000'000) {
        error = "the header's counts are implausibly large";
        return std::nullopt;
    }
    // Not more than the text could hold (a vertex takes at least six characters), whatever
    // the header claims.
    out.positions.reserve(std::min(static_cast<std::size_t>(vertexCount), text.size() / 6));
    for (long long v = 0; v < vertexCount; ++v) {
        platform::Vec3 p;
        for (int k = 0; k < 3; ++k) {
            if (!tokens.next(word)) {
                error = "the file ends after " + std::to_string(v) + " of " + std::to_string(vertexCount) + " vertices";
                return std::nullopt;
            }
            if (!toFloat(word, p[k])) {
                error = at(tokens.lineNumber()) + "'" + std::string(word) + "' is not a number";
                return std::nullopt;
            }
        }
        if (!finite(p)) {
            error = at(tokens.lineNumber()) + "a vertex coordinate is not a finite number";
            return std::nullopt;
        }
        out.positions.push_back(p);
        // Dropped only for the prefixed kinds; in a plain OFF file the next vertex may follow on
        // the same line.
        if (moreThanPositions) tokens.skipLine();
    }
    for (long long f = 0; f < faceCount; ++f) {
        long long n = 0;
        // The upper limit keeps a broken count from allocating a huge polygon on the next line. A
        // count below 3 gets through here and is refused by addPolygon.
        if (!tokens.next(word) || !toLong(word, n) || n < 0 || n > 1'000'000) {
            error =
                "the file ends or breaks after " + std::to_string(f) + " of " + std::to_string(faceCount) + " faces";
            return std::nullopt;
        }
        std::vector<long long> polygon(static_cast<std::size_t>(n));
        for (long long& index : polygon)
            if (!tokens.next(word) || !toLong(word, index)) {
                error = "the file ends or breaks inside face " + std::to_string(f);
                return std::nullopt;
            }
        if (!addPolygon(polygon, out.positions.size(), out, error, at(tokens.lineNumber()))) return std::nullopt;
        tokens.skipLine(); // colour values may follow on the face's line
    }
    return out;
}

struct PlyProperty {
    std::string name, type, countType; // countType set for lists
};
// One block of the body. The order of the elements, and of the properties in each, is the order of
// the values in the file, so both are kept as the header gives them.
struct PlyElement {
    std::string name;
    long long count = 0;
    std::vector<PlyProperty> properties;
};

// Size in bytes of a value in a binary body. The 0 for an unknown name also serves the header
// check as its "not a type" answer.
int plyTypeSize(const std::string& type) {
    if (type == "char" || type == "uchar" || type == "int8" || type == "uint8") return 1;
    if (type == "short" || type == "ushort" || type == "int16" || type == "uint16") return 2;
    if (type == "int" || type == "uint" || type == "float" || type == "int32" || type == "uint32" || type == "float32")
        return 4;
    if (type == "double" || type == "float64") return 8;
    return 0;
}

// Reads one binary value of `type` as a double; false past the end.
bool readBinary(const std::string& bytes, std::size_t& at, const std::string& type, bool bigEndian, double& out) {
    const int size = plyTypeSize(type);
    // `at` moves only after this check, so a failed read leaves the position where it was.
    if (size == 0 || at + static_cast<std::size_t>(size) > bytes.size()) return false;
    unsigned char raw[8];
    std::memcpy(raw, bytes.data() + at, static_cast<std::size_t>(size));
    at += static_cast<std::size_t>(size);
    // Reverses the bytes only when file and machine differ in byte order: a big-endian 01 02
    // becomes 02 01 on a little-endian machine and reads as 258.
    if (bigEndian != (std::endian::native == std::endian::big)) std::reverse(raw, raw + size);
    if (type == "char" || type == "int8")
        out = static_cast<signed char>(raw[0]);
    else if (type == "uchar" || type == "uint8")
        out = raw[0];
    else if (type == "short" || type == "int16") {
        std::int16_t v;
        std::memcpy(&v, raw, 2);
        out = v;
    } else if (type == "ushort" || type == "uint16") {
        std::uint16_t v;
        std::memcpy(&v, raw, 2);
        out = v;
    } else if (type == "int" || type == "int32") {
        std::int32_t v;
        std::memcpy(&v, raw, 4);
        out = v;
    } else if (type == "uint" || type == "uint32") {
        std::uint32_t v;
        std::memcpy(&v, raw, 4);
        out = v;
    } else if (type == "float" || type == "float32") {
        float v;
        std::memcpy(&v, raw, 4);
        out = v;
    } else {
        double v;
        std::memcpy(&v, raw, 8);
        out = v;
    }
    return true;
}

// Reads the text header into a list of elements, then walks the body by that list, in ASCII or
// binary through the same loop.
std::optional<ModelData> parsePly(const std::string& bytes, std::string& error) {
    Lines lines(bytes);
    std::string_view line;
    if (!lines.next(line) || line != "ply") {
        error = "line 1: a PLY file starts with 'ply'";
        return std::nullopt;
    }
    std::string format;
    std::vector<PlyElement> elements;
    bool ended = false;
    while (lines.next(line)) {
        const auto w = words(line);
        if (w.empty()) continue;
        if (w[0] == "format" && w.size() >= 2)
            format = std::string(w[1]);
        else if (w[0] == "element" && w.size() >= 3) {
            PlyElement e;
            e.name = std::string(w[1]);
            if (!toLong(w[2], e.count) || e.count < 0 || e.count > 100'000'000) {
                error = at(lines.lineNumber()) + "bad element count";
                return std::nullopt;
            }
            elements.push_back(e);
        } else if (w[0] == "property" && !elements.empty()) {
            PlyProperty p;
            if (w.size() >= 5 && w[1] == "list") {
                p.countType = std::string(w[2]);
                p.type = std::string(w[3]);
                p.name = std::string(w[4]);
            } else if (w.size() >= 3) {
                p.type = std::string(w[1]);
                p.name = std::string(w[2]);
            }
            if (plyTypeSize(p.type) == 0 || (!p.countType.empty() && plyTypeSize(p.countType) == 0)) {
                error = at(lines.lineNumber()) + "unknown property type";
                return std::nullopt;
            }
            elements.back().properties.push_back(p);
        } else if (w[0] == "end_header") {
            ended = true;
            break;
        }
    }
    if (!ended) {
        error = "the header has no 'end_header'";
        return std::nullopt;
    }
    const bool ascii = format == "ascii";
    const bool big = format == "binary_big_endian";
    if (!ascii && !big && format != "binary_little_endian") {
        error = "unknown PLY format '" + format + "'";
        return std::nullopt;
    }

    ModelData out;
    // The first byte after the end_header line, where a binary body starts.
    std::size_t at = lines.offset();
    // A named variable because the tokens refer to it without copying; it has to live as long as
    // they do.
    const std::string body = ascii ? bytes.substr(std::min(at, bytes.size())) : std::string();
    Tokens tokens(body);
    const auto value = [&](const std::string& type, double& v) {
        if (!ascii) return readBinary(bytes, at, type, big, v);
        std::string_view word;
        if (!tokens.next(word)) return false;
        float f = 0.f;
        long long n = 0;
        // Whole numbers are tried first because a float holds only 24 bits of precision: index
        // 16777217 read as a float would become 16777216.
        if (toLong(word, n))
            v = static_cast<double>(n);
        else if (toFloat(word, f))
            v = f;
        else
            return false;
        return true;
    };
    for (const PlyElement& e : elements) {
        const bool vertices = e.name == "vertex";
        const bool faces = e.name == "face";
        for (long long i = 0; i < e.count; ++i) {
            // Starts at zero, so an axis the header does not declare stays 0.
            platform::Vec3 p(0.f);
            std::vector<long long> polygon;
            bool hadIndexes = false;
            // Every property is read, wanted or not: reading is what moves the position on, and
            // one skipped value would shift all that follow.
            for (const PlyProperty& prop : e.properties) {
                double v = 0.0;
                if (prop.countType.empty()) {
                    if (!value(prop.type, v)) {
                        error = "the file ends or breaks in " + e.name + " " + std::to_string(i) + " of " +
                                std::to_string(e.count);
                        return std::nullopt;
                    }
                    if (vertices && prop.name == "x") p.x = static_cast<float>(v);
                    if (vertices && prop.name == "y") p.y = static_cast<float>(v);
                    if (vertices && prop.name == "z") p.z = static_cast<float>(v);
                    continue;
                }
                double n = 0.0;
                // Written so that a count that is not a number is refused too.
                if (!value(prop.countType, n) || !(n >= 0.0 && n <= 1'000'000.0)) {
                    error = "the file ends or breaks in " + e.name + " " + std::to_string(i);
                    return std::nullopt;
                }
                const bool indexes = faces && (prop.name == "vertex_indices" || prop.name == "vertex_index");
                for (long long k = 0; k < static_cast<long long>(n); ++k) {
                    if (!value(prop.type, v)) {
                        error = "the file ends or breaks in " + e.name + " " + std::to_string(i);
                        return std::nullopt;
                    }
                    if (indexes) {
                        // Only a whole number that fits is an index; anything else is named, not cast.
                        if (!(v >= -9.0e15 && v <= 9.0e15) || v != std::floor(v)) {
                            error = "face " + std::to_string(i) + " has an index that is not a whole number";
                            return std::nullopt;
                        }
                        polygon.push_back(static_cast<long long>(v));
                    }
                }
                hadIndexes = hadIndexes || indexes;
            }
            // Positions are appended as they are read and faces are checked against the count so
            // far, so the vertex element has to come before the face element.
            if (vertices) {
                if (!finite(p)) {
                    error = "vertex " + std::to_string(i) + " has a coordinate that is not a finite number";
                    return std::nullopt;
                }
                out.positions.push_back(p);
            }
            // A face element without an index list adds nothing, while a list with a count of 0 is
            // refused by addPolygon.
            if (hadIndexes &&
                !addPolygon(polygon, out.positions.size(), out, error, "face " + std::to_string(i) + ": "))
                return std::nullopt;
        }
    }
    return out;
}

} // namespace

// `format` is expected in lower case and without the dot, as loadModel prepares it.
std::optional<ModelData> parseModel(const std::string& bytes, const std::string& format, std::string& error) {
    std::optional<ModelData> model;
    if (format == "obj")
        model = parseObj(bytes, error);
    else if (format == "off")
        model = parseOff(bytes, error);
    else if (format == "ply")
        model = parsePly(bytes, error);
    else {
        error = "unknown model format '" + format + "' (OBJ, OFF and PLY are read)";
        return std::nullopt;
    }
    if (model && model->triangles.empty()) {
        error = "no faces";
        return std::nullopt;
    }
    // Triangle indexes are stored in 32 bits, so with more positions than this the casts in
    // addPolygon could have cut an index short.
    if (model && model->positions.size() > UINT32_MAX) {
        error = "too many vertices";
        return std::nullopt;
    }
    return model;
}

std::optional<ModelData> loadModel(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    // The error_code overloads report a failed file query through `ec` instead of throwing.
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = file.string() + ": " + (std::filesystem::exists(file, ec) ? "not a regular file" : "no such file");
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // A file that could not be opened has the fail state without end of file and stops here.
    if (!in && !in.eof()) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    std::string format = file.extension().string();
    if (!format.empty()) format.erase(0, 1);
    // ".OBJ" ends up as "obj"; a name without an extension gives an empty format, which parseModel
    // reports as unknown. The lambda takes unsigned char because tolower is undefined for negative
    // values.
    std::transform(format.begin(), format.end(), format.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string why;
    auto model = parseModel(bytes.str(), format, why);
    if (!model) error = file.string() + ": " + why;
    return model;
}

} // namespace deformdemo
