/*
 * Finds the encoding of some bytes by trial: each candidate in a list is tried in order, and the
 * first that reads the whole text wins. UTF-8 is checked by hand and copied as it stands, while
 * other names go through iconv. A candidate that fails midway leaves nothing behind, so the result
 * never mixes two encodings.
 */
#include "chart/StepFileText.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace Vyxora::StepMania {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsUtf8Name(const std::string& name) {
    std::string lower;
    for (const char c : name) {
        if (c != '-' && c != '_') lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return lower == "utf8";
}

class Converter {
public:
    explicit Converter(const std::string& from) : handle_(iconv_open("UTF-8", from.c_str())) {
        // iconv_open signals failure with -1, not null. Throwing here also keeps the destructor
        // from running, so iconv_close never sees that value.
        if (handle_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("the text encoding \"" + from + "\" is not known here");
    }
    // A copy would close the same handle twice.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    ~Converter() { iconv_close(handle_); }

    // The whole text converted, or false at the first byte sequence the encoding does not have.
    bool Convert(std::string_view bytes, std::string& out) {
        out.clear();
        // iconv's interface takes non-const input, which it does not write to.
        char* in = const_cast<char*>(bytes.data());
        std::size_t inLeft = bytes.size();
        char buffer[4096];
        // One pass yields at most a buffer's worth; E2BIG only means the buffer is full, and iconv
        // has already moved in and inLeft on for the next pass.
        while (inLeft > 0) {
            char* to = buffer;
            std::size_t toLeft = sizeof buffer;
            const std::size_t done = iconv(handle_, &in, &inLeft, &to, &toLeft);
            out.append(buffer, static_cast<std::size_t>(to - buffer));
            if (done == static_cast<std::size_t>(-1) && errno != E2BIG) return false;  // EILSEQ or EINVAL
        }
        char* to = buffer;
        std::size_t toLeft = sizeof buffer;
        // Null input makes iconv write out whatever it still holds back for a stateful encoding.
        if (iconv(handle_, nullptr, nullptr, &to, &toLeft) == static_cast<std::size_t>(-1)) return false;
        out.append(buffer, static_cast<std::size_t>(to - buffer));
        return true;
    }

private:
    iconv_t handle_;
};

}  // namespace

const std::vector<std::string>& DefaultTextEncodings() {
    // CP932 comes before the single-byte encodings, which would read nearly all Japanese text as
    // accented letters.
    static const std::vector<std::string> encodings = {"UTF-8", "CP932", "WINDOWS-1252", "ISO-8859-1"};
    return encodings;
}

bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned codePoint = 0;
        // C0 and C1 could only start overlong forms. E3 81 82 gives 3, then 0xC1, then U+3042.
        if (lead >= 0xC2 && lead <= 0xDF) length = 2, codePoint = lead & 0x1Fu;
        else if (lead >= 0xE0 && lead <= 0xEF) length = 3, codePoint = lead & 0x0Fu;
        else if (lead >= 0xF0 && lead <= 0xF4) length = 4, codePoint = lead & 0x07u;
        else return false;
        if (text.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0u) != 0x80u) return false;
            codePoint = (codePoint << 6) | (next & 0x3Fu);
        }
        // Overlong forms, surrogates and what lies past the last code point.
        if ((length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000) ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF)
            return false;
        i += length;
    }
    return true;
}

std::string CutUtf8(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    // text[end] is the first byte dropped; a continuation byte there means the cut splits a
    // character. "a" plus C3 A9 cut to 2 bytes backs up to 1, leaving "a".
    std::size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u) --end;
    return std::string(text.substr(0, end));
}

Utf8Text ToUtf8(std::string_view bytes, const std::vector<std::string>& encodings) {
    std::string names;
    for (const auto& encoding : encodings) {
        if (IsUtf8Name(encoding)) {
            std::string_view text = bytes;
            if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
            if (IsUtf8(text)) return {std::string(text), encoding};
        } else {
            // An unknown name throws here and ends the search, even if later encodings would fit.
            Converter converter(encoding);
            std::string out;
            if (converter.Convert(bytes, out)) return {std::move(out), encoding};
        }
        names += (names.empty() ? "" : ", ") + encoding;
    }
    throw std::runtime_error("its text is in none of the encodings tried (" + names + ")");
}

}  // namespace Vyxora::StepMania
