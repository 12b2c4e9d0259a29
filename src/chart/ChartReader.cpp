/*
 * Reads a chart's JSON text into a SongApi::Root in one pass: RapidJSON's event parser drives a
 * handler that fills the records directly, with no document tree in between. The handler keeps a
 * stack of frames for the open containers; a key event picks the field on the top frame, and the
 * value event after it goes to that field. Values under unknown keys are walked and dropped, while
 * the elements of "sectionLengths" are written back out as compact JSON text. The first callback
 * that refuses a value stores a message with the value's path and stops the parse. The entry point
 * turns that message, or RapidJSON's own error, into a thrown ParseError placed in the text as it
 * was given.
 */
#include <charconv>
#include <cstring>
#include <limits>

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "chart/ChartError.h"
#include "chart/ChartReaders.h"
#include "chart/ChartText.h"

namespace Vyxora::Json {
namespace {

// Numbers arrive as their text, so note values never pass through a double; the iterative
// parser keeps deep nesting (inside skipped keys) off the call stack.
// In-situ parsing decodes strings inside the text's own buffer and hands numbers over without
// copying them: it reads charts about twice as fast as the copying mode.
constexpr unsigned kParseFlags = rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag |
                                 rapidjson::kParseValidateEncodingFlag | rapidjson::kParseInsituFlag;

// The in-situ stream does not step over a byte order mark, so the parser would take it for an
// invalid value; the entry point cuts it off first.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Field names carry their level because the same key means different things at different depths:
// "song" in the document is an object (RootSong), while "song" inside the song is a string
// (SongName).
enum class Field : std::uint8_t {
    Unknown,
    RootSong,
    RootBpm,
    RootSections,
    RootNotes,
    Player2,
    Player1,
    Speed,
    NeedsVoices,
    SectionLengths,
    SongName,
    SongNotes,
    SongBpm,
    SongSections,
    MustHitSection,
    TypeOfSection,
    LengthInSteps,
    SectionNotes,
    SectionBpm,
    ChangeBpm,
};

struct KeyField {
    std::string_view key;
    Field field;
};

// There is one table per object kind, so a key is looked up among the keys of its own level.
// Matching is exact and case-sensitive, and a key missing here is skipped with its value, not
// refused.
constexpr KeyField kRootKeys[] = {
    {"song", Field::RootSong}, {"bpm", Field::RootBpm}, {"sections", Field::RootSections}, {"notes", Field::RootNotes}};
constexpr KeyField kSongKeys[] = {
    {"player2", Field::Player2},       {"player1", Field::Player1},
    {"speed", Field::Speed},           {"needsVoices", Field::NeedsVoices},
    {"sectionLengths", Field::SectionLengths}, {"song", Field::SongName},
    {"notes", Field::SongNotes},       {"bpm", Field::SongBpm},
    {"sections", Field::SongSections}};
constexpr KeyField kSectionKeys[] = {
    {"mustHitSection", Field::MustHitSection}, {"typeOfSection", Field::TypeOfSection},
    {"lengthInSteps", Field::LengthInSteps},   {"sectionNotes", Field::SectionNotes},
    {"bpm", Field::SectionBpm},                {"changeBPM", Field::ChangeBpm}};

// The context of the top frame decides how the next event is read. The handler's switches name the
// contexts one by one, so a new one needs a case in Scalar and Open, and in Key if it is an
// object.
enum class Context : std::uint8_t {
    Document,        // before the top-level value
    Root,            // the document object
    Song,            // the song object
    SectionList,     // "notes" of the document or of the song
    Section,         // one section object
    NoteArrays,      // "sectionNotes"
    NoteArray,       // one note
    SectionLengths,  // "sectionLengths"
    Capture,         // inside one structured element of "sectionLengths"
    Skip,            // inside the value of an unknown key
};

// What a value event is, for messages.
enum class ValueKind : std::uint8_t { Null, Boolean, Number, String, Object, Array };

std::string_view Describe(ValueKind kind) {
    switch (kind) {
        case ValueKind::Null: return "null";
        case ValueKind::Boolean: return "a boolean";
        case ValueKind::Number: return "a number";
        case ValueKind::String: return "a string";
        case ValueKind::Object: return "an object";
        case ValueKind::Array: return "an array";
    }
    return "a value";
}

// RapidJSON 1.1.0 decodes a lone low surrogate escape ("\udc00") into bytes that are not UTF-8,
// which the writer would then put into the file; such text is refused instead. In UTF-8 a
// surrogate can only appear as 0xED followed by 0xA0-0xBF.
constexpr const char* kSurrogateMessage =
    "a string holds an unpaired surrogate escape (\\uD800-\\uDFFF), which UTF-8 cannot hold.";

bool HoldsSurrogate(std::string_view text) {
    // The mask 0xE0 keeps the top three bits of the second byte. U+DC00 is ED B0 80, and 0xB0 &
    // 0xE0 is 0xA0, a match; U+D7FF is ED 9F BF, and 0x9F & 0xE0 is 0x80, so that valid character
    // passes.
    for (std::size_t i = text.find('\xED'); i != std::string_view::npos; i = text.find('\xED', i + 1)) {
        if (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0xA0) return true;
    }
    return false;
}

// What a field accepts, for messages about a value of the wrong kind.
std::string_view Expectation(Field field) {
    switch (field) {
        case Field::RootBpm:
        case Field::RootSections:
        case Field::Speed:
        case Field::SongBpm:
        case Field::SongSections:
        case Field::TypeOfSection:
        case Field::LengthInSteps: return "expected an integer";
        case Field::SectionBpm: return "expected an integer or null";
        case Field::NeedsVoices:
        case Field::MustHitSection: return "expected true or false";
        case Field::ChangeBpm: return "expected true, false or null";
        case Field::Player2:
        case Field::Player1:
        case Field::SongName: return "expected a string or null";
        case Field::RootSong: return "expected the song object or null";
        case Field::RootNotes:
        case Field::SongNotes: return "expected an array of sections or null";
        case Field::SectionNotes: return "expected an array of notes or null";
        case Field::SectionLengths: return "expected an array or null";
        case Field::Unknown: break;
    }
    return "expected something else";
}

// One open container. Only the pointers its context needs are set, the rest stay null, and none of
// them owns its target. They stay valid because a parent list gains no element while a frame for
// one of its elements is open.
struct Frame {
    Context context = Context::Document;
    SongApi::Root* root = nullptr;
    SongApi* song = nullptr;
    SectionList* sections = nullptr;
    NoteApi* section = nullptr;
    std::vector<std::optional<NoteArray>>* noteArrays = nullptr;
    NoteArray* noteArray = nullptr;
    std::vector<RawJson>* rawValues = nullptr;
    Field field = Field::Unknown;  // objects: the field the pending value goes to
    std::string_view key;          // objects: the pending value's key
    std::size_t count = 0;         // arrays: elements so far
    std::size_t depth = 0;         // Skip and Capture: open containers
};

// RapidJSON calls these methods in document order, and a false return ends the parse. As numbers
// are delivered as text, RawNumber receives them, and the base class's typed number callbacks stay
// unused.
class ChartHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, ChartHandler> {
public:
    explicit ChartHandler(SongApi::Root& root) {
        // The deepest chain is seven frames: Document, Root, Song, SectionList, Section,
        // NoteArrays, NoteArray. A skipped or captured value adds a single frame however deep it
        // nests, so 16 is enough for the stack not to reallocate.
        frames_.reserve(16);
        frames_.push_back(Frame{});
        // The Document frame stays at the bottom for the whole parse and holds the target until
        // Open hands it to the Root frame.
        frames_.back().root = &root;
    }

