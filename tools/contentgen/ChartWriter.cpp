/*
 * Turns a composed score into chart text for one difficulty. Notes are first gathered by section,
 * then the sections are written in order as plain string pieces, so field order and number form
 * here are exactly what ends up in the chart.
 */
#include "ChartWriter.h"

#include <algorithm>
#include <vector>

#include "JsonText.h"

namespace contentgen {

// Integer arithmetic keeps the text exact: 21875 splits into 2187 and 5, giving 2187.5, while
// 20000 leaves no remainder and gives 2000. Expects zero or more, since a negative remainder would
// bring its own minus sign.
std::string TenthsText(std::int64_t tenths) {
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
    return text;
}

std::string ChartJson(const Score& score, Difficulty difficulty, const ChartNames& names) {
    // Step 35 lands in section 2 (35 / 16); a note past the last section makes at() throw.
    std::vector<std::vector<const SungNote*>> bySection(score.sections.size());
    for (const SungNote& note : score.notes)
        if (score.InChart(note, difficulty))
            bySection.at(static_cast<std::size_t>(note.step / kStepsPerSection)).push_back(&note);

    const std::string bpm = std::to_string(score.bpm);
    const std::string sections = std::to_string(score.sections.size());
    std::string out;
    out += "{\"song\":{\"player2\":" + JsonQuote(names.player2) + ",\"player1\":" + JsonQuote(names.player1) +
           ",\"speed\":" + std::to_string(score.speed) + ",\"needsVoices\":true,\"sectionLengths\":null,\"song\":" +
           JsonQuote(names.songName) + ",\"notes\":[";
    for (std::size_t s = 0; s < score.sections.size(); ++s) {
        const Section& section = score.sections[s];
        const Singer owner = section.mustHit ? Singer::Boyfriend : Singer::Opponent;
        if (s) out += ",";
        out += std::string("{\"mustHitSection\":") + (section.mustHit ? "true" : "false") +
               ",\"typeOfSection\":0,\"lengthInSteps\":16,\"sectionNotes\":[";
        bool first = true;
        for (const SungNote* note : bySection[s]) {
            // The section's owner gets types 0-3, the other singer 4-7: the boyfriend's lane 2 is
            // 2 in a mustHit section, otherwise 6.
            const int type = note->lane + (note->singer == owner ? 0 : 4);
            if (!first) out += ",";
            first = false;
            out += "[" + TenthsText(score.StepTenthsMs(note->step)) + "," + std::to_string(type) + "," +
                   TenthsText(score.StepTenthsMs(score.HoldStepsIn(*note, difficulty))) + "]";
        }
        out += "],\"bpm\":" + bpm + "}";
    }
    out += "],\"bpm\":" + bpm + ",\"sections\":" + sections + "},\"bpm\":" + bpm + ",\"sections\":" + sections +
           ",\"notes\":null}";
    return out;
}

}  // namespace contentgen
