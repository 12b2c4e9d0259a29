// The quick chart reader: simdjson's on-demand API walks the text once, in place, and the
// records are filled as it goes, with the note lists sized before they are filled. It accepts
// only what the in-situ reader would accept with the very same result and declines everything
// else (errors included), which that reader then reads and words. Nothing is skipped unseen:
// simdjson does not check values it is told to skip, so unknown keys are walked and checked too.
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <string>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <simdjson.h>

#include "chart/ChartReaders.h"

namespace Vyxora::Json {
namespace {

namespace od = simdjson::ondemand;

static_assert(kChartReadPadding >= simdjson::SIMDJSON_PADDING);

// Deeper values of unknown keys are left to the in-situ reader, which walks any depth without
// recursion; charts nest four levels.
constexpr int kMaxWalkDepth = 64;
// A parser that grew past this for a large chart (some 10,000 notes) is not kept for the next
// one: its buffers are several times the text's size.
constexpr std::size_t kKeptParserCapacity = 1 << 20;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::string_view TrimToken(std::string_view token) {
    while (!token.empty() && (token.back() == ' ' || token.back() == '\n' || token.back() == '\r' || token.back() == '\t'))
        token.remove_suffix(1);
    return token;
}

// JSON number syntax that RapidJSON takes without complaint. It refuses a number whose integer
// part or positive exponent would overflow a double; this test stays well inside those bounds
// and leaves the rest to the in-situ reader.
bool IsPlainNumber(std::string_view text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    if (p != end && *p == '-') ++p;
    const char* const integerStart = p;
    if (p == end) return false;
    if (*p == '0') {
        ++p;
    } else if (IsDigit(*p)) {
        while (p != end && IsDigit(*p)) ++p;
    } else {
        return false;
    }
    if (p - integerStart > 300) return false;
    if (p != end && *p == '.') {
        const char* const fractionStart = ++p;
        while (p != end && IsDigit(*p)) ++p;
        if (p == fractionStart) return false;
    }
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool negative = p != end && *p == '-';
        if (p != end && (*p == '-' || *p == '+')) ++p;
        const char* const exponentStart = p;
        int exponent = 0;
        while (p != end && IsDigit(*p)) {
            exponent = std::min(exponent * 10 + (*p - '0'), 100000);
            ++p;
        }
        if (p == exponentStart || (!negative && exponent > 300)) return false;
    }
    return p == end;
}

bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// Eight ASCII digits at `p` as a number, when they are eight digits (the usual SWAR steps).
bool ReadEightDigits(const char* p, std::uint64_t& value) {
    std::uint64_t x;
    std::memcpy(&x, p, 8);
    if ((x & 0xF0F0F0F0F0F0F0F0) != 0x3030303030303030 ||
        ((x + 0x0606060606060606) & 0xF0F0F0F0F0F0F0F0) != 0x3030303030303030) {
        return false;
    }
    if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
    x -= 0x3030303030303030;
    x = (x * 10) + (x >> 8);
    x = (((x & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
         (((x >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >> 32;
    value = x;
    return true;
}

// Digits from `p` on, added to `mantissa` (which wraps past 19 digits; callers refuse those).
const char* ReadDigits(const char* p, const char* end, std::uint64_t& mantissa) {
    std::uint64_t eight = 0;
    while (end - p >= 8 && ReadEightDigits(p, eight)) {
        mantissa = mantissa * 100000000 + eight;
        p += 8;
    }
    while (p != end && IsDigit(*p)) mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
    return p;
}

constexpr std::uint64_t kPow10[20] = {1ULL,
                                      10ULL,
                                      100ULL,
                                      1000ULL,
                                      10000ULL,
                                      100000ULL,
                                      1000000ULL,
                                      10000000ULL,
                                      100000000ULL,
                                      1000000000ULL,
                                      10000000000ULL,
                                      100000000000ULL,
                                      1000000000000ULL,
                                      10000000000000ULL,
                                      100000000000000ULL,
                                      1000000000000000ULL,
                                      10000000000000000ULL,
                                      100000000000000000ULL,
                                      1000000000000000000ULL,
                                      10000000000000000000ULL};

// The common note number, -?int(.frac)? with at most 19 digits on either side of the point and
// 28 in all, in one pass over a raw token (the number and the blanks after it). False for
// anything else, which the general path reads.
bool ReadShortNumber(std::string_view token, Decimal& out) {
    const char* p = token.data();
    const char* const end = p + token.size();
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    const char* const integerStart = p;
    std::uint64_t integerPart = 0;  // wraps past 19 digits, which are refused below
    p = ReadDigits(p, end, integerPart);
    const auto integerDigits = p - integerStart;
    if (integerDigits == 0 || (integerDigits > 1 && *integerStart == '0')) return false;
    std::uint64_t fraction = 0;
    std::ptrdiff_t scale = 0;
    if (p != end && *p == '.') {
        const char* const fractionStart = ++p;
        p = ReadDigits(p, end, fraction);
        scale = p - fractionStart;
        if (scale == 0) return false;
    }
    if ((p != end && !IsSpace(*p)) || integerDigits > 19 || scale > 19 || integerDigits + scale > 28) return false;
    // Below 10^28, so below 2^96.
    const unsigned __int128 mantissa = static_cast<unsigned __int128>(integerPart) * kPow10[scale] + fraction;
    out = Decimal::FromParts(static_cast<std::uint64_t>(mantissa), static_cast<std::uint32_t>(mantissa >> 64),
                             static_cast<int>(scale), negative);
    return true;
}

// A note number from its raw token: the short form in one pass, the rest through the general
// checks.
bool ReadNoteNumber(std::string_view token, Decimal& out) {
    if (ReadShortNumber(token, out)) return true;
    const std::string_view text = TrimToken(token);
    if (!IsPlainNumber(text)) return false;
    const DecimalParseResult parsed = Decimal::TryParse(text);
    out = parsed.value;
    return parsed.status == DecimalStatus::Ok;
}

unsigned HexValue(const char* p) {
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = p[i];
        value = value * 16 + static_cast<unsigned>(IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    return value;
}

// A string's raw text, from just after its opening quote: where it closes, and whether it
// holds escapes. False for an escape RapidJSON refuses and for any surrogate escape that is not
// a proper pair (RapidJSON refuses a lone high one; the chart reader refuses a lone low one).
// simdjson has already refused unescaped control characters and text that is not UTF-8.
bool ScanString(const char* p, const char* end, std::string_view& raw, bool& escaped) {
    const char* const start = p;
    escaped = false;
    while (p != end && *p != '"') {
        if (*p != '\\') {
            ++p;
            continue;
        }
        escaped = true;
        if (end - p < 2) return false;
        switch (p[1]) {
            case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't': p += 2; continue;
            case 'u': break;
            default: return false;
        }
        if (end - p < 6 || !IsHex(p[2]) || !IsHex(p[3]) || !IsHex(p[4]) || !IsHex(p[5])) return false;
        const unsigned unit = HexValue(p + 2);
        p += 6;
        if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (end - p < 6 || p[0] != '\\' || p[1] != 'u' || !IsHex(p[2]) || !IsHex(p[3]) || !IsHex(p[4]) ||
                !IsHex(p[5])) {
                return false;
            }
            const unsigned low = HexValue(p + 2);
            if (low < 0xDC00 || low > 0xDFFF) return false;
            p += 6;
        }
    }
    if (p == end) return false;
    raw = {start, static_cast<std::size_t>(p - start)};
    return true;
}

void AppendUtf8(std::string& out, unsigned codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// Decodes raw string text that ScanString has passed.
void Unescape(std::string_view raw, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < raw.size();) {
        const char c = raw[i];
        if (c != '\\') {
            out += c;
            ++i;
            continue;
        }
        const char kind = raw[i + 1];
        i += 2;
        switch (kind) {
            case 'b': out += '\b'; continue;
            case 'f': out += '\f'; continue;
            case 'n': out += '\n'; continue;
            case 'r': out += '\r'; continue;
            case 't': out += '\t'; continue;
            case 'u': break;
            default: out += kind; continue;
        }
        unsigned codePoint = HexValue(raw.data() + i);
        i += 4;
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (HexValue(raw.data() + i + 2) - 0xDC00);
            i += 6;
        }
        AppendUtf8(out, codePoint);
    }
}

template <typename Int>
bool ParseInteger(std::string_view text, Int& out) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) {
        const DecimalParseResult parsed = Decimal::TryParse(text);
        if (parsed.status != DecimalStatus::Ok || !parsed.value.IsInteger() ||
            parsed.value < Decimal(std::numeric_limits<std::int64_t>::min()) ||
            parsed.value > Decimal(std::numeric_limits<std::int64_t>::max())) {
            return false;
        }
        value = parsed.value.ToInt64();
    }
    if (value < std::numeric_limits<Int>::min() || value > std::numeric_limits<Int>::max()) return false;
    out = static_cast<Int>(value);
    return true;
}

using CaptureWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// Lists are gathered here and then copied at their exact size, so no record list regrows. Lists
// of sections never nest, nor do lists of notes, so one of each serves a whole chart.
struct ListScratch {
    SectionList sections;
    std::vector<std::optional<NoteArray>> notes;
};

class Reader {
public:
    Reader(std::string_view json, ListScratch& scratch) : end_(json.data() + json.size()), scratch_(scratch) {}

    bool Document(od::document& document, SongApi::Root& root) {
        od::object object;
        if (document.get_object().get(object) != simdjson::SUCCESS) return false;
        const bool ok = Fields(object, [&](std::string_view key, od::value& value) {
            if (key == "song") return Song(value, root.song);
            if (key == "bpm") return Integer(value, root.bpm);
            if (key == "sections") return Integer(value, root.sections);
            if (key == "notes") return Sections(value, root.notes);
            return Walk(value, nullptr, 0);
        });
        // Nothing may follow the document's object.
        return ok && document.current_location().error() == simdjson::OUT_OF_BOUNDS;
    }

private:
    const char* end_;
    std::string key_;      // an unescaped key
    std::string text_;     // an unescaped string value
    ListScratch& scratch_;
    rapidjson::StringBuffer captureBuffer_;

    static bool Kind(od::value& value, od::json_type& type) { return value.type().get(type) == simdjson::SUCCESS; }

    static bool IsNull(od::value& value) {
        bool isNull = false;
        return value.is_null().get(isNull) == simdjson::SUCCESS && isNull;
    }

    // A value that may be null: null leaves `out` empty, anything else goes to `read` with its
    // kind.
    template <typename Out, typename Read>
    static bool OrNull(od::value& value, Out& out, Read&& read) {
        od::json_type type;
        if (!Kind(value, type)) return false;
        if (type == od::json_type::null) {
            out = Out{};
            return IsNull(value);
        }
        return read(type);
    }

    static bool AsArray(od::value& value, od::json_type type, od::array& array) {
        return type == od::json_type::array && value.get_array().get(array) == simdjson::SUCCESS;
    }

    static bool AsObject(od::value& value, od::json_type type, od::object& object) {
        return type == od::json_type::object && value.get_object().get(object) == simdjson::SUCCESS;
    }

    template <typename Each>
    static bool Elements(od::array& array, Each&& each) {
        for (auto result : array) {
            od::value element;
            if (std::move(result).get(element) != simdjson::SUCCESS || !each(element)) return false;
        }
        return true;
    }

    // Each member as its decoded key and its value.
    template <typename Each>
    bool Fields(od::object& object, Each&& each) {
        for (auto result : object) {
            od::field field;
            std::string_view key;
            if (std::move(result).get(field) != simdjson::SUCCESS || !Key(field, key) || !each(key, field.value()))
                return false;
        }
        return true;
    }

    bool Key(od::field& field, std::string_view& key) {
        std::string_view raw;
        bool escaped = false;
        if (!ScanString(field.key().raw(), end_, raw, escaped)) return false;
        if (!escaped) {
            key = raw;
            return true;
        }
        Unescape(raw, key_);
        key = key_;
        return true;
    }

    // A string value's decoded text (valid until the next string).
    bool String(od::value& value, std::string_view& text) {
        od::raw_json_string raw;
        if (value.get_raw_json_string().get(raw) != simdjson::SUCCESS) return false;
        std::string_view body;
        bool escaped = false;
        if (!ScanString(raw.raw(), end_, body, escaped)) return false;
        if (!escaped) {
            text = body;
            return true;
        }
        Unescape(body, text_);
        text = text_;
        return true;
    }

    static bool Number(od::value& value, std::string_view& text) {
        text = TrimToken(value.raw_json_token());
        return IsPlainNumber(text);
    }

    template <typename Int>
    static bool Integer(od::value& value, Int& out) {
        od::json_type type;
        std::string_view text;
        return Kind(value, type) && type == od::json_type::number && Number(value, text) && ParseInteger(text, out);
    }

    static bool Boolean(od::value& value, bool& out) { return value.get_bool().get(out) == simdjson::SUCCESS; }

    bool OptionalString(od::value& value, std::optional<std::string>& out) {
        return OrNull(value, out, [&](od::json_type type) {
            std::string_view text;
            if (type != od::json_type::string || !String(value, text)) return false;
            out.emplace(text);
            return true;
        });
    }

    bool Song(od::value& value, std::optional<SongApi>& out) {
        return OrNull(value, out, [&](od::json_type type) {
            od::object object;
            if (!AsObject(value, type, object)) return false;
            SongApi& song = out.emplace();
            return Fields(object, [&](std::string_view key, od::value& member) {
                if (key == "notes") return Sections(member, song.Notes);
                if (key == "player2") return OptionalString(member, song.Player2);
                if (key == "player1") return OptionalString(member, song.Player1);
                if (key == "speed") return Integer(member, song.Speed);
                if (key == "needsVoices") return Boolean(member, song.NeedsVoices);
                if (key == "sectionLengths") return SectionLengths(member, song.SectionLengths);
                if (key == "song") return OptionalString(member, song.SongSong);
                if (key == "bpm") return Integer(member, song.Bpm);
                if (key == "sections") return Integer(member, song.Sections);
                return Walk(member, nullptr, 0);
            });
        });
    }

    bool Sections(od::value& value, std::optional<SectionList>& out) {
        return OrNull(value, out, [&](od::json_type type) {
            od::array array;
            if (!AsArray(value, type, array)) return false;
            SectionList& sections = scratch_.sections;
            sections.clear();
            const bool ok = Elements(array, [&](od::value& element) {
                return OrNull(element, sections.emplace_back(), [&](od::json_type elementType) {
                    if (elementType != od::json_type::object) return false;
                    sections.back() = std::make_shared<NoteApi>();
                    return Section(element, *sections.back());
                });
            });
            if (!ok) return false;
            out.emplace(std::make_move_iterator(sections.begin()), std::make_move_iterator(sections.end()));
            sections.clear();
            return true;
        });
    }

    bool Section(od::value& value, NoteApi& section) {
        od::object object;
        if (value.get_object().get(object) != simdjson::SUCCESS) return false;
        return Fields(object, [&](std::string_view key, od::value& member) {
            if (key == "sectionNotes") return NoteArrays(member, section.sectionNotes);
            if (key == "mustHitSection") return Boolean(member, section.MustHitSection);
            if (key == "typeOfSection") return Integer(member, section.TypeOfSection);
            if (key == "lengthInSteps") return Integer(member, section.LengthInSteps);
            if (key == "bpm")
                return OrNull(member, section.Bpm, [&](od::json_type) { return Integer(member, section.Bpm.emplace()); });
            if (key == "changeBPM") {
                return OrNull(member, section.ChangeBpm,
                              [&](od::json_type) { return Boolean(member, section.ChangeBpm.emplace()); });
            }
            return Walk(member, nullptr, 0);
        });
    }

    bool NoteArrays(od::value& value, std::optional<std::vector<std::optional<NoteArray>>>& out) {
        return OrNull(value, out, [&](od::json_type type) {
            od::array array;
            if (!AsArray(value, type, array)) return false;
            std::vector<std::optional<NoteArray>>& notes = scratch_.notes;
            notes.clear();
            const bool ok = Elements(array, [&](od::value& element) {
                return OrNull(element, notes.emplace_back(), [&](od::json_type elementType) {
                    od::array numbers;
                    if (!AsArray(element, elementType, numbers)) return false;
                    NoteArray& note = notes.back().emplace();
                    // Anything but a number (a string, null, an array) fails the number's syntax.
                    return Elements(numbers, [&](od::value& number) {
                        Decimal decimal;
                        if (!ReadNoteNumber(number.raw_json_token(), decimal)) return false;
                        note.push_back(decimal);
                        return true;
                    });
                });
            });
            if (!ok) return false;
            out.emplace(std::make_move_iterator(notes.begin()), std::make_move_iterator(notes.end()));
            return true;
        });
    }

    bool SectionLengths(od::value& value, std::optional<std::vector<RawJson>>& out) {
        return OrNull(value, out, [&](od::json_type type) {
            od::array array;
            std::size_t count = 0;
            if (!AsArray(value, type, array) || array.count_elements().get(count) != simdjson::SUCCESS) return false;
            std::vector<RawJson>& lengths = out.emplace();
            lengths.reserve(count);
            CaptureWriter writer;
            return Elements(array, [&](od::value& element) {
                captureBuffer_.Clear();
                writer.Reset(captureBuffer_);
                if (!Walk(element, &writer, 1)) return false;
                lengths.push_back(RawJson{std::string(captureBuffer_.GetString(), captureBuffer_.GetSize())});
                return true;
            });
        });
    }

    // Checks a value the records do not keep, written in compact form to `capture` when given.
    bool Walk(od::value& value, CaptureWriter* capture, int depth) {
        od::json_type type;
        if (!Kind(value, type)) return false;
        switch (type) {
            case od::json_type::null:
                if (!IsNull(value)) return false;
                return !capture || capture->Null();
            case od::json_type::boolean: {
                bool flag = false;
                if (!Boolean(value, flag)) return false;
                return !capture || capture->Bool(flag);
            }
            case od::json_type::number: {
                std::string_view text;
                if (!Number(value, text)) return false;
                return !capture || capture->RawValue(text.data(), text.size(), rapidjson::kNumberType);
            }
            case od::json_type::string: {
                std::string_view text;
                if (!String(value, text)) return false;
                return !capture || capture->String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
            }
            case od::json_type::array: {
                if (depth >= kMaxWalkDepth) return false;
                od::array array;
                if (value.get_array().get(array) != simdjson::SUCCESS) return false;
                if (capture) capture->StartArray();
                if (!Elements(array, [&](od::value& element) { return Walk(element, capture, depth + 1); })) return false;
                return !capture || capture->EndArray();
            }
            case od::json_type::object: {
                if (depth >= kMaxWalkDepth) return false;
                od::object object;
                if (value.get_object().get(object) != simdjson::SUCCESS) return false;
                if (capture) capture->StartObject();
                const bool ok = Fields(object, [&](std::string_view key, od::value& member) {
                    if (capture) capture->Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
                    return Walk(member, capture, depth + 1);
                });
                return ok && (!capture || capture->EndObject());
            }
        }
        return false;
    }
};

// The parser and the padded copy of a text are kept per thread for the next chart, unless a
// large chart made them large.
struct ThreadScratch {
    od::parser parser;
    std::string padded;
    ListScratch lists;
};

}  // namespace

std::optional<SongApi::Root> ParseChartOnDemand(std::string_view json, std::size_t readableBeyond) {
    thread_local ThreadScratch scratch;
    std::string_view text = json;
    if (readableBeyond < kChartReadPadding) {
        scratch.padded.reserve(json.size() + kChartReadPadding);
        scratch.padded.assign(json);
        text = scratch.padded;
    }
    std::optional<SongApi::Root> root;
    od::document document;
    if (scratch.parser.iterate(text.data(), text.size(), text.size() + kChartReadPadding).get(document) ==
        simdjson::SUCCESS) {
        Reader reader(text, scratch.lists);
        if (!reader.Document(document, root.emplace())) root.reset();
    }
    if (scratch.parser.capacity() > kKeptParserCapacity) scratch.parser = od::parser();
    if (scratch.padded.capacity() > kKeptParserCapacity) std::string().swap(scratch.padded);
    return root;
}

}  // namespace Vyxora::Json