    const std::string& Error() const { return error_; }

    bool Null() { return Scalar(ValueKind::Null, {}, false); }
    bool Bool(bool value) { return Scalar(ValueKind::Boolean, {}, value); }
    // In-situ number text is not NUL-terminated, as the byte after it still belongs to the
    // document, so the length has to travel with the pointer.
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
        return Scalar(ValueKind::Number, {text, length}, false);
    }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        // The check runs before the context is looked at, so such a string is refused under an
        // unknown key too.
        if (HoldsSurrogate({text, length})) return Fail(kSurrogateMessage);
        return Scalar(ValueKind::String, {text, length}, false);
    }
    bool StartObject() { return Open(ValueKind::Object); }
    bool StartArray() { return Open(ValueKind::Array); }
    bool EndObject(rapidjson::SizeType) { return Close(ValueKind::Object); }
    bool EndArray(rapidjson::SizeType) { return Close(ValueKind::Array); }

    bool Key(const char* text, rapidjson::SizeType length, bool) {
        Frame& top = frames_.back();
        const std::string_view key(text, length);
        if (HoldsSurrogate(key)) return Fail(kSurrogateMessage);
        switch (top.context) {
            case Context::Root: return SetKey(top, kRootKeys, key);
            case Context::Song: return SetKey(top, kSongKeys, key);
            case Context::Section: return SetKey(top, kSectionKeys, key);
            case Context::Capture: return capture_.Key(text, length);
            default: return true;  // Skip
        }
    }

private:
    std::vector<Frame> frames_;
    // Empty until Fail runs, which happens at most once per parse since its false return stops the
    // reader.
    std::string error_;
    rapidjson::StringBuffer captureBuffer_;
    rapidjson::Writer<rapidjson::StringBuffer> capture_;

