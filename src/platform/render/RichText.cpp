/*
 * Splits tagged text into coloured, weighted runs in one left-to-right pass. ParseRichText tries
 * each '<' as the start of a tag; when it understands one, it hands the text before it to
 * RunBuilder with the look still in force, then changes the colour stack or the bold depth. A tag
 * it can't read stays inside the pending text and is shown as typed. ParseColorValue reads the
 * value of colour tags and can also be called alone.
 */
#include "platform/render/RichText.h"

#include <array>
#include <cctype>
#include <utility>

namespace platform::render {

namespace {

struct NamedColor {
    std::string_view name;
    std::uint32_t rgb;
};

// The size must equal the number of entries: a larger one would compile but leave entries with an
// empty name, which match an empty value and give black.
constexpr std::array<NamedColor, 24> kNamedColors{{
    {"aqua", 0x00ffff},   {"black", 0x000000},     {"blue", 0x0000ff},  {"brown", 0xa52a2a},
    {"cyan", 0x00ffff},   {"darkblue", 0x0000a0},  {"fuchsia", 0xff00ff}, {"green", 0x008000},
    {"grey", 0x808080},   {"gray", 0x808080},      {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},
    {"magenta", 0xff00ff}, {"maroon", 0x800000},   {"navy", 0x000080},  {"olive", 0x808000},
    {"orange", 0xffa500}, {"purple", 0x800080},    {"red", 0xff0000},   {"silver", 0xc0c0c0},
    {"teal", 0x008080},   {"white", 0xffffff},     {"yellow", 0xffff00}, {"pink", 0xffc0cb},
}};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The cast is needed because std::tolower is undefined for negative values, which the
        // bytes of non-ASCII text have where char is signed.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes 0xRRGGBB and ignores higher bits: 0xffa500 gives 1.0, 165/255 (about 0.647) and 0.0.
Color FromRgb(std::uint32_t rgb, float alpha = 1.0f) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgb & 0xff) / 255.0f, alpha};
}

// Builds the runs while the parser walks the text.
class RunBuilder {
public:
    explicit RunBuilder(std::vector<TextRun>& runs) : runs_(runs) {}

    void Append(std::string_view text, Color color, FontWeight weight) {
        if (text.empty()) {
            return;
        }
        // Extending the last run keeps equal neighbours merged, so a tag pair with nothing inside
        // doesn't split the text around it.
        if (!runs_.empty() && runs_.back().color == color && runs_.back().weight == weight) {
            runs_.back().text.append(text);
        } else {
            runs_.push_back({std::string(text), color, weight});
        }
    }

private:
    std::vector<TextRun>& runs_;
};

}  // namespace

std::optional<Color> ParseColorValue(std::string_view value) {
    if (!value.empty() && value.front() == '#') {
        const std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) {
            return std::nullopt;
        }
        std::uint32_t bits = 0;
        for (char c : hex) {
            const int digit = HexDigit(c);
            if (digit < 0) {
                return std::nullopt;
            }
            // Eight digits fill the 32 bits exactly. #ff800040 ends as 0xff800040: the upper 24
            // bits are the colour, the last byte gives alpha 64/255, about 0.25.
            bits = bits << 4 | static_cast<std::uint32_t>(digit);
        }
        if (hex.size() == 6) {
            return FromRgb(bits);
        }
        return FromRgb(bits >> 8, static_cast<float>(bits & 0xff) / 255.0f);
    }
    for (const NamedColor& named : kNamedColors) {
        if (EqualsIgnoringCase(value, named.name)) {
            return FromRgb(named.rgb);
        }
    }
    return std::nullopt;
}

void ParseRichText(std::string_view source, Color baseColor, FontWeight baseWeight, std::vector<TextRun>& runs) {
    runs.clear();
    RunBuilder builder(runs);
    // The base colour stays at the bottom: a closing tag is accepted only while there is more than
    // one entry, so back() is valid throughout.
    std::vector<Color> colors{baseColor};
    // A count rather than a flag, so closing an inner bold tag leaves the outer one in force.
    int boldDepth = 0;
    auto weight = [&] { return boldDepth > 0 ? FontWeight::Bold : baseWeight; };

    std::size_t textStart = 0;  // start of the text not yet handed to a run
    std::size_t i = 0;
    while (i < source.size()) {
        const std::size_t close = source[i] == '<' ? source.find('>', i + 1) : std::string_view::npos;
        if (close == std::string_view::npos) {
            ++i;
            continue;
        }
        const std::string_view tag = source.substr(i + 1, close - i - 1);
        bool understood = true;
        Color newColor;
        enum class Change { PushColor, PopColor, PushBold, PopBold } change = Change::PushBold;
        if (EqualsIgnoringCase(tag, "b")) {
            change = Change::PushBold;
        } else if (EqualsIgnoringCase(tag, "/b")) {
            change = Change::PopBold;
            understood = boldDepth > 0;
        } else if (EqualsIgnoringCase(tag, "/color")) {
            change = Change::PopColor;
            understood = colors.size() > 1;
        } else if (StartsWithIgnoringCase(tag, "color=")) {
            std::string_view value = tag.substr(6);
            // The length check keeps a lone quote from serving as both the opening and the closing
            // one.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
                value = value.substr(1, value.size() - 2);
            }
            const std::optional<Color> parsed = ParseColorValue(value);
            understood = parsed.has_value();
            newColor = parsed.value_or(Color{});
            change = Change::PushColor;
        } else {
            understood = false;
        }
        if (!understood) {
            // Step past the '<' only, not to the '>', so a real tag that starts inside the
            // rejected stretch is still found.
            ++i;
            continue;
        }
        // Must come before the change below, or the text ahead of the tag would get the new look.
        builder.Append(source.substr(textStart, i - textStart), colors.back(), weight());
        switch (change) {
            case Change::PushColor: colors.push_back(newColor); break;
            case Change::PopColor: colors.pop_back(); break;
            case Change::PushBold: ++boldDepth; break;
            case Change::PopBold: --boldDepth; break;
        }
        i = close + 1;
        textStart = i;
    }
    builder.Append(source.substr(textStart), colors.back(), weight());
}

}  // namespace platform::render
