/*
 * Reads a chart into a document, wraps its sections and notes in editable objects, and writes it
 * back. The constructor refuses a document without a song or a section list, and the accessors and
 * SaveSong rely on that when they dereference. SaveSong walks the document's sections, pairs them
 * with Sections by index and copies the notes back before it writes the file.
 */
#include "chart/VyxSong.h"

#include <iostream>

#include "chart/ChartError.h"
#include "chart/ChartText.h"

namespace Vyxora {
namespace {

// Runs in the constructor's initializer, so a failed read leaves no song object. Any value other
// than AsLocalFile is parsed as JSON text.
Json::SongApi::Root ReadRoot(std::string_view data, VyxSong::DataReadType dataReadType) {
    if (dataReadType == VyxSong::DataReadType::AsLocalFile) return Json::SongApi::LoadSong(std::filesystem::path(data));
    return Json::ParseChart(data);
}

}  // namespace

VyxSong::VyxSong(std::string_view data, DataReadType dataReadType) : dataRoot(ReadRoot(data, dataReadType)) {
    if (!dataRoot.song) throw NullReferenceError("The chart has no \"song\" object.");
    if (!dataRoot.song->Notes) throw NullReferenceError("The song has no \"notes\" array.");
    const Json::SectionList& sections = *dataRoot.song->Notes;
    // Two blocks hold every section and every note, each reserved once, so a song costs a few
    // allocations whatever its length and is freed as quickly.
    std::size_t noteCount = 0;
    for (const auto& record : sections) {
        // Null records and missing lists count as zero here; the section constructor below is what
        // rejects them.
        if (record && record->sectionNotes) noteCount += record->sectionNotes->size();
    }
    auto noteBlock = std::make_shared<std::vector<VyxNote>>();
    // The total makes WrapNotes' room check hold for each section: with 3 and 5 notes, at least 8
    // slots are reserved and the second section finds at least 5 free.
    noteBlock->reserve(noteCount);
    auto sectionBlock = std::make_shared<std::vector<VyxSection>>();
    sectionBlock->reserve(sections.size());
    Sections.reserve(sections.size());
    for (std::size_t j = 0; j < sections.size(); ++j) {
        VyxSection& section = sectionBlock->emplace_back(VyxSection::Key{}, sections[j], j, noteBlock);
        // The reserve above keeps this address valid. The pointer shares ownership of the block,
        // so a section that a caller holds can outlive the VyxSong.
        Sections.emplace_back(sectionBlock, &section);
    }
}

Json::SongApi& VyxSong::Song() { return *dataRoot.song; }
const Json::SongApi& VyxSong::Song() const { return *dataRoot.song; }

const std::optional<std::string>& VyxSong::SongName() const { return Song().SongSong; }
void VyxSong::SetSongName(std::optional<std::string> value) { Song().SongSong = std::move(value); }
std::int64_t VyxSong::Bpm() const { return Song().Bpm; }
void VyxSong::SetBpm(std::int64_t value) { Song().Bpm = value; }
std::int64_t VyxSong::Speed() const { return Song().Speed; }
void VyxSong::SetSpeed(std::int64_t value) { Song().Speed = value; }
bool VyxSong::NeedVoices() const { return Song().NeedsVoices; }
void VyxSong::SetNeedVoices(bool value) { Song().NeedsVoices = value; }
const std::optional<std::string>& VyxSong::Player1() const { return Song().Player1; }
void VyxSong::SetPlayer1(std::optional<std::string> value) { Song().Player1 = std::move(value); }
const std::optional<std::string>& VyxSong::Player2() const { return Song().Player2; }
void VyxSong::SetPlayer2(std::optional<std::string> value) { Song().Player2 = std::move(value); }

void VyxSong::SaveSong(const std::filesystem::path& savePath) { SaveSong(savePath, std::cout); }

void VyxSong::SaveSong(const std::filesystem::path& savePath, std::ostream& progress) {
    progress << "Compiling song...\n";
    Json::SectionList& sectionRecords = *Song().Notes;
    for (std::size_t j = 0; j < sectionRecords.size(); ++j) {
        progress << "Section " << j << '\n';
        // Sections is public, so a caller may have shortened it. Entries past the document's last
        // section are not written.
        if (j >= Sections.size()) {
            throw IndexOutOfRangeError("Section " + std::to_string(j) + " of the chart has no entry in Sections (" +
                                       std::to_string(Sections.size()) + " entries).");
        }
        const std::shared_ptr<VyxSection>& section = Sections[j];
        const std::shared_ptr<Json::NoteApi>& record = sectionRecords[j];
        if (!section) throw NullReferenceError("Sections[" + std::to_string(j) + "] is null.");
        if (!record) throw NullReferenceError("Song Root is null.");
        record->Bpm = Song().Bpm;
        for (std::size_t i = 0; i < section->Notes.size(); ++i) {
            progress << "Compiling note " << i << '\n';
            // Tested inside the loop, so a section with no notes passes even without a list.
            if (!record->sectionNotes) {
                throw NullReferenceError("Section " + std::to_string(j) + " has no \"sectionNotes\" array.");
            }
            // A note pushed straight into Notes, without AddNote, has no array to land in and ends
            // here.
            if (i >= record->sectionNotes->size()) {
                throw IndexOutOfRangeError("Section " + std::to_string(j) + " has " +
                                           std::to_string(record->sectionNotes->size()) + " note arrays but " +
                                           std::to_string(section->Notes.size()) + " notes.");
            }
            const std::shared_ptr<VyxNote>& note = section->Notes[i];
            if (!note) {
                throw NullReferenceError("Note " + std::to_string(i) + " of section " + std::to_string(j) +
                                         " is null.");
            }
            (*record->sectionNotes)[i] = note->ConvertToNote();
        }
    }
    progress << "Compiled! Saving to " << savePath.string() << '\n';
    progress.flush();
    // The whole text is built before WriteChartFile is called, so a failed check or conversion
    // leaves the file at savePath untouched.
    Json::WriteChartFile(savePath, Json::WriteChart(dataRoot));
}

}  // namespace Vyxora