    template <std::size_t N>
    static bool SetKey(Frame& top, const KeyField (&keys)[N], std::string_view key) {
        // The key's text stays valid in the parse buffer until the parse ends.
        top.key = key;
        // Cleared before the search, or the value of an unknown key would land in the field of the
        // key before it.
        top.field = Field::Unknown;
        for (const KeyField& known : keys) {
            if (known.key == key) {
                top.field = known.field;
                break;
            }
        }
        return true;
    }

    static bool IsObject(Context context) {
        return context == Context::Root || context == Context::Song || context == Context::Section;
    }

    // "song.notes[3].sectionNotes[5][1]": where the value being read sits. Each frame's parent
    // says how it was reached: by a key, or as the latest element of an array.
    std::string Path() const {
        std::string path;
        const auto step = [&path](const Frame& parent, std::size_t index) {
            if (IsObject(parent.context)) {
                if (!path.empty()) path += '.';
                path += parent.key;
            } else if (parent.context != Context::Document) {
                path += '[' + std::to_string(index) + ']';
            }
        };
        // Tracing "song.notes[3].sectionNotes[5][1]": Document adds nothing, Root gives "song",
        // Song gives ".notes", SectionList has counted 4 sections and gives "[3]", Section gives
        // ".sectionNotes", and NoteArrays has counted 6 and gives "[5]". The top frame, NoteArray,
        // has counted one number, so the pending one is "[1]".
        for (std::size_t i = 1; i < frames_.size(); ++i) {
            const Frame& parent = frames_[i - 1];
            // Inside a captured or skipped value the path ends at that value, which its parent
            // has not counted yet.
            if (frames_[i].context == Context::Capture || frames_[i].context == Context::Skip) {
                step(parent, parent.count);
                return path;
            }
            // Open has already counted the child, so its index is one less than the count. For the
            // document and for objects the count is 0 and this wraps around, which does no harm
            // because step ignores the index there.
            step(parent, parent.count - 1);
        }
        // The top frame's pending element is not counted yet, so the count itself is its index.
        // This holds as long as callers report a bad value before they raise the count.
        step(frames_.back(), frames_.back().count);
        return path;
    }

    bool Fail(std::string message) {
        const std::string path = Path();
        // The path is empty for a bad top-level value, which gives a message such as "a chart must
        // be a JSON object, not an array." with no "At" in front.
        error_ = path.empty() ? std::move(message) : "At " + path + ": " + message;
        return false;
    }

    bool WrongKind(std::string_view expected, ValueKind found) {
        return Fail(std::string(expected) + ", not " + std::string(Describe(found)) + ".");
    }

    // An integer field: JSON integers, and whole numbers written with a fraction or exponent.
    template <typename Int>
    bool ReadInteger(std::string_view text, Int& out) {
        // Plain integers end here. For "12.0" from_chars stops at the point, so end falls short of
        // the text and the decimal path below reads it as 12; "1.5" takes the same path and is
        // refused as not whole. The output is written only on success.
        std::int64_t value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc{} || end != text.data() + text.size()) {
            const DecimalParseResult parsed = Decimal::TryParse(text);
            if (parsed.status == DecimalStatus::Ok && !parsed.value.IsInteger()) {
                return Fail("expected a whole number, not " + std::string(text) + ".");
            }
            // The bounds are tested as decimals before the conversion, so ToInt64 only receives
            // values that fit in 64 bits. A number the decimal type cannot hold is reported as out
            // of range too.
            if (parsed.status != DecimalStatus::Ok || parsed.value < Decimal(std::numeric_limits<std::int64_t>::min()) ||
                parsed.value > Decimal(std::numeric_limits<std::int64_t>::max())) {
                return OutOfRange<Int>(text);
            }
            value = parsed.value.ToInt64();
        }
        // The second range check is for the field's own width: with a 32-bit Int, 3000000000 fits
        // in the 64-bit value but is refused here.
        if (value < std::numeric_limits<Int>::min() || value > std::numeric_limits<Int>::max()) {
            return OutOfRange<Int>(text);
        }
        out = static_cast<Int>(value);
        return true;
    }

    template <typename Int>
    bool OutOfRange(std::string_view text) {
        return Fail("the number " + std::string(text) + " does not fit in a " +
                    std::to_string(sizeof(Int) * 8) + "-bit integer.");
    }

    // A scalar for the pending field of an object.
    bool ObjectScalar(Frame& top, ValueKind kind, std::string_view text, bool flag) {
        const Field field = top.field;
        // The scalar of an unknown key is dropped whatever its kind.
        if (field == Field::Unknown) return true;
        const bool isNull = kind == ValueKind::Null;
        const auto integer = [&](auto& out) {
            return kind == ValueKind::Number ? ReadInteger(text, out) : WrongKind(Expectation(field), kind);
        };
        const auto boolean = [&](bool& out) {
            if (kind != ValueKind::Boolean) return WrongKind(Expectation(field), kind);
            out = flag;
            return true;
        };
        const auto string = [&](std::optional<std::string>& out) {
            if (isNull) {
                out.reset();
            } else if (kind == ValueKind::String) {
                // The text is a view into the parse buffer, which dies with the parse, so the
                // record takes its own copy.
                out.emplace(text);
            } else {
                return WrongKind(Expectation(field), kind);
            }
            return true;
        };
        // Arrays and objects accept null here; their contents arrive through Open.
        const auto nullOnly = [&](auto& out) {
            // For example, "song": 5 in the document ends as "At song: expected the song object or
            // null, not a number."
            if (!isNull) return WrongKind(Expectation(field), kind);
            // Resetting matters when a key is repeated: a later null clears what an earlier value
            // stored, so the last one wins.
            out.reset();
            return true;
        };
        switch (field) {
            case Field::Unknown: return true;
            case Field::RootBpm: return integer(top.root->bpm);
            case Field::RootSections: return integer(top.root->sections);
            case Field::Speed: return integer(top.song->Speed);
            case Field::SongBpm: return integer(top.song->Bpm);
            case Field::SongSections: return integer(top.song->Sections);
            case Field::TypeOfSection: return integer(top.section->TypeOfSection);
            case Field::LengthInSteps: return integer(top.section->LengthInSteps);
            case Field::NeedsVoices: return boolean(top.song->NeedsVoices);
            case Field::MustHitSection: return boolean(top.section->MustHitSection);
            case Field::Player2: return string(top.song->Player2);
            case Field::Player1: return string(top.song->Player1);
            case Field::SongName: return string(top.song->SongSong);
            case Field::SectionBpm:
                if (isNull) return nullOnly(top.section->Bpm);
                // The optional is filled before the value's kind is checked. A refused value
                // therefore leaves it set, but the parse then fails and the whole root is
                // discarded.
                return integer(top.section->Bpm.emplace());
            case Field::ChangeBpm:
                if (isNull) return nullOnly(top.section->ChangeBpm);
                return boolean(top.section->ChangeBpm.emplace());
            case Field::RootSong: return nullOnly(top.root->song);
            case Field::RootNotes: return nullOnly(top.root->notes);
            case Field::SongNotes: return nullOnly(top.song->Notes);
            case Field::SectionNotes: return nullOnly(top.section->sectionNotes);
            case Field::SectionLengths: return nullOnly(top.song->SectionLengths);
        }
        return true;
    }

    bool Scalar(ValueKind kind, std::string_view text, bool flag) {
        Frame& top = frames_.back();
        switch (top.context) {
            case Context::Document: return WrongKind("a chart must be a JSON object", kind);
            case Context::Root:
            case Context::Song:
            case Context::Section: return ObjectScalar(top, kind, text, flag);
            case Context::SectionList:
                if (kind != ValueKind::Null) return WrongKind("expected a section object or null", kind);
                // A null section keeps its place as a null pointer, so the sections after it keep
                // their indexes. Code that walks the list has to expect null entries.
                top.sections->push_back(nullptr);
                ++top.count;
                return true;
            case Context::NoteArrays:
                if (kind != ValueKind::Null) return WrongKind("expected a note array or null", kind);
                top.noteArrays->emplace_back();
                ++top.count;
                return true;
            case Context::NoteArray: {
                if (kind != ValueKind::Number) return WrongKind("a note holds only numbers", kind);
                const DecimalParseResult parsed = Decimal::TryParse(text);
                if (parsed.status != DecimalStatus::Ok) {
                    return Fail("the number " + std::string(text) + " " +
                                std::string(DescribeDecimalStatus(parsed.status)));
                }
                top.noteArray->push_back(parsed.value);
                ++top.count;
                return true;
            }
            case Context::SectionLengths:
                // A scalar element is complete in one event and gets no closing one, so it is
                // written and stored at once without a Capture frame.
                StartCapture();
                WriteCaptured(kind, text, flag);
                top.rawValues->push_back(TakeCaptured());
                ++top.count;
                return true;
            case Context::Capture: return WriteCaptured(kind, text, flag);
            case Context::Skip: return true;
        }
        return true;
    }

    // The returned reference is good until the stack next changes. Callers use it at once to set
    // the one member the new context needs.
    Frame& Push(Context context) {
        Frame frame;
        frame.context = context;
        frames_.push_back(frame);
        return frames_.back();
    }

    // The writer takes one root value per run, so it is reset along with the buffer before each
    // element.
    void StartCapture() {
        captureBuffer_.Clear();
        capture_.Reset(captureBuffer_);
    }

    bool WriteCaptured(ValueKind kind, std::string_view text, bool flag) {
        switch (kind) {
            case ValueKind::Null: return capture_.Null();
            case ValueKind::Boolean: return capture_.Bool(flag);
            case ValueKind::Number:
                return capture_.RawValue(text.data(), text.size(), rapidjson::kNumberType);
            case ValueKind::String:
                return capture_.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
            case ValueKind::Object: return capture_.StartObject();
            case ValueKind::Array: return capture_.StartArray();
        }
        return true;
    }

    // The object or array for the pending field of an object.
    bool OpenInObject(Frame& top, ValueKind kind) {
        const bool isArray = kind == ValueKind::Array;
        switch (top.field) {
            // The depth starts at 1 for the container just opened. For [[1],{}] it runs 1, 2, 1,
            // 2, 1, 0, and the frame is popped at 0.
            case Field::Unknown: Push(Context::Skip).depth = 1; return true;
            case Field::RootSong:
                if (isArray) break;
                // An assignment's right side is evaluated first since C++17, so top is read and
                // the record created before Push touches the stack. emplace also replaces the song
                // of an earlier "song" key, so a repeated key starts from a fresh record.
                Push(Context::Song).song = &top.root->song.emplace();
                return true;
            case Field::RootNotes:
            case Field::SongNotes:
                if (!isArray) break;
                Push(Context::SectionList).sections =
                    top.field == Field::RootNotes ? &top.root->notes.emplace() : &top.song->Notes.emplace();
                return true;
            case Field::SectionNotes:
                if (!isArray) break;
                Push(Context::NoteArrays).noteArrays = &top.section->sectionNotes.emplace();
                return true;
            case Field::SectionLengths:
                if (!isArray) break;
                Push(Context::SectionLengths).rawValues = &top.song->SectionLengths.emplace();
                return true;
            default: break;  // a scalar field
        }
        // Reached by a container of the wrong sort, such as an object for "notes", and by any
        // container given to a scalar field.
        return WrongKind(Expectation(top.field), kind);
    }

    bool Open(ValueKind kind) {
        Frame& top = frames_.back();
        const bool isArray = kind == ValueKind::Array;
        switch (top.context) {
            case Context::Document:
                if (isArray) return WrongKind("a chart must be a JSON object", kind);
                {
                    // Copied out before Push, so that nothing reads top once the stack may have
                    // moved.
                    SongApi::Root* root = top.root;
                    Push(Context::Root).root = root;
                }
                return true;
            case Context::Root:
            case Context::Song:
            case Context::Section: return OpenInObject(top, kind);
            case Context::SectionList: {
                if (isArray) return WrongKind("expected a section object or null", kind);
                auto section = std::make_shared<NoteApi>();
                // The list takes over ownership on the next line, which empties the local pointer;
                // the frame goes on with the raw one, and the record stays alive through the list.
                NoteApi* raw = section.get();
                top.sections->push_back(std::move(section));
                ++top.count;
                Push(Context::Section).section = raw;
                return true;
            }
            case Context::NoteArrays: {
                if (!isArray) return WrongKind("expected a note array or null", kind);
                // An empty note [] becomes a present but empty NoteArray, distinct from the absent
                // entry that null leaves.
                NoteArray& note = top.noteArrays->emplace_back().emplace();
                ++top.count;
                Push(Context::NoteArray).noteArray = &note;
                return true;
            }
            case Context::NoteArray: return WrongKind("a note holds only numbers", kind);
            case Context::SectionLengths:
                StartCapture();
                WriteCaptured(kind, {}, false);
                // Unlike sections and notes, this element is not counted on opening. Close counts
                // it once its text is complete, and Path relies on that difference.
                Push(Context::Capture).depth = 1;
                return true;
            case Context::Capture:
                ++top.depth;
                return WriteCaptured(kind, {}, false);
            case Context::Skip: ++top.depth; return true;
        }
        return true;
    }

    bool Close(ValueKind kind) {
        Frame& top = frames_.back();
        switch (top.context) {
            case Context::Capture:
                if (!(kind == ValueKind::Array ? capture_.EndArray() : capture_.EndObject())) return false;
                if (--top.depth > 0) return true;
                frames_.pop_back();
                // Capture frames are pushed only from a SectionLengths frame, so after the pop
                // that list is on top again. From here on top refers to a removed frame and must
                // not be used.
                frames_.back().rawValues->push_back(TakeCaptured());
                ++frames_.back().count;
                return true;
            case Context::Skip:
                if (--top.depth > 0) return true;
                frames_.pop_back();
                return true;
            default:
                // Nothing is left to store: the record was filled in place, and its parent list
                // counted it when it was opened.
                frames_.pop_back();
                return true;
        }
    }

    // Returns a copy, since the buffer is cleared for the next element.
    RawJson TakeCaptured() const { return RawJson{std::string(captureBuffer_.GetString(), captureBuffer_.GetSize())}; }
};

}  // namespace

SongApi::Root ParseChartInSitu(std::string_view json) {
    // A text shorter than the mark is fine, because substr clips to what is there and the
    // comparison fails.
    const std::size_t bomLength = json.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
    // Parsing rewrites strings inside its buffer, so it works on a copy and error positions are
    // counted in the text as given.
    std::string buffer(json.substr(bomLength));
    // Taken before the extra NULs go in, so that the end check below compares with the length of
    // the real text.
    const std::size_t bodySize = buffer.size();
    // RapidJSON 1.1.0 validates a multi-byte UTF-8 sequence by taking all its bytes before it
    // checks them, so a truncated sequence at the very end reads past the terminating NUL.
    // Three more NULs keep that read inside the buffer (and fail the check, as they should).
    buffer.append(3, '\0');

    SongApi::Root root;
    ChartHandler handler(root);
    rapidjson::InsituStringStream stream(buffer.data());
    rapidjson::Reader reader;
    const rapidjson::ParseResult result = reader.Parse<kParseFlags>(stream, handler);
    if (result.IsError()) {
        // A termination error means a handler callback returned false, so the handler's message
        // says more than RapidJSON's generic one. The other codes are the parser's own syntax and
        // encoding errors.
        std::string description = result.Code() == rapidjson::kParseErrorTermination
                                      ? handler.Error()
                                      : rapidjson::GetParseError_En(result.Code());
        // Offsets count from after the mark: with a three-byte mark, offset 10 in the buffer is
        // position 13 in the given text.
        throw ParseError::At(std::move(description), json, bomLength + result.Offset());
    }
    // The reader takes a NUL byte for the end of the text; anything after it is still not JSON.
    if (stream.Tell() != bodySize) {
        throw ParseError::At("The document root must not be followed by other values.", json, bomLength + stream.Tell());
    }
    return root;
}

}  // namespace Vyxora::Json
